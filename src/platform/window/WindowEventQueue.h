#pragma once
// The main window's events in the program's own terms: the system's mouse,
// keyboard and window events taken one at a time, with a key press and the
// text it types merged into one event.
#include <cstdint>

namespace velto::platform {

// Keys that type no character of their own, and the modifiers.
enum class NamedKey : std::uint8_t {
  None,
  Escape,
  Return,
  KeypadEnter,
  Tab,
  Backspace,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  Function,  // F1 to F24: see KeyPress::functionNumber
  Shift,
  Control,
  Alt,
  CapsLock,
  NumLock,
};

struct KeyPress {
  // The key's place on the keyboard, 0 to 255 (0: unknown or beyond).
  std::uint8_t scanCode = 0;
  NamedKey named = NamedKey::None;
  std::uint8_t functionNumber = 0;  // 1 to 24 with NamedKey::Function
  // The numeric keypad's digit keys, '.', '+' and '-': that character
  // whatever Num Lock says; else 0.
  char keypad = 0;
  // What the keyboard layout types for this press (Windows-1252), and the
  // same with Control and Alt left out; 0 for none.
  std::uint8_t character = 0;
  std::uint8_t plainCharacter = 0;
};

enum class WindowEventKind : std::uint8_t {
  None,
  MouseMove,
  ButtonDown,
  ButtonUp,
  Wheel,
  KeyDown,
  KeyUp,
  Exposed,       // part of the window must be shown again (also after a resize)
  CloseRequest,  // the user asked to close the window
  FocusLost,
  FocusGained,
  Moved,         // y, x: the client area's new origin on the screen
  Minimised,
  Restored,
  Timer,         // the window timer's wake-up
  Other,         // anything else the system sent
};

struct WindowEvent {
  WindowEventKind kind = WindowEventKind::None;
  int y = 0;  // client coordinates (Moved: screen coordinates)
  int x = 0;
  int button = 0;            // 1 left, 2 right, 0 another button
  bool doubleClick = false;  // the second press of a double click
  int wheelDelta = 0;        // 120 per notch, positive away from the user
  KeyPress key;
  // Exposed: the whole window was shown after this exposure came, so what
  // it asked for is on the screen already.
  bool alreadyShown = false;
};

// Readies the event queue for the window (text input on); called when the
// window opens.
void StartWindowEvents();
// Takes the next waiting event; false when none waits.
bool NextWindowEvent(WindowEvent& event);
// Sleeps until an event waits or `timeoutMs` have passed, whichever comes
// first; returns at once without a window. The idle run loop waits here
// instead of asking again and again.
void WaitForWindowEvent(std::uint32_t timeoutMs);
// The whole window is about to be shown: the exposures that already wait
// ask for nothing that this showing will not do, and come as one that says
// so (alreadyShown). They came before it, and the display handles the
// showing after everything that came before; an exposure that comes after
// it still asks for a redraw.
void NoteWholeWindowShown();
// True when a key-down event is already waiting in the system's queue.
bool KeyDownWaiting();
// The window timer: a Timer event every `periodMs`, from the clock. It is
// taken when no other event waits, at the first look at the queue once it is
// due; it wakes no thread of its own, so an idle program that looks at its
// queue less often (the run loop wakes for its own timed events) is not woken
// more often for it. StopWindowTimer ends it; starting again replaces it.
bool StartWindowTimer(std::uint32_t periodMs);
void StopWindowTimer();

// The system's double-click interval in ms.
std::uint32_t SystemDoubleClickTime();

}  // namespace velto::platform
