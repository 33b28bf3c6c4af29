// The main window's procedure: the system's events become the program's
// input events in the event queue.
#include <utility>

#include "gui/events/EventQueue.h"
#include "gui/window/MainWindow.h"
#include "gui/screen/Screen.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/messages/Message.h"
#include "kernel/system/ScreenMetrics.h"
#include "kernel/base/Watchdog.h"
#include "platform/window/MainWindow.h"
#include "realtime/core/RealTimeEngine.h"

namespace velto {
namespace {

using platform::NamedKey;
using platform::WindowEvent;
using platform::WindowEventKind;

constexpr std::int32_t kWheelStep = 120;

bool IsModifierOrLock(const platform::KeyPress& key) {
  switch (key.named) {
    case NamedKey::Shift:
    case NamedKey::Control:
    case NamedKey::Alt:
    case NamedKey::CapsLock:
    case NamedKey::NumLock:
      return true;
    default:
      return false;
  }
}

void SetKeyBit(std::uint8_t scanCode, bool down) {
  if (scanCode == 0) return;
  std::uint8_t& byte = TheMainWindowInput().keyTable[scanCode / 8];
  const auto bit = static_cast<std::uint8_t>(0x80u >> (scanCode % 8));
  byte = static_cast<std::uint8_t>(down ? (byte | bit) : (byte & ~bit));
}

std::int16_t Coordinate(int value) {
  return static_cast<std::int16_t>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

void QueueMouse(FourCC subKind, const WindowEvent& event) {
  MainWindowInput& input = TheMainWindowInput();
  input.mouseY = Coordinate(event.y);
  input.mouseX = Coordinate(event.x);
  const ModifierBytes m = GetModifierFlags();
  QueueMouseEvent(subKind, input.mouseY, input.mouseX, m.shift, m.control, m.alt, 0);
}

void ButtonDown(const WindowEvent& event) {
  if (event.button == 0) return;
  const bool left = event.button == 1;
  TheMainWindowInput().buttons |= static_cast<std::uint16_t>(event.button);
  const FourCC subKind = event.doubleClick ? (left ? kLeftDoubleClick : kRightDoubleClick)
                                           : (left ? kLeftClick : kRightClick);
  QueueMouse(subKind, event);
}

void ButtonUp(const WindowEvent& event) {
  if (event.button == 0) return;
  TheMainWindowInput().buttons &= static_cast<std::uint16_t>(~event.button);
  QueueMouse(event.button == 1 ? kLeftUp : kRightUp, event);
}

void Wheel(const WindowEvent& event) {
  const ModifierBytes m = GetModifierFlags();
  QueueWheelEvent(Coordinate(event.y), Coordinate(event.x), WheelAmount(event.wheelDelta), m.shift, m.control,
                  m.alt, 0);
}

void KeyDown(const platform::KeyPress& key) {
  MainWindowInput& input = TheMainWindowInput();
  if (key.named == NamedKey::Shift) input.shiftEndsAfterNextKey = false;  // held again
  if (!IsModifierOrLock(key)) SetKeyBit(key.scanCode, true);
  const std::int32_t code = TranslateKey(key);
  if (code == 0) return;
  const ModifierBytes m = GetModifierFlags();
  QueueKeyDown(code, m.shift, m.control, m.alt, 0);
  if (std::exchange(input.shiftEndsAfterNextKey, false)) input.shift = 0;
}

void KeyUp(const platform::KeyPress& key) {
  MainWindowInput& input = TheMainWindowInput();
  switch (key.named) {
    case NamedKey::Shift:
      // Shift typed quickly before the next key must still count for it,
      // and for no key after it: left held, every later key, click and
      // wheel turn would count as shifted until Shift was pressed again.
      if (platform::KeyDownWaiting()) {
        input.shiftEndsAfterNextKey = true;
      } else {
        input.shift = 0;
      }
      return;
    case NamedKey::Control:
      input.control = 0;
      return;
    case NamedKey::Alt:
      input.alt = 0;
      return;
    default:
      break;
  }
  if (!IsModifierOrLock(key)) SetKeyBit(key.scanCode, false);
  const std::int32_t code = TranslateKey(key);
  if (code == 0) return;
  const ModifierBytes m = GetModifierFlags();
  QueueKeyUp(code, m.shift, m.control, m.alt, 0);
}

bool OnScreen(int value, std::int32_t extent) { return value >= 0 && value < extent; }

// A new client origin is taken when a coordinate that lies on the screen
// changed; a stored position (not a mode) follows it.
void Moved(const WindowEvent& event) {
  const bool yChanged = OnScreen(event.y, ScreenMetrics.screenHeight) && event.y != ScreenMetrics.clientY;
  const bool xChanged = OnScreen(event.x, ScreenMetrics.screenWidth) && event.x != ScreenMetrics.clientX;
  if (!yChanged && !xChanged) return;
  ScreenMetrics.clientY = event.y;
  ScreenMetrics.clientX = event.x;
  if (OSWindow_Y >= 0) {
    OSWindow_Y = event.y;
    OSWindow_X = event.x;
  }
}

void ClearModifiers() {
  MainWindowInput& input = TheMainWindowInput();
  input.shift = input.control = input.alt = 0;
  input.shiftEndsAfterNextKey = false;
  // A button released while another window had the pointer sends no
  // release here; waiting for one would wait forever.
  input.buttons = 0;
}

}  // namespace

std::int32_t WheelAmount(std::int32_t delta) {
  const std::int32_t magnitude = (delta < 0 ? -delta : delta) + kWheelStep / 2;
  const std::int32_t notches = magnitude / kWheelStep;
  return delta < 0 ? -notches : notches;
}

// A press, a key or the wheel wakes a resting engine timer: what the user
// sets going (a note, play) then runs at the timer's full rate at once.
void MainWindowProc(const WindowEvent& event) {
  if (GuiIsUp == 0) return;
  switch (event.kind) {
    case WindowEventKind::MouseMove: QueueMouse(kMove, event); return;
    case WindowEventKind::ButtonDown:
      WakeRealTimeTimer();
      ButtonDown(event);
      return;
    case WindowEventKind::ButtonUp: ButtonUp(event); return;
    case WindowEventKind::Wheel:
      WakeRealTimeTimer();
      Wheel(event);
      return;
    case WindowEventKind::KeyDown:
      WakeRealTimeTimer();
      KeyDown(event.key);
      return;
    case WindowEventKind::KeyUp: KeyUp(event.key); return;
    case WindowEventKind::Exposed:
      if (!event.alreadyShown) RedrawScreenArea(0, 0, ScreenMetrics.clientHeight, ScreenMetrics.clientWidth);
      return;
    case WindowEventKind::CloseRequest: QueueSystemEvent(kQuit); return;
    case WindowEventKind::FocusLost: ClearModifiers(); return;
    case WindowEventKind::Moved: Moved(event); return;
    case WindowEventKind::FocusGained:
    case WindowEventKind::Minimised:
    case WindowEventKind::Restored:
    case WindowEventKind::Timer:
    case WindowEventKind::Other:
    case WindowEventKind::None:
      break;
  }
  WatchdogTouch();
}

}  // namespace velto
