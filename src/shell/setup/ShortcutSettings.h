#pragma once
// The first session's offer to put links to the program on the desktop and
// among the user's applications.

namespace velto {

// Asks with two switches, both on; after OK writes the links chosen. Does
// nothing when the program file's path is unknown.
void ShortcutSettings();

}  // namespace velto
