// The program at rest: the share of one core it uses over 10 s on a still
// screen (goal: under 1 %), once while the first question waits for an
// answer and once in the main loop after it; then while it plays with the
// control panel's readouts moving (goal: under 3 %). The program runs on a virtual
// X server of the benchmark's own, from a temporary copy of the program
// folder; the keys reach it through the X server.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/XUser.h"
#include "support/XvfbServer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kIdleGoalPercent = 1.0;
constexpr double kPlayingGoalPercent = 3.0;
constexpr auto kSpan = std::chrono::seconds(10);

// User plus system time of the process so far, in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  const std::size_t end = line.rfind(')');
  if (end == std::string::npos) return 0;
  std::istringstream fields(line.substr(end + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::stoull(field);
    if (i == 15) system = std::stoull(field);
  }
  return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double IdlePercent(pid_t pid) {
  const double before = CpuSeconds(pid);
  const auto start = Clock::now();
  std::this_thread::sleep_for(kSpan);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return 100.0 * (CpuSeconds(pid) - before) / seconds;
}

void BM_IdleCpu(benchmark::State& state) {
  velto::test::XvfbServer server(1024, 768);
  if (!server.Running()) {
    state.SkipWithError("Xvfb could not start");
    return;
  }
  const fs::path home = fs::temp_directory_path() / ("velto-idle-" + std::to_string(::getpid()));
  fs::create_directories(home / "runtime");
  fs::create_directories(home / "config" / "Velto");
  fs::create_directories(home / "no-plugins");
  fs::copy(fs::path(VELTO_APP_DIR) / "Skins", home / "Skins", fs::copy_options::recursive);
  fs::copy(fs::path(VELTO_APP_DIR) / "Data", home / "Data", fs::copy_options::recursive);
  // Past the first session and the licence, without sound: the first thing
  // shown is the question which project to start with.
  std::ofstream(home / "config" / "Velto" / "Velto.Set")
      << "ShowLegal=0\r\nFirstUserSession=0\r\nDisableAudio=1\r\nLogFileSize=0\r\n";
  const std::string program = (fs::path(VELTO_APP_DIR) / "velto").string();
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
  double askingPercent = 0, mainLoopPercent = 0, playingPercent = 0;
  for (auto _ : state) {
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp) != 0) {
      state.SkipWithError("the program could not start");
      break;
    }
    velto::test::XUser user(server.Display());
    const auto limit = Clock::now() + std::chrono::seconds(30);
    while (!user.FindWindow() && Clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The splash ends after 3 s; the question follows.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    askingPercent = IdlePercent(pid);
    user.Press(XK_n);  // "New project"
    std::this_thread::sleep_for(std::chrono::seconds(2));
    mainLoopPercent = IdlePercent(pid);
    state.SetIterationTime(mainLoopPercent / 100.0);
    user.Press(XK_space);  // play (the shipped FastKeys)
    std::this_thread::sleep_for(std::chrono::seconds(1));
    playingPercent = IdlePercent(pid);
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  state.counters["AskingPercent"] = askingPercent;
  state.counters["MainLoopPercent"] = mainLoopPercent;
  state.counters["PlayingPercent"] = playingPercent;
  char verdict[240];
  std::snprintf(verdict, sizeof verdict,
                "idle %s the %.0f %% goal (asking %.2f %%, main loop %.2f %%), playing %.2f %% %s the %.0f %% goal",
                askingPercent < kIdleGoalPercent && mainLoopPercent < kIdleGoalPercent ? "within" : "OVER",
                kIdleGoalPercent, askingPercent, mainLoopPercent, playingPercent,
                playingPercent < kPlayingGoalPercent ? "within" : "OVER", kPlayingGoalPercent);
  state.SetLabel(verdict);
  fs::remove_all(home);
}

BENCHMARK(BM_IdleCpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
