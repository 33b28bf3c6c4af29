#pragma once
// The user-function groups as pop-up menus with their shortcut names, and
// the one way the main window's buttons and menus run a command: a command
// that has no action installed (the running program installs one for
// every command; a test may leave some out) says so instead of doing
// nothing.
#include <cstdint>

#include "kernel/bytes/FourCC.h"

namespace velto {

class Iactor;

// The groups by their place in the table.
enum UserFuncGroupIndex : int {
  kSoundGroup = 0,
  kSequenceMenuGroup = 1,
  kCompositionGroup = 2,
  kPlayRoomGroup = 3,
  kSystemGroup = 4,
  kToolsGroup = 5,
  kHelpGroup = 6,
  kControlGroup = 7,
  kEditGroup = 8,
};

// Pops the group up with its top-left corner at (y, x) on the screen; the
// chosen row's code, or 0.
FourCC PopUpUserFuncGroup(int group, std::int32_t y, std::int32_t x);
// DoUserFunc, or the under-construction notice for a code without action.
void RunUserFuncOrNotice(FourCC code);

}  // namespace velto
