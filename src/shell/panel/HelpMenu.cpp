#include "shell/panel/HelpMenu.h"

#include "controls/choosers/Chooser.h"
#include "controls/text/Help.h"
#include "gui/events/InputEvent.h"
#include "kernel/system/KernelSettings.h"
#include "shell/panel/ControlPanel.h"
#include "shell/StartUpTexts.h"

namespace velto {

void ShowHelpMenu() {
  std::int32_t choice = 0;
  if (CurrentEvent.kind != kKeyDown) {
    const ControlPanelFrame& panel = TheControlPanel();
    const Rect element = ControlPanelElementRect(kPanelHelpMenu);
    const char* mouseOver = MouseOverHelp != 0 ? "Disable 'MouseOver Help'" : "Enable 'MouseOver Help'";
    choice = ChooseFromListAtClick(panel.Bounds().top + element.top, panel.Bounds().left + element.left, nullptr,
                                   {"Help !", "#", "Tip Of The Day", "#", mouseOver});
  }
  switch (choice) {
    case 0: ShowDocs(nullptr); break;
    case 2: ShowTipOfTheDay(); break;
    case 4: MouseOverHelp = MouseOverHelp != 0 ? 0 : -1; break;
    default: break;
  }
}

}  // namespace velto
