/*
 * Builds SDL events by hand and appends them to SDL's queue, where they are read like those of the
 * window system. Each event starts zeroed, gets its fields and is stamped with the time in Push.
 * Order is the caller's: a key press goes in before its text. SDL's own record of held keys and
 * pointer position does not change.
 */
#include "platform/window/WindowEventInjection.h"

#include <SDL.h>

#include <cstring>

#include "platform/window/MainWindow.h"

namespace velto::platform {
namespace {

void Push(SDL_Event& event) {
  event.common.timestamp = SDL_GetTicks();
  SDL_PushEvent(&event);
}

void PushWindowEvent(Uint8 kind, int data1 = 0, int data2 = 0) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = kind;
  event.window.windowID = MainWindowId();
  event.window.data1 = data1;
  event.window.data2 = data2;
  Push(event);
}

}  // namespace

void InjectMouseMove(int y, int x) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  Push(event);
}

void InjectMouseButton(int button, bool down, int y, int x, int clicks) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  // SDL numbers the middle button 2 and the right one 3, so the number is mapped; values other
  // than 1 and 2 mean middle.
  event.button.button = button == 2 ? SDL_BUTTON_RIGHT : button == 1 ? SDL_BUTTON_LEFT : SDL_BUTTON_MIDDLE;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = static_cast<Uint8>(clicks);
  event.button.x = x;
  event.button.y = y;
  Push(event);
}

void InjectWheel(float notches, int y, int x) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.preciseY = notches;
  // The whole part only: 0.5 notches give 0 here, while preciseY keeps the 0.5.
  event.wheel.y = static_cast<Sint32>(notches);
  event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  event.wheel.mouseX = x;
  event.wheel.mouseY = y;
  Push(event);
}

bool InjectKey(const char* keyName, bool down) {
  const SDL_Scancode scan = SDL_GetScancodeFromName(keyName);
  if (scan == SDL_SCANCODE_UNKNOWN) return false;
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = scan;
  // The key code follows the current layout, and the modifiers stay zero even after an injected
  // Shift press.
  event.key.keysym.sym = SDL_GetKeyFromScancode(scan);
  Push(event);
  return true;
}

void InjectText(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // One byte is held back, so the zeroed event supplies the terminator of a long text.
  std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
  Push(event);
}

void InjectCloseRequest() { PushWindowEvent(SDL_WINDOWEVENT_CLOSE); }
void InjectFocusLost() { PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); }
void InjectExposed() { PushWindowEvent(SDL_WINDOWEVENT_EXPOSED); }
// SDL carries x in data1 and y in data2.
void InjectMoved(int y, int x) { PushWindowEvent(SDL_WINDOWEVENT_MOVED, x, y); }

void DropWaitingEvents() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  // Pumping first brings in what the window system still holds, so that it is dropped too.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace velto::platform
