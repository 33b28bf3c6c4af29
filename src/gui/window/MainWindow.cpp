// The main window's creation, its timer, the message pump and the input
// polling.
#include "gui/window/MainWindow.h"

#include "gui/canvas/Canvas.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputOutlets.h"
#include "gui/events/InputWatch.h"
#include "gui/screen/Screen.h"
#include "gui/window/WindowIcon.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/messages/Log.h"
#include "kernel/messages/Message.h"
#include "kernel/base/OsClock.h"
#include "kernel/system/ScreenMetrics.h"
#include "kernel/StartUp.h"
#include "platform/window/KeyboardState.h"
#include "platform/window/MainWindow.h"
#include "platform/system/StopSignals.h"
#include "platform/window/WindowEventQueue.h"

namespace velto {
namespace {

constexpr std::int32_t kFullScreenMode = -1;
constexpr std::int32_t kMaximisedMode = -2;

ScreenRect ScreenRectangle() {
  return ScreenRect{0, 0, static_cast<std::int16_t>(ScreenMetrics.screenHeight),
                    static_cast<std::int16_t>(ScreenMetrics.screenWidth)};
}

platform::WindowPlacement FixedPlacement(const ScreenRect& rect) {
  return platform::WindowPlacement{platform::WindowMode::Fixed, rect.top, rect.left, rect.height, rect.width};
}

// The window's mode and client rectangle from OSWindow_Y. The presets store
// their rectangle back, keeping the mode in OSWindow_Y.
platform::WindowPlacement ChoosePlacement() {
  const ScreenRect screen = ScreenRectangle();
  switch (OSWindow_Y) {
    case kFullScreenMode:
      return platform::WindowPlacement{platform::WindowMode::FullScreen, 0, 0, screen.height, screen.width};
    case kMaximisedMode: {
      platform::ClientArea usable = platform::UsableDesktopArea();
      if (usable.height <= 0 || usable.width <= 0) usable = platform::ClientArea{0, 0, screen.height, screen.width};
      return platform::WindowPlacement{platform::WindowMode::Maximised, usable.y, usable.x, usable.height,
                                       usable.width};
    }
    case -3:
    case -4:
    case -5: {
      static constexpr FourCC kPresets[] = {MakeCode("LARG"), MakeCode("MEDM"), MakeCode("SMAL")};
      const ScreenRect rect = WindowSizePreset(screen, kPresets[-3 - OSWindow_Y]);
      OSWindow_X = rect.left;
      OSWindow_H = rect.height;
      OSWindow_W = rect.width;
      return FixedPlacement(rect);
    }
    default:
      return FixedPlacement(WindowSizePreset(screen, MakeCode("USER")));
  }
}

void FillWindowBlack() {
  platform::WindowPixels pixels;
  if (!platform::WindowPixelBuffer(pixels)) return;
  for (int y = 0; y < pixels.height; ++y) {
    std::uint32_t* row = pixels.pixels + static_cast<std::ptrdiff_t>(y) * pixels.pitch;
    for (int x = 0; x < pixels.width; ++x) row[x] = 0;
  }
  platform::ShowWindowPixels(0, 0, pixels.height, pixels.width);
}

// A stop signal asks the program to end as closing the window does; each
// one asks anew, so a second signal is heard even if a QUIT went astray.
void QueueQuitOnStopSignal() {
  MainWindowInput& input = TheMainWindowInput();
  const int signals = platform::StopSignalCount();
  // The count belongs to the run it stopped: a later run in the same process
  // (one stopped run after another) starts from none.
  if (signals < input.signalsAnswered) input.signalsAnswered = 0;
  if (signals == input.signalsAnswered) return;
  if (QueueSystemEvent(kQuit)) input.signalsAnswered = signals;
}

// The window goes when the program ends, not only with its process: it
// would stay on the screen, frozen, while the settings are written, and a
// start in the same process would find it beside its new one.
void ShutDownWindow() {
  KillMainTimer();
  FreeMouseForms();
  platform::CloseMainWindow();
}

// How long a poll for a held key or button sleeps when no input comes.
constexpr std::uint32_t kHeldInputWaitMs = 10;

}  // namespace

void WaitForWindowInput(std::uint32_t ms) {
  if (const auto resting = TheInputWatch().resting) resting(ms);
  if (GuiIsUp != 0) platform::WaitForWindowEvent(ms);
}

MainWindowInput& TheMainWindowInput() {
  static MainWindowInput input;
  return input;
}

void ResetMainWindowInput() { TheMainWindowInput() = MainWindowInput{}; }

std::int32_t CreateMainWindow() {
  const platform::WindowPlacement placement = ChoosePlacement();
  if (!platform::OpenMainWindow(kMainWindowTitle, placement)) {
    Log(0, 0, "No main window: %s", platform::LastWindowError().c_str());
    return 0;
  }
  GiveMainWindowItsIcon();
  const platform::ClientArea area = platform::MainWindowClientArea();
  ScreenMetrics.clientY = area.y;
  ScreenMetrics.clientX = area.x;
  ScreenMetrics.clientHeight = area.height;
  ScreenMetrics.clientWidth = area.width & ~1;
  FillWindowBlack();
  SetWindowTransfer(UpdateScreenRect);
  return InitPalette();
}

std::int32_t InitPalette() {
  if (ScreenMetrics.bitsPerPixel == 8) CopyPaletteTable();
  platform::StartWindowTimer(kWindowTimerMs);
  return -1;
}

void KillMainTimer() { platform::StopWindowTimer(); }

void PumpMessages() {
  MainWindowInput& input = TheMainWindowInput();
  if (SoftIactPolling > 0) {
    const std::uint32_t now = TickCount();
    if (input.pumpedBefore && now == input.lastPumpTick) {
      platform::SleepMilliseconds(static_cast<std::uint32_t>(SoftIactPolling));
    }
    input.lastPumpTick = now;
    input.pumpedBefore = true;
  }
  if (GuiIsUp == 0) return;
  QueueQuitOnStopSignal();
  platform::WindowEvent event;
  while (platform::NextWindowEvent(event)) MainWindowProc(event);
}

void PumpInputBetweenSteps() {
  TheMainWindowInput().pumpedBefore = false;
  PumpInput();
}

void PollInput() {
  PumpMessages();
  RememberPolledMouse();
}

void RememberPolledMouse() {
  if (const auto looking = TheInputWatch().looking) looking();
  const MainWindowInput& input = TheMainWindowInput();
  CursorState.y = input.mouseY;
  CursorState.x = input.mouseX;
  CursorState.buttons = input.buttons;
}

ModifierBytes GetModifierFlags() {
  const MainWindowInput& input = TheMainWindowInput();
  return ModifierBytes{static_cast<std::int8_t>(input.shift), static_cast<std::int8_t>(input.control),
                       static_cast<std::int8_t>(input.alt), 0};
}

void FlushKeyEvents() {
  ForEachQueuedEvent([](InputEvent& event) {
    if (event.kind == kKeyDown) event = InputEvent{};
    return true;
  });
  if (AutoNumLockOn != 0) platform::SetNumLock(true);
  TheMainWindowInput().alt = 0;
}

void WaitMouseRelease() {
  // Without a window no release can come: nothing is held then.
  while (TheMainWindowInput().buttons != 0 && platform::MainWindowIsOpen() && GuiIsUp != 0) PumpMessages();
  TheMainWindowInput().alt = 0;
}

bool TabOrMouseButtonHeld() {
  if (GuiIsUp == 0 || !platform::MainWindowIsOpen()) return false;
  PollInput();
  const bool held = IsKeyDown(kKeyTab) || TheMainWindowInput().buttons != 0;
  // The caller asks again at once while it is held: sleep until input comes
  // (the release wakes it) rather than spin.
  if (held) WaitForWindowInput(kHeldInputWaitMs);
  return held;
}

std::uint32_t DoubleClickTime() { return platform::SystemDoubleClickTime(); }

void SaveNumLock() {
  MainWindowInput& input = TheMainWindowInput();
  input.numLockWasOn = platform::NumLockOn();
  if (AutoNumLockOn != 0) platform::SetNumLock(true);
  input.shift = input.control = input.alt = 0;
  input.shiftEndsAfterNextKey = false;
}

void MainWindowForStartUp(StartUpSeams& seams) {
  seams.createMainWindow = [] { return CreateMainWindow() != 0; };
  seams.killMainTimer = ShutDownWindow;
}

}  // namespace velto
