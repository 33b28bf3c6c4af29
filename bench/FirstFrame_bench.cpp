// From the start of the program's process to its first frame on the screen
// (goal: under 100 ms), its shut-down after a stop signal, and its peak
// resident memory (goal: under 60 MB); then from the start to the main
// screen with the control panel and both frames, the splash ended by a key
// as soon as the modules stand (goal: under 50 ms, peak memory under 40 MB).
// The labels say how the slowest run and the peak memory stand against the
// goals. The program runs on a virtual X server of the benchmark's own, from
// a temporary copy of the program folder; the first frame is there when the
// skin's background shows in the window, the main screen when the window's
// title names the song the main loop shows.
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
#include <fstream>
#include <string>
#include <thread>

#include "support/XUser.h"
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

constexpr double kMainScreenGoalMs = 50;
constexpr double kMainScreenRssGoalMB = 40;

void BM_MainScreen(benchmark::State& state) {
  velto::test::XvfbServer server(1024, 768);
  if (!server.Running()) {
    state.SkipWithError("Xvfb could not start");
    return;
  }
  const fs::path home = fs::temp_directory_path() / ("velto-mainscreen-" + std::to_string(::getpid()));
  fs::create_directories(home / "runtime");
  fs::create_directories(home / "no-plugins");
  fs::create_directories(home / "config" / "Velto");
  for (const char* folder : {"Skins", "Data", "Projects"}) {
    fs::copy(fs::path(VELTO_APP_DIR) / folder, home / folder, fs::copy_options::recursive);
  }
  // Past the first session and the licence, without sound, the shipped song
  // named on the command line: nothing asks before the main screen.
  const std::string settings =
      "ShowLegal=0\r\nFirstUserSession=0\r\nDisableAudio=1\r\nLogFileSize=0\r\nGrafXFolder=Skins\\Default\r\n";
  const std::string program = (fs::path(VELTO_APP_DIR) / "velto").string();
  std::string song = (home / "Projects" / "Startup.Vlt").string();
  const std::string env[] = {"DISPLAY=" + server.Display(),
                             "VELTO_HOME=" + home.string(),
                             "XDG_RUNTIME_DIR=" + (home / "runtime").string(),
                             "XDG_CONFIG_HOME=" + (home / "config").string(),
                             "XDG_DATA_HOME=" + (home / "data").string(),
                             // The machine's plug-ins would be offered first.
                             "VST_PATH=" + (home / "no-plugins").string(),
                             "HOME=" + home.string(),
                             "SDL_VIDEODRIVER=x11",
                             "SDL_AUDIODRIVER=dummy"};
  char* envp[std::size(env) + 1] = {};
  for (std::size_t i = 0; i < std::size(env); ++i) envp[i] = const_cast<char*>(env[i].c_str());
  double peakMegabytes = 0, slowestMs = 0;
  for (auto _ : state) {
    // Every run starts as the same user: the settings the last run wrote go.
    fs::remove_all(home / "config" / "Velto");
    fs::create_directories(home / "config" / "Velto");
    std::ofstream(home / "config" / "Velto" / "Velto.Set", std::ios::binary) << settings;
    char* argv[] = {const_cast<char*>(program.c_str()), song.data(), nullptr};
    const auto start = Clock::now();
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp) != 0) {
      state.SkipWithError("the program could not start");
      break;
    }
    velto::test::XUser user(server.Display());
    const auto limit = start + std::chrono::seconds(30);
    bool shown = false;
    auto pressed = start;
    while (!shown && Clock::now() < limit) {
      // F9 has no FastKey: it only ends the splash. A key every 20 ms, so
      // that the program is not kept busy by the keys themselves.
      if (Clock::now() - pressed > std::chrono::milliseconds(20) && user.FindWindow()) {
        user.Press(XK_F9);
        pressed = Clock::now();
      }
      shown = user.Title() == "Velto - Startup.Vlt";
      if (!shown) std::this_thread::sleep_for(std::chrono::microseconds(500));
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
    if (!shown) {
      state.SkipWithError("no main screen within 30 s");
      break;
    }
    const double ms = MillisecondsBetween(start, end);
    state.SetIterationTime(ms / 1000.0);
    slowestMs = std::max(slowestMs, ms);
    peakMegabytes = std::max(peakMegabytes, static_cast<double>(usage.ru_maxrss) / 1024.0);
  }
  state.counters["SlowestMainScreenMs"] = slowestMs;
  state.counters["PeakRssMB"] = peakMegabytes;
  char verdict[160];
  std::snprintf(verdict, sizeof verdict, "main screen %s %.0f ms goal, peak RSS %s %.0f MB goal",
                slowestMs < kMainScreenGoalMs ? "within" : "OVER", kMainScreenGoalMs,
                peakMegabytes < kMainScreenRssGoalMB ? "within" : "OVER", kMainScreenRssGoalMB);
  state.SetLabel(verdict);
  fs::remove_all(home);
}

BENCHMARK(BM_MainScreen)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
