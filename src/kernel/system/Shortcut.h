#pragma once
// Desktop shortcuts to the program: freedesktop desktop entries on the
// user's desktop and among the user's applications (the start menu).
#include <cstdint>
#include <string>

#include "kernel/bytes/FourCC.h"
#include "kernel/base/Outcome.h"

namespace velto {

inline constexpr FourCC kShortcutDesktop = MakeCode("DTOP");
inline constexpr FourCC kShortcutStartMenu = MakeCode("STMN");

// The program file as one argument of a desktop entry's Exec key, quoted by
// the desktop-entry rules (no shell ever reads it); empty when the path
// holds a character no entry can carry (a control character).
std::string ExecArgument(const std::string& hostPath);
// The whole desktop entry that starts the program at `hostPath` (UTF-8) in
// its folder; empty when the path cannot be written into one.
std::string DesktopEntryText(const std::string& name, const std::string& hostPath);

// Writes "<Name>.desktop" (the program file's name without extension, its
// words capitalised) for the program path (program notation) into the
// desktop folder (DTOP) or the user's applications folder (any other code):
// Done when written. A shortcut already there is replaced whole.
Outcome CreateShortcut(const char* programPath, FourCC place);

}  // namespace velto
