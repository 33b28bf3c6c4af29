#include "platform/window/WindowEventQueue.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/window/DisplayLoss.h"
#include "platform/system/HostClock.h"
#include "platform/system/HostNames.h"
#include "platform/window/MainWindow.h"

namespace velto::platform {
namespace {

constexpr std::uint32_t kDefaultDoubleClickMs = 500;
constexpr std::uint64_t kPumpIntervalUs = 1000;

struct EventState {
  // The window timer's period (0: off) and when its next event is due.
  std::uint32_t timerPeriodMs = 0;
  std::uint32_t timerDueMs = 0;
  // When the window system was last asked for new events (system clock, us).
  std::uint64_t pumpedAtUs = 0;
  bool pumped = false;
  // Characters typed without a key press of their own (input methods,
  // compose sequences), delivered one key event each.
  std::string pendingText;
  std::size_t pendingAt = 0;
};

EventState& TheEventState() {
  static EventState state;
  return state;
}

// Asks the window system for new events, at most once a millisecond: one
// pass of the run loop looks at the queue many times (its objects read the
// mouse and the keys), and every ask is a round to the display server.
// The video is up and its display still there to ask.
bool DisplayAnswers() { return SDL_WasInit(SDL_INIT_VIDEO) != 0 && !DisplayLost(); }

// SDL has just asked the display server for what it has.
void NotePumped() {
  EventState& state = TheEventState();
  state.pumped = true;
  state.pumpedAtUs = SystemMicroseconds();
}

void PumpSystemEvents() {
  const EventState& state = TheEventState();
  if (state.pumped && SystemMicroseconds() - state.pumpedAtUs < kPumpIntervalUs) return;
  NotePumped();
  SDL_PumpEvents();
}

// The window timer's event when it is due; the next one a period later, or
// a period from now after a long gap (no burst of events that all say the same).
bool TakeTimerEvent(WindowEvent& event) {
  EventState& state = TheEventState();
  if (state.timerPeriodMs == 0) return false;
  const std::uint32_t now = MonotonicMilliseconds();
  const auto early = static_cast<std::int32_t>(state.timerDueMs - now);
  if (early > 0) return false;
  state.timerDueMs += state.timerPeriodMs;
  if (static_cast<std::int32_t>(state.timerDueMs - now) <= 0) state.timerDueMs = now + state.timerPeriodMs;
  event = WindowEvent{};
  event.kind = WindowEventKind::Timer;
  return true;
}

// SDL's own exposures carry 0 here; the one that stands for exposures the
// whole window's showing answered carries this.
constexpr Sint32 kShownExposure = 0x53484F57;

// The exposures of one window taken from the queue, and how many.
struct ExposuresTaken {
  Uint32 windowId = 0;
  int count = 0;
};

// An SDL event filter: keeps every event but the window's exposures, which
// it counts.
int KeepAllButExposures(void* taken, SDL_Event* sdl) {
  auto& exposures = *static_cast<ExposuresTaken*>(taken);
  if (sdl->type != SDL_WINDOWEVENT || sdl->window.event != SDL_WINDOWEVENT_EXPOSED ||
      sdl->window.windowID != exposures.windowId) {
    return 1;
  }
  ++exposures.count;
  return 0;
}

int ButtonOf(Uint8 sdlButton) {
  if (sdlButton == SDL_BUTTON_LEFT) return 1;
  if (sdlButton == SDL_BUTTON_RIGHT) return 2;
  return 0;
}

NamedKey NamedKeyOf(SDL_Keycode key, std::uint8_t& functionNumber) {
  functionNumber = 0;
  if (key >= SDLK_F1 && key <= SDLK_F12) {
    functionNumber = static_cast<std::uint8_t>(key - SDLK_F1 + 1);
    return NamedKey::Function;
  }
  if (key >= SDLK_F13 && key <= SDLK_F24) {
    functionNumber = static_cast<std::uint8_t>(key - SDLK_F13 + 13);
    return NamedKey::Function;
  }
  switch (key) {
    case SDLK_ESCAPE: return NamedKey::Escape;
    case SDLK_RETURN: case SDLK_RETURN2: return NamedKey::Return;
    case SDLK_KP_ENTER: return NamedKey::KeypadEnter;
    case SDLK_TAB: return NamedKey::Tab;
    case SDLK_BACKSPACE: return NamedKey::Backspace;
    case SDLK_UP: return NamedKey::Up;
    case SDLK_DOWN: return NamedKey::Down;
    case SDLK_LEFT: return NamedKey::Left;
    case SDLK_RIGHT: return NamedKey::Right;
    case SDLK_HOME: return NamedKey::Home;
    case SDLK_END: return NamedKey::End;
    case SDLK_PAGEUP: return NamedKey::PageUp;
    case SDLK_PAGEDOWN: return NamedKey::PageDown;
    case SDLK_INSERT: return NamedKey::Insert;
    case SDLK_DELETE: return NamedKey::Delete;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return NamedKey::Shift;
    case SDLK_LCTRL: case SDLK_RCTRL: return NamedKey::Control;
    case SDLK_LALT: case SDLK_RALT: case SDLK_MODE: return NamedKey::Alt;
    case SDLK_CAPSLOCK: return NamedKey::CapsLock;
    case SDLK_NUMLOCKCLEAR: return NamedKey::NumLock;
    default: return NamedKey::None;
  }
}

char KeypadCharacter(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) return static_cast<char>('1' + (code - SDL_SCANCODE_KP_1));
  switch (code) {
    case SDL_SCANCODE_KP_0: return '0';
    case SDL_SCANCODE_KP_PERIOD: return '.';
    case SDL_SCANCODE_KP_PLUS: return '+';
    case SDL_SCANCODE_KP_MINUS: return '-';
    default: return 0;
  }
}

// The first character of UTF-8 text in Windows-1252; 0 when it has none.
std::uint8_t FirstCharacter(const char* utf8) {
  const std::string text = Utf8ToCp1252(utf8, '\0');
  return text.empty() ? 0 : static_cast<std::uint8_t>(text.front());
}

// What the layout's key gives without Control and Alt: its key code for the
// printable keys, upper case with Shift for letters.
std::uint8_t PlainCharacter(const SDL_Keysym& key) {
  if (key.sym < 32 || key.sym > 126) return 0;
  auto c = static_cast<std::uint8_t>(key.sym);
  if ((key.mod & KMOD_SHIFT) != 0 && c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 'a' + 'A');
  return c;
}

// The text event that the system sends right behind a key press, when the
// press typed something.
bool TakeTypedText(SDL_Event& text) {
  SDL_Event next;
  if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) return false;
  if (next.type != SDL_TEXTINPUT) return false;
  return SDL_PeepEvents(&text, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1;
}

KeyPress KeyPressOf(const SDL_KeyboardEvent& sdl, bool down) {
  KeyPress key;
  const SDL_Scancode scan = sdl.keysym.scancode;
  key.scanCode = scan > 0 && scan < 256 ? static_cast<std::uint8_t>(scan) : 0;
  key.named = NamedKeyOf(sdl.keysym.sym, key.functionNumber);
  key.keypad = KeypadCharacter(scan);
  if (key.named != NamedKey::None || key.keypad != 0) return key;
  key.plainCharacter = PlainCharacter(sdl.keysym);
  SDL_Event text;
  if (down && TakeTypedText(text)) {
    key.character = FirstCharacter(text.text.text);
    const std::string all = Utf8ToCp1252(text.text.text, '\0');
    if (all.size() > 1) {  // the rest arrives as key presses of their own
      TheEventState().pendingText = all.substr(1);
      TheEventState().pendingAt = 0;
    }
  } else if (!down || (sdl.keysym.mod & (KMOD_CTRL | KMOD_ALT)) == 0) {
    key.character = key.plainCharacter;
  }
  return key;
}

bool TakePendingText(WindowEvent& event) {
  EventState& state = TheEventState();
  while (state.pendingAt < state.pendingText.size()) {
    const auto c = static_cast<std::uint8_t>(state.pendingText[state.pendingAt++]);
    if (c == 0) continue;
    event = WindowEvent{};
    event.kind = WindowEventKind::KeyDown;
    event.key.character = event.key.plainCharacter = c;
    return true;
  }
  state.pendingText.clear();
  state.pendingAt = 0;
  return false;
}

bool FromWindowEvent(const SDL_WindowEvent& sdl, WindowEvent& event) {
  switch (sdl.event) {
    case SDL_WINDOWEVENT_EXPOSED:
      event.kind = WindowEventKind::Exposed;
      event.alreadyShown = sdl.data1 == kShownExposure;
      return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      event.kind = WindowEventKind::Exposed;
      return true;
    case SDL_WINDOWEVENT_CLOSE:
      event.kind = WindowEventKind::CloseRequest;
      return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      event.kind = WindowEventKind::FocusLost;
      return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      event.kind = WindowEventKind::FocusGained;
      return true;
    case SDL_WINDOWEVENT_MOVED:
      event.kind = WindowEventKind::Moved;
      event.x = sdl.data1;
      event.y = sdl.data2;
      return true;
    case SDL_WINDOWEVENT_MINIMIZED:
      event.kind = WindowEventKind::Minimised;
      return true;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      event.kind = WindowEventKind::Restored;
      return true;
    default:
      event.kind = WindowEventKind::Other;
      return true;
  }
}

void Translate(const SDL_Event& sdl, WindowEvent& event) {
  event = WindowEvent{};
  switch (sdl.type) {
    case SDL_MOUSEMOTION:
      event.kind = WindowEventKind::MouseMove;
      event.y = sdl.motion.y;
      event.x = sdl.motion.x;
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      event.kind = sdl.type == SDL_MOUSEBUTTONDOWN ? WindowEventKind::ButtonDown : WindowEventKind::ButtonUp;
      event.y = sdl.button.y;
      event.x = sdl.button.x;
      event.button = ButtonOf(sdl.button.button);
      // Every second press of a series is a double click, as the system
      // that counts clicks in pairs reports it.
      event.doubleClick = sdl.type == SDL_MOUSEBUTTONDOWN && sdl.button.clicks >= 2 && sdl.button.clicks % 2 == 0;
      return;
    case SDL_MOUSEWHEEL: {
      event.kind = WindowEventKind::Wheel;
      const float notches = sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -sdl.wheel.preciseY : sdl.wheel.preciseY;
      event.wheelDelta = static_cast<int>(std::lround(notches * 120.0f));
      event.y = sdl.wheel.mouseY;
      event.x = sdl.wheel.mouseX;
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      event.kind = sdl.type == SDL_KEYDOWN ? WindowEventKind::KeyDown : WindowEventKind::KeyUp;
      event.key = KeyPressOf(sdl.key, sdl.type == SDL_KEYDOWN);
      return;
    case SDL_TEXTINPUT:
      // Text without a key press of its own (an input method's result).
      TheEventState().pendingText = Utf8ToCp1252(sdl.text.text, '\0');
      TheEventState().pendingAt = 0;
      if (!TakePendingText(event)) event.kind = WindowEventKind::Other;
      return;
    case SDL_WINDOWEVENT:
      FromWindowEvent(sdl.window, event);
      return;
    case SDL_QUIT:
      event.kind = WindowEventKind::CloseRequest;
      return;
    default:
      event.kind = WindowEventKind::Other;
      return;
  }
}

}  // namespace

void StartWindowEvents() { SDL_StartTextInput(); }

bool NextWindowEvent(WindowEvent& event) {
  ShowKeptWindowRects();
  if (TakePendingText(event)) return true;
  if (!DisplayAnswers()) return false;
  PumpSystemEvents();
  SDL_Event sdl;
  if (SDL_PeepEvents(&sdl, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) return TakeTimerEvent(event);
  Translate(sdl, event);
  return true;
}

void WaitForWindowEvent(std::uint32_t timeoutMs) {
  ShowKeptWindowRects();
  if (!DisplayAnswers() || timeoutMs == 0) return;
  if (TheEventState().pendingAt < TheEventState().pendingText.size()) return;
  // Without an event structure the event stays in the queue for NextWindowEvent.
  SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<std::uint32_t>(timeoutMs, 1000)));
  // SDL asked the display server before it returned, for what woke it too:
  // the pass that follows need not ask again within the same millisecond.
  NotePumped();
}

void NoteWholeWindowShown() {
  if (!DisplayAnswers()) return;
  // What the display sent so far, exposures among it, reaches the queue first.
  NotePumped();
  SDL_PumpEvents();
  ExposuresTaken taken{MainWindowId(), 0};
  SDL_FilterEvents(KeepAllButExposures, &taken);
  if (taken.count == 0) return;
  // One stays, so that whoever waits for the window to be exposed sees it;
  // should SDL expose the window anew, it drops this one as it drops every
  // older exposure.
  SDL_Event shown{};
  shown.type = SDL_WINDOWEVENT;
  shown.window.event = SDL_WINDOWEVENT_EXPOSED;
  shown.window.windowID = taken.windowId;
  shown.window.data1 = kShownExposure;
  shown.common.timestamp = SDL_GetTicks();
  SDL_PushEvent(&shown);
}

bool KeyDownWaiting() {
  if (!DisplayAnswers()) return false;
  SDL_PumpEvents();
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) > 0;
}

bool StartWindowTimer(std::uint32_t periodMs) {
  EventState& state = TheEventState();
  state.timerPeriodMs = periodMs;
  state.timerDueMs = MonotonicMilliseconds() + periodMs;
  return periodMs != 0;
}

void StopWindowTimer() { TheEventState().timerPeriodMs = 0; }

std::uint32_t SystemDoubleClickTime() {
  const char* hint = SDL_GetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME);
  if (hint == nullptr) return kDefaultDoubleClickMs;
  const long value = std::strtol(hint, nullptr, 10);
  return value > 0 && value < 10000 ? static_cast<std::uint32_t>(value) : kDefaultDoubleClickMs;
}

}  // namespace velto::platform
