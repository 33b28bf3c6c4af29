#pragma once
// A user's way to a command of the control panel's Tools menu: once the
// main screen is up with a project, a click opens the menu, and a click on
// the command's row chooses it. Go answers each look; Arrived once chosen.
#include <cstdint>

#include "PacedUser.h"
#include "controls/choosers/Chooser.h"
#include "shell/UserFuncMenus.h"
#include "shell/panel/ControlPanel.h"
// Last: the X headers they bring define names the program uses.
#include "DialogLookup.h"
#include "XView.h"

namespace velto::test {

class WayToToolsCommand {
 public:
  explicit WayToToolsCommand(FourCC command) : command_(command) {}

  Walk Go(const XView& hand, std::uint32_t) {
    switch (stage_) {
      case kStarting: {
        if (!rest_.Settled(MainScreenIsUp())) return Walk::Waiting;
        const Rect panel = TheControlPanel().Bounds();
        const Rect r = ControlPanelElementRect(kPanelToolsMenu);
        hand.Click(panel.top + r.top + r.height / 2, panel.left + r.left + r.width / 2);
        return To(kMenuOpening);
      }
      case kMenuOpening: {
        const Chooser* menu = dynamic_cast<Chooser*>(FocusIactor);
        if (!rest_.Settled(menu != nullptr && menu->rowHeight > 0)) return Walk::Waiting;
        ClickListRow(hand, *menu, MenuRowOf(kToolsGroup, command_));
        To(kChosen);
        return Walk::Arrived;
      }
      case kChosen: break;
    }
    return Walk::Arrived;
  }

 private:
  enum Stage { kStarting, kMenuOpening, kChosen };
  Walk To(Stage stage) {
    stage_ = stage;
    rest_.Reset();
    return Walk::Stepped;
  }

  FourCC command_;
  Stage stage_ = kStarting;
  RestWatch rest_;
};

// The Teacher's list of lessons once it is laid out and has stood `waited`
// ms (the Teacher has put the main screen away), else null.
inline const Chooser* ShownLessonList(std::uint32_t waited) {
  const Chooser* list = dynamic_cast<Chooser*>(FocusIactor);
  if (TheControlPanel().IsShown() || list == nullptr || list->rowHeight <= 0 || waited < 500) return nullptr;
  return list;
}

}  // namespace velto::test
