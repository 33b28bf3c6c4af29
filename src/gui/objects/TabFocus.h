#pragma once
// Tab and Shift+Tab in a modal dialog: the focus moves through the members
// that take it (kTakesTabFocus) in reading order, top to bottom and left to
// right, wrapping at either end.
#include "gui/objects/Iactor.h"

namespace velto {

// Moves the focus inside `dialog` when CurrentEvent is Tab or Shift+Tab and
// the dialog has a member that takes it; true when it did.
bool MoveFocusByTab(Iactor& dialog);

}  // namespace velto
