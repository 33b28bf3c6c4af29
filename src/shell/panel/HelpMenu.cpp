/*
 * Opens the help menu at the control panel's help element or, when the current event is a key
 * press, goes straight to the documentation.
 */
#include "shell/panel/HelpMenu.h"

#include "controls/menus/MenuRows.h"
#include "controls/text/Help.h"
#include "gui/events/InputEvent.h"
#include "kernel/system/KernelSettings.h"
#include "shell/panel/ControlPanel.h"
#include "shell/StartUpTexts.h"

namespace velto {

void ShowHelpMenu() {
  const auto help = [] { ShowDocs(nullptr); };
  // The Help key opens the documentation at once.
  if (CurrentEvent.kind == kKeyDown) return help();
  const ControlPanelFrame& panel = TheControlPanel();
  // An unbuilt panel gives an empty rectangle, and the menu then opens at the panel's own corner.
  const Rect element = ControlPanelElementRect(kPanelHelpMenu);
  const MenuRow rows[] = {
      {"Help !", help},
      {"#"},
      {"Tip Of The Day", [] { ShowTipOfTheDay(); }},
      {"#"},
      {MouseOverHelp != 0 ? "Disable 'MouseOver Help'" : "Enable 'MouseOver Help'",
       [] { MouseOverHelp = MouseOverHelp != 0 ? 0 : -1; }},
  };
  PopUpRowsAtClick(panel.Bounds().top + element.top, panel.Bounds().left + element.left, nullptr, rows);
}

}  // namespace velto
