#pragma once
// Where a test plays the user of the input code: a watcher, when set, is
// told of one step and may queue events, or move the mouse and hold keys in
// the main window's remembered input, before the real code goes on. The
// program sets none, so its input takes the same path with or without them.
#include <cstdint>

namespace velto {

struct InputWatch {
  // After each pump of the window's messages for input (PumpInput).
  void (*pumped)() = nullptr;
  // Before each look at the cursor and the buttons (PollInput).
  void (*looking)() = nullptr;
  // Before each question whether the key of `code` is held (IsKeyDown).
  void (*askingKey)(std::int32_t code) = nullptr;
  // Before each sleep waiting for window input, with its length.
  void (*resting)(std::uint32_t ms) = nullptr;
};

InputWatch& TheInputWatch();
// No watchers, and the remembered mouse (CursorState) forgotten.
void ResetInputWatch();

}  // namespace velto
