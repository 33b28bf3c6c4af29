#pragma once
// Puts events into the system's event queue as the window system would:
// for tests and for the program's own replays. Keys are named as the
// keyboard layer names them ("A", "Left Shift", "Keypad 5", "F13", "Return").
namespace velto::platform {

void InjectMouseMove(int y, int x);
// button 1 left, 2 right; clicks counts the presses of a series (2 for the
// second press of a double click).
void InjectMouseButton(int button, bool down, int y, int x, int clicks = 1);
void InjectWheel(float notches, int y, int x);
// False for a key name the keyboard layer does not know.
bool InjectKey(const char* keyName, bool down);
// The text a key press typed (UTF-8); it follows the press.
void InjectText(const char* utf8);
void InjectCloseRequest();
void InjectFocusLost();
void InjectExposed();
void InjectMoved(int y, int x);
// Drops every event waiting in the system's queue.
void DropWaitingEvents();

}  // namespace velto::platform
