// The program at rest: the share of one core it uses over 10 s on a still
// screen (goal: under 1 %), once while the first question waits for an
// answer and once in the main loop after it; then while it plays with the
// control panel's readouts moving (goal: under 3 %): the new empty song,
// and in a second run the shipped start-up song, whose notes wake the
// engine's timer more often. The program runs on a virtual X server of the
// benchmark's own, from a temporary copy of the program folder; the keys
// reach it through the X server.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "ProgramProcess.h"
#include "support/XUser.h"
#include "support/XvfbServer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kIdleGoalPercent = 1.0;
constexpr double kPlayingGoalPercent = 3.0;
constexpr auto kSpan = std::chrono::seconds(10);

// User plus system time so far, in seconds, of the process or of one of its
// threads (the program's main thread is its GUI thread: the same id).
double CpuSecondsOf(const std::string& statPath) {
  std::ifstream in(statPath);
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

double CpuSeconds(pid_t pid) { return CpuSecondsOf("/proc/" + std::to_string(pid) + "/stat"); }
double GuiThreadCpuSeconds(pid_t pid) {
  return CpuSecondsOf("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat");
}

// The share of one core the whole program and its GUI thread used over the span.
struct Shares {
  double program = 0;
  double gui = 0;
};

Shares PercentOverSpan(pid_t pid) {
  const double before = CpuSeconds(pid), guiBefore = GuiThreadCpuSeconds(pid);
  const auto start = Clock::now();
  std::this_thread::sleep_for(kSpan);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return {100.0 * (CpuSeconds(pid) - before) / seconds, 100.0 * (GuiThreadCpuSeconds(pid) - guiBefore) / seconds};
}

double IdlePercent(pid_t pid) { return PercentOverSpan(pid).program; }

void WaitForTheWindow(velto::test::XUser& user) {
  const auto limit = Clock::now() + std::chrono::seconds(30);
  while (!user.FindWindow() && Clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

Shares PlayingShares(velto::test::XUser& user, pid_t pid) {
  user.Press(XK_space);  // play (the shipped FastKeys)
  std::this_thread::sleep_for(std::chrono::seconds(1));
  return PercentOverSpan(pid);
}

void BM_IdleCpu(benchmark::State& state) {
  velto::test::XvfbServer server(1024, 768);
  if (!server.Running()) {
    state.SkipWithError("Xvfb could not start");
    return;
  }
  // Past the first session, the licence and the skin chooser, without
  // sound: the first thing shown is the question which project to start with.
  const std::string settings =
      "ShowLegal=0\r\nFirstUserSession=0\r\nDisableAudio=1\r\nLogFileSize=0\r\nGrafXFolder=Skins\\Default\r\n";
  velto::bench::ProgramProcess program("velto-idle", server.Display(), {"Skins", "Data"});
  program.WriteSettings(settings);
  // A home of its own: the first program's auto-save would be offered.
  velto::bench::ProgramProcess songProgram("velto-song", server.Display(), {"Skins", "Data", "Projects"});
  songProgram.WriteSettings(settings);
  double askingPercent = 0, mainLoopPercent = 0, playingPercent = 0, playingGuiPercent = 0, songPercent = 0;
  for (auto _ : state) {
    if (!program.Start()) {
      state.SkipWithError("the program could not start");
      break;
    }
    const pid_t pid = program.Pid();
    velto::test::XUser user(server.Display());
    WaitForTheWindow(user);
    // The splash ends after 3 s; the question follows.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    askingPercent = IdlePercent(pid);
    user.Press(XK_n);  // "New project"
    std::this_thread::sleep_for(std::chrono::seconds(2));
    mainLoopPercent = IdlePercent(pid);
    state.SetIterationTime(mainLoopPercent / 100.0);
    const Shares playing = PlayingShares(user, pid);
    playingPercent = playing.program;
    playingGuiPercent = playing.gui;
    program.Stop();
    // The start-up song, named on the command line: no question.
    if (!songProgram.Start({(songProgram.Home() / "Projects" / "Startup.Vlt").string()})) {
      state.SkipWithError("the program could not start with the start-up song");
      break;
    }
    velto::test::XUser songUser(server.Display());
    WaitForTheWindow(songUser);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    songPercent = PlayingShares(songUser, songProgram.Pid()).program;
    songProgram.Stop();
  }
  state.counters["AskingPercent"] = askingPercent;
  state.counters["MainLoopPercent"] = mainLoopPercent;
  state.counters["PlayingPercent"] = playingPercent;
  // The rest is the engine's timer thread and the libraries' own threads.
  state.counters["PlayingGuiPercent"] = playingGuiPercent;
  state.counters["PlayingSongPercent"] = songPercent;
  char verdict[240];
  const double playingMost = std::max(playingPercent, songPercent);
  std::snprintf(verdict, sizeof verdict,
                "idle %s the %.0f %% goal (asking %.2f %%, main loop %.2f %%), playing %s the %.0f %% goal (new "
                "song %.2f %%, start-up song %.2f %%)",
                askingPercent < kIdleGoalPercent && mainLoopPercent < kIdleGoalPercent ? "within" : "OVER",
                kIdleGoalPercent, askingPercent, mainLoopPercent, playingMost < kPlayingGoalPercent ? "within" : "OVER",
                kPlayingGoalPercent, playingPercent, songPercent);
  state.SetLabel(verdict);
}

BENCHMARK(BM_IdleCpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
