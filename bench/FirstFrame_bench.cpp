// From the start of the program's process to its first frame on the screen
// (goal: under 100 ms), its shut-down after a stop signal, and its peak
// resident memory (goal: under 60 MB). The label says how the slowest first
// frame and the peak memory stand against the goals.
// The program runs on a virtual X server of the benchmark's own, from a
// temporary copy of the program folder; the first frame is there when the
// skin's background shows in the window.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "support/XvfbServer.h"

namespace {

namespace fs = std::filesystem;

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

constexpr double kFirstFrameGoalMs = 100;
constexpr double kPeakRssGoalMB = 60;

using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Waits for the program to end, at most `limit`; its resource use in `usage`.
bool Ended(pid_t pid, std::chrono::seconds limit, rusage& usage) {
  const auto deadline = Clock::now() + limit;
  int status = 0;
  while (::wait4(pid, &status, WNOHANG, &usage) == 0) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

void ClearScreen(Display* display) {
  XClearWindow(display, DefaultRootWindow(display));
  XSync(display, False);
}

void BM_FirstFrame(benchmark::State& state) {
  velto::test::XvfbServer server(1024, 768);
  if (!server.Running()) {
    state.SkipWithError("Xvfb could not start");
    return;
  }
  const fs::path home = fs::temp_directory_path() / ("velto-firstframe-" + std::to_string(::getpid()));
  fs::create_directories(home / "runtime");
  fs::copy(fs::path(VELTO_APP_DIR) / "Skins", home / "Skins", fs::copy_options::recursive);
  fs::copy(fs::path(VELTO_APP_DIR) / "Data", home / "Data", fs::copy_options::recursive);
  const std::string program = (fs::path(VELTO_APP_DIR) / "velto").string();
  const std::string env[] = {"DISPLAY=" + server.Display(), "VELTO_HOME=" + home.string(),
                             "XDG_RUNTIME_DIR=" + (home / "runtime").string(), "HOME=" + home.string(),
                             "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"};
  char* envp[] = {const_cast<char*>(env[0].c_str()), const_cast<char*>(env[1].c_str()),
                  const_cast<char*>(env[2].c_str()), const_cast<char*>(env[3].c_str()),
                  const_cast<char*>(env[4].c_str()), const_cast<char*>(env[5].c_str()), nullptr};
  Display* display = XOpenDisplay(server.Display().c_str());
  double peakMegabytes = 0;
  double slowestFrameMs = 0;
  double slowestShutDownMs = 0;
  for (auto _ : state) {
    ClearScreen(display);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const auto start = Clock::now();
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp) != 0) {
      state.SkipWithError("the program could not start");
      break;
    }
    const auto limit = start + std::chrono::seconds(30);
    bool shown = false;
    while (!(shown = FrameShown(display)) && Clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const auto end = Clock::now();
    ::kill(pid, SIGTERM);
    rusage usage{};
    if (!Ended(pid, std::chrono::seconds(10), usage)) {
      ::kill(pid, SIGKILL);
      ::wait4(pid, nullptr, 0, &usage);
      state.SkipWithError("no shut-down within 10 s of the stop signal");
      break;
    }
    const auto ended = Clock::now();
    if (!shown) {
      state.SkipWithError("no frame within 30 s");
      break;
    }
    const double frameMs = MillisecondsBetween(start, end);
    state.SetIterationTime(frameMs / 1000.0);
    slowestFrameMs = std::max(slowestFrameMs, frameMs);
    slowestShutDownMs = std::max(slowestShutDownMs, MillisecondsBetween(end, ended));
    peakMegabytes = std::max(peakMegabytes, static_cast<double>(usage.ru_maxrss) / 1024.0);
  }
  state.counters["SlowestFrameMs"] = slowestFrameMs;
  state.counters["SlowestShutDownMs"] = slowestShutDownMs;
  state.counters["PeakRssMB"] = peakMegabytes;
  char verdict[160];
  std::snprintf(verdict, sizeof verdict, "first frame %s %.0f ms goal, peak RSS %s %.0f MB goal",
                slowestFrameMs < kFirstFrameGoalMs ? "within" : "OVER", kFirstFrameGoalMs,
                peakMegabytes < kPeakRssGoalMB ? "within" : "OVER", kPeakRssGoalMB);
  state.SetLabel(verdict);
  XCloseDisplay(display);
  fs::remove_all(home);
}

BENCHMARK(BM_FirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
