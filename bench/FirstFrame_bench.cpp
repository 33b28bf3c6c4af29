// From the start of the program's process to its first frame on the screen
// (goal: under 100 ms), its shut-down after a stop signal, and its peak
// resident memory (goal: under 60 MB); then, for a user past the first
// start, from the start to the main screen with the control panel and both
// frames, the splash ended by a key as soon as the modules stand (goal:
// under 50 ms, peak memory under 40 MB).
// The labels say how the slowest run and the peak memory stand against the
// goals. The program runs on a virtual X server of the benchmark's own, from
// a temporary copy of the program folder; the first frame is there when the
// skin's background shows in the window, the main screen when the window's
// title names the song the main loop shows. Last, the same start to a
// titled window for a program of SDL alone, the floor beneath the goals,
// and the main screen against that floor, started by turns.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>
#include <thread>

#include "ProgramProcess.h"
#include "support/XUser.h"
#include "support/XvfbServer.h"

namespace {

using velto::bench::ProgramProcess;
using Clock = std::chrono::steady_clock;

// Whether anything but black shows in the middle of the screen.
bool FrameShown(Display* display) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), 300, 200, 64, 64, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool shown = false;
  for (int y = 0; y < 64 && !shown; ++y) {
    for (int x = 0; x < 64 && !shown; ++x) shown = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  }
  XDestroyImage(image);
  return shown;
}

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

void ClearScreen(Display* display) {
  XClearWindow(display, DefaultRootWindow(display));
  XSync(display, False);
}

// The slowest run and the peak memory against their goals.
struct Verdict {
  const char* what;
  double goalMs;
  double goalMB;
  double slowestMs = 0;
  double peakMB = 0;
  double cpuMs = 0;
  double pages = 0;
  int runs = 0;

  void Add(double ms, const ProgramProcess& program) {
    slowestMs = std::max(slowestMs, ms);
    peakMB = std::max(peakMB, program.PeakMegabytes());
    cpuMs += program.CpuMilliseconds();
    pages += program.FirstTouchedPages();
    ++runs;
  }
  void Report(benchmark::State& state) const {
    state.counters["SlowestMs"] = slowestMs;
    state.counters["PeakRssMB"] = peakMB;
    // The program's own processor time from its start to its end after the stop signal.
    state.counters["ProgramCpuMs"] = runs > 0 ? cpuMs / runs : 0;
    state.counters["MinorFaults"] = runs > 0 ? pages / runs : 0;
    char label[160];
    std::snprintf(label, sizeof label, "%s %s %.0f ms goal, peak RSS %s %.0f MB goal", what,
                  slowestMs < goalMs ? "within" : "OVER", goalMs, peakMB < goalMB ? "within" : "OVER", goalMB);
    state.SetLabel(label);
  }
};

void BM_FirstFrame(benchmark::State& state) {
  velto::test::XvfbServer server(1024, 768);
  if (!server.Running()) {
    state.SkipWithError("Xvfb could not start");
    return;
  }
  ProgramProcess program("velto-firstframe", server.Display(), {"Skins", "Data"});
  Display* display = XOpenDisplay(server.Display().c_str());
  Verdict verdict{"first frame", 100, 60};
  double slowestShutDownMs = 0;
  for (auto _ : state) {
    program.WriteSettings("");  // a user's first start
    ClearScreen(display);
    const auto start = Clock::now();
    if (!program.Start()) {
      state.SkipWithError("the program could not start");
      break;
    }
    const auto limit = start + std::chrono::seconds(30);
    bool shown = false;
    while (!(shown = FrameShown(display)) && Clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const auto end = Clock::now();
    if (!program.Stop()) {
      state.SkipWithError("no shut-down within 10 s of the stop signal");
      break;
    }
    if (!shown) {
      state.SkipWithError("no frame within 30 s");
      break;
    }
    const double frameMs = MillisecondsBetween(start, end);
    state.SetIterationTime(frameMs / 1000.0);
    verdict.Add(frameMs, program);
    slowestShutDownMs = std::max(slowestShutDownMs, MillisecondsBetween(end, Clock::now()));
  }
  state.counters["SlowestShutDownMs"] = slowestShutDownMs;
  verdict.Report(state);
  XCloseDisplay(display);
}

BENCHMARK(BM_FirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// One start of a program to the window title that says its first screen is
// up, and its end after the stop signal; the milliseconds to the title, or an
// error text. For the program, F9 ends the splash (it has no FastKey): a key
// every 20 ms, so that the program is not kept busy by the keys themselves.
struct TitleRun {
  double ms = 0;
  const char* error = nullptr;
};

TitleRun StartUntilTitle(ProgramProcess& program, const std::string& display, std::vector<std::string> arguments,
                         const std::string& title, bool endSplash) {
  const auto start = Clock::now();
  if (!program.Start(std::move(arguments))) return {0, "the program could not start"};
  velto::test::XUser user(display);
  const auto limit = start + std::chrono::seconds(30);
  bool shown = false;
  auto pressed = start;
  while (!shown && Clock::now() < limit) {
    if (Clock::now() - pressed > std::chrono::milliseconds(20) && user.FindWindow()) {
      if (endSplash) user.Press(XK_F9);
      pressed = Clock::now();
    }
    shown = user.Title() == title;
    if (!shown) std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  const auto end = Clock::now();
  if (!program.Stop()) return {0, "no shut-down within 10 s of the stop signal"};
  if (!shown) return {0, "no titled window within 30 s"};
  return {MillisecondsBetween(start, end), nullptr};
}

// Times one start a round (`startOnce`, a TitleRun) and reports the verdict.
template <class StartOnce>
void TimeStarts(benchmark::State& state, const ProgramProcess& program, Verdict verdict, StartOnce startOnce) {
  for (auto _ : state) {
    const TitleRun run = startOnce();
    if (run.error != nullptr) {
      state.SkipWithError(run.error);
      break;
    }
    state.SetIterationTime(run.ms / 1000.0);
    verdict.Add(run.ms, program);
  }
  verdict.Report(state);
}

// Past the first session and the licence, without sound, the shipped song
// named on the command line: nothing asks before the main screen.
constexpr char kMainScreenSettings[] =
    "ShowLegal=0\r\nFirstUserSession=0\r\nDisableAudio=1\r\nLogFileSize=0\r\nGrafXFolder=Skins\\Default\r\n";

std::string ShippedSong(const ProgramProcess& program) {
  return (program.Home() / "Projects" / "Startup.Vlt").string();
}

// A start to the main screen with the settings written anew.
TitleRun StartToMainScreen(ProgramProcess& program, const std::string& display) {
  program.RewriteSettingsFile(kMainScreenSettings);
  return StartUntilTitle(program, display, {ShippedSong(program)}, "Velto - Startup.Vlt", true);
}

// A user past the first session has the files the first start wrote (the
// MIDI players, the skin's interface settings): one start, not timed,
// writes them, and each timed start finds them. Null, or what went wrong.
const char* FirstStartToMainScreen(ProgramProcess& program, const std::string& display) {
  program.WriteSettings(kMainScreenSettings);
  return StartToMainScreen(program, display).error;
}

void BM_MainScreen(benchmark::State& state) {
  velto::test::XvfbServer server(1024, 768);
  if (!server.Running()) {
    state.SkipWithError("Xvfb could not start");
    return;
  }
  ProgramProcess program("velto-mainscreen", server.Display(), {"Skins", "Data", "Projects"});
  if (const char* error = FirstStartToMainScreen(program, server.Display()); error != nullptr) {
    state.SkipWithError(error);
    return;
  }
  TimeStarts(state, program, Verdict{"main screen", 50, 40},
             [&] { return StartToMainScreen(program, server.Display()); });
}

BENCHMARK(BM_MainScreen)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The floor SDL sets on this machine: a program that links only SDL, starts
// its video, opens a window of the desktop's size and shows it filled once
// (bench/SdlFloorWindow.cpp), from its start to its titled window. The
// program's own start cannot be faster than this.
void BM_SdlFloor(benchmark::State& state) {
  velto::test::XvfbServer server(1024, 768);
  if (!server.Running()) {
    state.SkipWithError("Xvfb could not start");
    return;
  }
  ProgramProcess floor("velto-sdlfloor", server.Display(), {});
  floor.UseExecutable(VELTO_SDL_FLOOR);
  // The program leaves SDL no session bus to start when none is reachable,
  // as here.
  floor.AddEnvironment("DBUS_SESSION_BUS_ADDRESS=disabled:");
  TimeStarts(state, floor, Verdict{"SDL floor", 50, 40},
             [&] { return StartUntilTitle(floor, server.Display(), {}, "SDL floor", false); });
}

BENCHMARK(BM_SdlFloor)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The main screen against the SDL floor, started by turns in one run on one
// virtual X server, so that both meet the same load of the machine: the
// ratio of their medians (goal: at most 1.5), and of the processor time
// each took, which the load hardly moves.
void BM_MainScreenAgainstSdlFloor(benchmark::State& state) {
  velto::test::XvfbServer server(1024, 768);
  if (!server.Running()) {
    state.SkipWithError("Xvfb could not start");
    return;
  }
  ProgramProcess program("velto-mainscreen-pair", server.Display(), {"Skins", "Data", "Projects"});
  if (const char* error = FirstStartToMainScreen(program, server.Display()); error != nullptr) {
    state.SkipWithError(error);
    return;
  }
  ProgramProcess floor("velto-sdlfloor-pair", server.Display(), {});
  floor.UseExecutable(VELTO_SDL_FLOOR);
  floor.AddEnvironment("DBUS_SESSION_BUS_ADDRESS=disabled:");
  std::vector<double> ours, floors, ourCpu, floorCpu;
  for (auto _ : state) {
    const TitleRun run = StartToMainScreen(program, server.Display());
    const TitleRun bare = StartUntilTitle(floor, server.Display(), {}, "SDL floor", false);
    if (run.error != nullptr || bare.error != nullptr) {
      state.SkipWithError(run.error != nullptr ? run.error : bare.error);
      return;
    }
    ours.push_back(run.ms);
    floors.push_back(bare.ms);
    ourCpu.push_back(program.CpuMilliseconds());
    floorCpu.push_back(floor.CpuMilliseconds());
    state.SetIterationTime(run.ms / 1000.0);
  }
  const auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
  };
  const double ratio = median(ours) / std::max(median(floors), 1e-3);
  const double cpuRatio = median(ourCpu) / std::max(median(floorCpu), 1e-3);
  state.counters["MainScreenMs"] = median(ours);
  state.counters["SdlFloorMs"] = median(floors);
  state.counters["Ratio"] = ratio;
  state.counters["CpuRatio"] = cpuRatio;
  char label[200];
  std::snprintf(label, sizeof label, "main screen %.0f ms, SDL floor %.0f ms: %.2fx, %s the 1.5x goal (processor time %.2fx)",
                median(ours), median(floors), ratio, ratio <= 1.5 ? "within" : "OVER", cpuRatio);
  state.SetLabel(label);
}

BENCHMARK(BM_MainScreenAgainstSdlFloor)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
