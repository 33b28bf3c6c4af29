#pragma once
// A user's way to a command of one of the control panel's menus (System,
// Tools): once the main screen is up with a project, a click opens the
// menu, and a click on the command's row chooses it. Go answers each look;
// Arrived once chosen.
#include <cstdint>

#include "PacedUser.h"
#include "controls/choosers/Chooser.h"
#include "shell/UserFuncMenus.h"
#include "shell/panel/ControlPanel.h"
// Last: the X headers they bring define names the program uses.
#include "DialogLookup.h"
#include "XView.h"

namespace velto::test {

class WayToPanelCommand {
 public:
  // The menu the panel's `element` opens holds the user-function `group`.
  WayToPanelCommand(int element, int group, FourCC command) : element_(element), group_(group), command_(command) {}

  Walk Go(const XView& hand, std::uint32_t) {
    switch (stage_) {
      case kStarting: {
        if (!rest_.Settled(MainScreenIsUp())) return Walk::Waiting;
        ClickPanelElement(hand, element_);
        return To(kMenuOpening);
      }
      case kMenuOpening: {
        const Chooser* menu = dynamic_cast<Chooser*>(FocusIactor);
        if (!rest_.Settled(menu != nullptr && menu->rowHeight > 0)) return Walk::Waiting;
        ClickListRow(hand, *menu, MenuRowOf(group_, command_));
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

  int element_;
  int group_;
  FourCC command_;
  Stage stage_ = kStarting;
  RestWatch rest_;
};

class WayToToolsCommand : public WayToPanelCommand {
 public:
  explicit WayToToolsCommand(FourCC command) : WayToPanelCommand(kPanelToolsMenu, kToolsGroup, command) {}
};

class WayToSystemCommand : public WayToPanelCommand {
 public:
  explicit WayToSystemCommand(FourCC command) : WayToPanelCommand(kPanelSystemMenu, kSystemGroup, command) {}
};

// The Teacher's list of lessons once it is laid out and has stood `waited`
// ms (the Teacher has put the main screen away), else null.
inline const Chooser* ShownLessonList(std::uint32_t waited) {
  const Chooser* list = dynamic_cast<Chooser*>(FocusIactor);
  if (TheControlPanel().IsShown() || list == nullptr || list->rowHeight <= 0 || waited < 500) return nullptr;
  return list;
}

}  // namespace velto::test
