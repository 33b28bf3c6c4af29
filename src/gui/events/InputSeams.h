#pragma once
// What the input-event code needs of the main window's input polling and of
// the run loop's screen update. Those live in the window layer and the run
// loop; until the program's wiring (src/app) installs them the stand-ins
// below answer (no window messages, no keys or buttons held, a 500 ms
// double-click time, no screen to update). Tests set fakes and put the
// stand-ins back with ResetInputSeams().
#include <cstdint>

#include "gui/events/InputEvent.h"

namespace velto {

struct InputSeams {
  // Processes the waiting window messages; the window procedure queues the
  // input events they carry (PumpMessages).
  void (*pumpMessages)();
  // Pumps, then refreshes the remembered cursor position and button bits
  // (PollInput).
  void (*pollInput)();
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
  // Sleeps until window input arrives or `ms` have passed (the idle run
  // loop); the stand-in returns at once, so headless runs keep their pace.
  void (*waitForInput)(std::uint32_t ms);
};

// The seams as now installed: read them, and tests may set single members.
InputSeams& TheInputSeams();
// Replaces the whole family (the program's wiring does this once).
void InstallInputSeams(const InputSeams& seams);
// Puts the stand-ins back.
void ResetInputSeams();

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
