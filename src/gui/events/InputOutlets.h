#pragma once
// What the input-event code, the skin and the run loop need of the main
// window's input polling, its mouse forms and the run loop's screen update,
// which lie in the folders above them (window/, screen/). The window folder
// fills the table (InputOutlets.cpp there) with constants, so it is complete
// before anything runs and never changes. Code in other libraries calls
// those functions directly.
#include <cstdint>

#include "gui/events/InputEvent.h"

namespace velto {

struct InputOutlets {
  // Processes the waiting window messages; the window procedure queues the
  // input events they carry (PumpMessages).
  void (*pumpMessages)();
  // Pumps, then refreshes the remembered cursor position and button bits
  // (PollInput).
  void (*pollInput)();
  // Refreshes them from what the pumps so far saw, without pumping
  // (RememberPolledMouse).
  void (*rememberPolledMouse)();
  // Shift, Control and Alt as 0 or -1, the fourth byte 0 (GetModifierFlags).
  ModifierBytes (*modifierFlags)();
  // Remembers the Num Lock state and clears the modifiers (SaveNumLock).
  void (*saveNumLock)();
  // Whether the key of this code is held down now (IsKeyDown).
  bool (*isKeyDown)(std::int32_t code);
  // The system's double-click interval in ms (DoubleClickTime).
  std::uint32_t (*doubleClickTime)();
  // Redraws what is dirty and copies it to the window (UpdateScreen).
  void (*updateScreen)();
  // Sleeps until window input arrives or `ms` have passed; at once without a
  // window (WaitForWindowInput).
  void (*waitForInput)(std::uint32_t ms);
  // Pumps until both mouse buttons are up (WaitMouseRelease).
  void (*waitMouseRelease)();
  // Selects one of the program's mouse forms (SetMouseForm).
  void (*setMouseForm)(std::int32_t index);
};

extern const InputOutlets kInputOutlets;

// The cursor position (window client coordinates, vertical first) and the
// held button bits, as the input polling last saw them. The run loop also
// writes the position of every MOVE it takes; UngetEvent of a mouse event
// puts its position back here.
struct RememberedMouse {
  std::int16_t y = 0;
  std::int16_t x = 0;
  std::uint16_t buttons = 0;
};
extern RememberedMouse CursorState;

}  // namespace velto
