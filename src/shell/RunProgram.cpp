#include "shell/RunProgram.h"

#include <algorithm>

#include "controls/ControlBasics.h"
#include "gui/events/EventQueue.h"
#include "gui/screen/RunLoop.h"
#include "gui/window/MainWindow.h"
#include "kernel/messages/Log.h"
#include "kernel/messages/Message.h"
#include "kernel/base/OsClock.h"
#include "shell/Modules.h"
#include "shell/Splash.h"

namespace velto {
namespace {

Outcome NoAfterStart() { return Outcome::Failed; }
Outcome NoObjectTypes() { return Outcome::Done; }


ProgramStartSeams ProgramStartStandIns() { return ProgramStartSeams{nullptr}; }

ProgramStartSeams& Installed() {
  static ProgramStartSeams seams = ProgramStartStandIns();
  return seams;
}

AfterStartStep afterStart = NoAfterStart;
ObjectTypeRegistrar objectTypes = NoObjectTypes;

// Runs the exit entries of positions `last` down to 0.
void ExitModules(int last) {
  for (int i = last; i >= 0; --i) Modules()[static_cast<std::size_t>(i)].exit();
}

bool IsClickInput(const InputEvent& event) {
  return event.kind == kMouse && (event.subKind == kLeftClick || event.subKind == kRightClick);
}

// True when the waiting input ends the splash's time.
bool InputEndsSplash() {
  // Between its looks the splash waits in the window system's wait, so its
  // look needs no sleep of the pump's own; with one, the first look, right
  // after the last module's pump, would only delay a waiting key.
  PumpInputBetweenSteps();
  // A request to quit ends the splash and stays where it is for the main loop.
  bool quit = false;
  ForEachQueuedEvent([&quit](const InputEvent& event) {
    quit = event.kind == kSystem && event.subKind == kQuit;
    return !quit;
  });
  if (quit) return true;
  while (const InputEvent* event = NextQueuedEvent()) {
    if (event->kind == kKeyDown) return true;
    if (IsClickInput(*event)) {
      WaitMouseReleased();
      return true;
    }
  }
  return false;
}

// Registers the object types; on success handles the waiting input and
// gives the file choosers their preview.
bool InitObjectTypes() {
  if (!Succeeded(objectTypes())) return false;
  PumpInput();
  FilePreviewCallback = TheProgramStartSeams().previewWaveFile;
  return true;
}

}  // namespace

ProgramStartSeams& TheProgramStartSeams() { return Installed(); }
void InstallProgramStartSeams(const ProgramStartSeams& seams) { Installed() = seams; }
void ResetProgramStartSeams() { Installed() = ProgramStartStandIns(); }

void WaitForSplash(std::uint32_t shownAt) {
  if (!SplashIsOpen()) return;
  const std::uint32_t deadline = shownAt + kSplashMilliseconds;
  for (;;) {
    const std::uint32_t now = TickCount();
    if (TickReached(now, deadline) || InputEndsSplash()) break;
    // A key or a click wakes the window system's wait: sleeping there until
    // input comes (or the next poll is due) ends the splash as soon as
    // asking again and again would, without a processor's worth of asking.
    WaitForWindowInput(std::min(TicksBetween(now, deadline), kPollInterval));
  }
  CloseSplash();
}

const char* VersionText() { return "Velto 0.1 Linux " __DATE__; }

void SetAfterStart(AfterStartStep step) { afterStart = step != nullptr ? step : NoAfterStart; }

void SetObjectTypeRegistrar(ObjectTypeRegistrar registrar) {
  objectTypes = registrar != nullptr ? registrar : NoObjectTypes;
}

void RunProgram() {
  Log(0, 0, "VLT version = %s", VersionText());
  ShowSplash();
  const std::uint32_t splashShownAt = TickCount();
  if (!InitObjectTypes()) {
    CloseSplash();
    Message("Initialization A%i failed", 0);
    return;
  }
  for (int i = 0; i < kModuleCount; ++i) {
    const Module& m = Modules()[static_cast<std::size_t>(i)];
    Log(0, 0, "%s %L", "Init", m.code);
    if (!Succeeded(m.init(kPhaseHot))) {
      CloseSplash();
      Message("Initialization B%i failed", i);
      ExitModules(i);  // the failing module's exit runs too
      return;
    }
    PumpInputBetweenSteps();
  }
  WaitForSplash(splashShownAt);
  IgnoreOutcome(afterStart(), "a step that stops the start tells the user why itself");
  ExitModules(kModuleCount - 1);
}

}  // namespace velto
