#pragma once
// The FastKeys window: every command with its key, where the user binds a
// key combination to a command, clears one or all, and writes the list as
// a text file. The table is saved to the start-up file when the window
// closes after a change.
#include <cstdint>

namespace velto {

void OpenFastKeys();
// The window's event callback: -1 when it used the event.
class Frame;
std::int32_t HandleFastKeysEvent(Frame& window);
// Writes one line "group->name = shortcut" per command with a key, and an
// empty line after every group that had one, to a new text file at `path`
// (the file layer asks before overwriting). -1 when written.
std::int32_t SaveFastKeysText(const char* path);

}  // namespace velto
