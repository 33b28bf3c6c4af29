#pragma once
// The Help menu of the control panel and of the user function HELP: the
// documentation, the tip of the day and the MouseOver help switch.

namespace velto {

void ShowHelpMenu();

}  // namespace velto
