// The program at rest: the share of one core it uses over 10 s on a still
// screen (goal: under 1 %), once while the first question waits for an
// answer and once in the main loop after it; then while it plays with the
// control panel's readouts moving (goal: under 3 %): the new empty song,
// and in a second run the shipped start-up song, whose notes wake the
// engine's timer more often. These play without sound, on the engine's
// timer. The second benchmark plays with sound: through a JACK server of
// its own (dummy back-end, 48 kHz, 256 frames a cycle), which renders on a
// thread of its own, and through SDL's dummy driver, which the engine's
// timer feeds (goal: at most 2 %). It reports the shares of the GUI thread, of
// the timer thread and of the rest (mostly the render thread), and the JACK
// server's own, and beside them a bare JACK client that plays silence on
// the same server and core (bench/JackFloorClient.cpp): JACK's own floor.
// Each verdict names the machine's load average before and after: on a
// virtual machine every wake of a thread costs more when another process
// shares its core, so the same run reads higher on a busy machine.
// The program runs on a virtual X server of the benchmark's own, from a
// temporary copy of the program folder; the keys reach it through the X
// server.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchMust.h"
#include "ProgramProcess.h"
#include "realtime/JackServer.h"
#include "support/XUser.h"
#include "support/XvfbServer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kIdleGoalPercent = 1.0;
constexpr double kPlayingGoalPercent = 3.0;
constexpr double kPlayingWithSoundGoalPercent = 2.0;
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

// The machine's load average over the last minute.
double LoadAverage() {
  double oneMinute = 0;
  std::ifstream("/proc/loadavg") >> oneMinute;
  return oneMinute;
}

std::string ProcFolder(pid_t pid) { return "/proc/" + std::to_string(pid); }
double CpuSeconds(pid_t pid) { return pid > 0 ? CpuSecondsOf(ProcFolder(pid) + "/stat") : 0; }
double GuiThreadCpuSeconds(pid_t pid) { return CpuSecondsOf(ProcFolder(pid) + "/task/" + std::to_string(pid) + "/stat"); }

// The engine's timer thread's folder under /proc; empty when there is none.
std::filesystem::path TimerThreadFolder(pid_t pid) {
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(ProcFolder(pid) + "/task", error)) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    if (name == "velto-timer") return task.path();
  }
  return {};
}

// The engine's timer thread goes by its name.
double TimerThreadCpuSeconds(pid_t pid) {
  const std::filesystem::path folder = TimerThreadFolder(pid);
  return folder.empty() ? 0 : CpuSecondsOf((folder / "stat").string());
}

// How often the thread whose folder under /proc this is went to sleep so
// far: its wakes.
double ThreadSleeps(const std::filesystem::path& folder) {
  if (folder.empty()) return 0;
  std::ifstream in(folder / "status");
  const std::string key = "voluntary_ctxt_switches:";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size()));
  }
  return 0;
}

double TimerThreadSleeps(pid_t pid) { return ThreadSleeps(TimerThreadFolder(pid)); }
double GuiThreadSleeps(pid_t pid) { return ThreadSleeps(ProcFolder(pid) + "/task/" + std::to_string(pid)); }

// The share of one core the whole program, its GUI thread, the engine's
// timer thread and `other` (another process) used over the span.
struct Shares {
  double program = 0;
  double gui = 0;
  double timer = 0;
  double other = 0;
  double timerWakesPerSecond = 0;
  double guiWakesPerSecond = 0;
};

Shares PercentOverSpan(pid_t pid, pid_t other = 0) {
  const double before = CpuSeconds(pid), guiBefore = GuiThreadCpuSeconds(pid);
  const double timerBefore = TimerThreadCpuSeconds(pid), otherBefore = CpuSeconds(other);
  const double sleepsBefore = TimerThreadSleeps(pid), guiSleepsBefore = GuiThreadSleeps(pid);
  const auto start = Clock::now();
  std::this_thread::sleep_for(kSpan);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const auto percent = [seconds](double used) { return 100.0 * used / seconds; };
  return {percent(CpuSeconds(pid) - before), percent(GuiThreadCpuSeconds(pid) - guiBefore),
          percent(TimerThreadCpuSeconds(pid) - timerBefore), percent(CpuSeconds(other) - otherBefore),
          (TimerThreadSleeps(pid) - sleepsBefore) / seconds, (GuiThreadSleeps(pid) - guiSleepsBefore) / seconds};
}

double IdlePercent(pid_t pid) { return PercentOverSpan(pid).program; }

void WaitForTheWindow(velto::test::XUser& user) {
  const auto limit = Clock::now() + std::chrono::seconds(30);
  while (!user.FindWindow() && Clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

Shares PlayingShares(velto::test::XUser& user, pid_t pid, pid_t other = 0) {
  user.Press(XK_space);  // play (the shipped FastKeys)
  std::this_thread::sleep_for(std::chrono::seconds(1));
  return PercentOverSpan(pid, other);
}

void BM_IdleCpu(benchmark::State& state) {
  velto::test::XvfbServer server(1024, 768);
  if (!server.Running()) {
    state.SkipWithError("Xvfb could not start");
    return;
  }
  // Past the first session, the licence and the skin chooser, without
  // sound: the first thing shown is the question which project to start with.
  // Play starts with the space key: with Auto Play on, the song named on the
  // command line would start at its opening and the key would stop it.
  const std::string settings =
      "ShowLegal=0\r\nFirstUserSession=0\r\nDisableAudio=1\r\nAutoPlay=0\r\nLogFileSize=0\r\n"
      "GrafXFolder=Skins\\Default\r\n";
  velto::bench::ProgramProcess program("velto-idle", server.Display(), {"Skins", "Data"});
  program.WriteSettings(settings);
  // A home of its own: the first program's auto-save would be offered.
  velto::bench::ProgramProcess songProgram("velto-song", server.Display(), {"Skins", "Data", "Projects"});
  songProgram.WriteSettings(settings);
  double askingPercent = 0, mainLoopPercent = 0, playingPercent = 0, playingGuiPercent = 0, songPercent = 0;
  const double loadBefore = LoadAverage();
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
  char verdict[280];
  const double playingMost = std::max(playingPercent, songPercent);
  std::snprintf(verdict, sizeof verdict,
                "idle %s the %.0f %% goal (asking %.2f %%, main loop %.2f %%), playing %s the %.0f %% goal (new "
                "song %.2f %%, start-up song %.2f %%), load %.2f to %.2f",
                askingPercent < kIdleGoalPercent && mainLoopPercent < kIdleGoalPercent ? "within" : "OVER",
                kIdleGoalPercent, askingPercent, mainLoopPercent, playingMost < kPlayingGoalPercent ? "within" : "OVER",
                kPlayingGoalPercent, playingPercent, songPercent, loadBefore, LoadAverage());
  state.SetLabel(verdict);
}

BENCHMARK(BM_IdleCpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr int kJackRate = 48000;
constexpr int kJackPeriod = 256;

// The JACK server's process: the one whose command line names the server.
pid_t JackServerPid(const std::string& name) {
  const std::string wanted = std::string("jackd") + '\0' + "-n" + '\0' + name + '\0';
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);
    const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (line.rfind(wanted, 0) == 0) return static_cast<pid_t>(std::stol(entry.path().filename().string()));
  }
  return 0;
}

// Whether the JACK server `name` has a port of the client `client`: a
// program that fell back to another output would be measured playing
// something else.
bool JackServerHasPortsOf(const std::string& name, const std::string& client) {
  const std::string command = "jack_lsp -s '" + name + "' 2>/dev/null";
  FILE* listing = ::popen(command.c_str(), "r");
  if (listing == nullptr) return false;
  bool found = false;
  char line[512];
  while (std::fgets(line, sizeof line, listing) != nullptr) found = found || std::string(line).rfind(client + ":", 0) == 0;
  ::pclose(listing);
  return found;
}

// The start-up song (or a new empty one) playing with sound for the span;
// `played` tells whether the program ran, and with `jackServer` named,
// whether it played through that server.
Shares PlayingWithSound(velto::bench::ProgramProcess& program, const std::string& display, bool song,
                        pid_t server, const std::string& jackServer, bool& played) {
  played = false;
  const std::vector<std::string> arguments =
      song ? std::vector<std::string>{(program.Home() / "Projects" / "Startup.Vlt").string()}
           : std::vector<std::string>{};
  if (!program.Start(arguments)) return {};
  velto::test::XUser user(display);
  WaitForTheWindow(user);
  std::this_thread::sleep_for(std::chrono::seconds(5));
  if (!song) {
    user.Press(XK_n);  // "New project"
    std::this_thread::sleep_for(std::chrono::seconds(2));
  }
  const Shares shares = PlayingShares(user, program.Pid(), server);
  played = shares.program > 0 && (jackServer.empty() || JackServerHasPortsOf(jackServer, "velto"));
  program.Stop();
  return shares;
}

// The bare JACK client playing silence for the span; `played` tells whether
// it ran as a client of the server `jackServer`.
Shares JackFloor(velto::bench::ProgramProcess& floor, pid_t server, const std::string& jackServer, bool& played) {
  played = false;
  if (!floor.Start()) return {};
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const Shares shares = PercentOverSpan(floor.Pid(), server);
  played = shares.program > 0 && JackServerHasPortsOf(jackServer, "jack-floor");
  floor.Stop();
  return shares;
}

void Report(benchmark::State& state, const std::string& name, const Shares& shares) {
  state.counters[name + "Percent"] = shares.program;
  state.counters[name + "GuiPercent"] = shares.gui;
  state.counters[name + "TimerPercent"] = shares.timer;
  state.counters[name + "TimerWakesPerSecond"] = shares.timerWakesPerSecond;
  state.counters[name + "GuiWakesPerSecond"] = shares.guiWakesPerSecond;
  // The render thread and the libraries' own threads.
  state.counters[name + "RestPercent"] = shares.program - shares.gui - shares.timer;
}

void BM_PlayingWithSound(benchmark::State& state) {
  velto::test::XvfbServer server(1024, 768);
  if (!server.Running()) {
    state.SkipWithError("Xvfb could not start");
    return;
  }
  velto::test::JackServer jack(std::chrono::seconds(60), kJackPeriod);
  if (!jack.Up()) {
    state.SkipWithError("no JACK server could start");
    return;
  }
  const pid_t jackPid = JackServerPid(jack.Name());
  // Play starts with the space key (see BM_IdleCpu).
  const std::string settings =
      "ShowLegal=0\r\nFirstUserSession=0\r\nAutoPlay=0\r\nLogFileSize=0\r\nGrafXFolder=Skins\\Default\r\n";
  // The first start chooses the output: the JACK server when one answers.
  // Each run has a home of its own: the last run's auto-save would be offered.
  velto::bench::ProgramProcess jackNewProgram("velto-jack-new", server.Display(), {"Skins", "Data"});
  velto::bench::ProgramProcess jackSongProgram("velto-jack-song", server.Display(), {"Skins", "Data", "Projects"});
  for (velto::bench::ProgramProcess* program : {&jackNewProgram, &jackSongProgram}) {
    program->WriteSettings(settings);
    program->AddEnvironment("JACK_DEFAULT_SERVER=" + jack.Name());
  }
  velto::bench::ProgramProcess sdlProgram("velto-sdl", server.Display(), {"Skins", "Data", "Projects"});
  sdlProgram.WriteSettings(settings + "AudioOutDriverType=1\r\nAudioOutDeviceName=Default\r\n");
  velto::bench::ProgramProcess floorClient("velto-jack-floor", server.Display(), {});
  floorClient.UseExecutable(VELTO_JACK_FLOOR);
  floorClient.AddEnvironment("JACK_DEFAULT_SERVER=" + jack.Name());
  Shares jackNew, jackSong, sdlSong, jackFloor;
  const double loadBefore = LoadAverage();
  for (auto _ : state) {
    bool played[4] = {};
    jackNew = PlayingWithSound(jackNewProgram, server.Display(), false, jackPid, jack.Name(), played[0]);
    jackSong = PlayingWithSound(jackSongProgram, server.Display(), true, jackPid, jack.Name(), played[1]);
    sdlSong = PlayingWithSound(sdlProgram, server.Display(), true, 0, {}, played[2]);
    jackFloor = JackFloor(floorClient, jackPid, jack.Name(), played[3]);
    state.SetIterationTime(jackSong.program / 100.0);
    if (!velto::bench::Holds(state, played[0] && played[1], "the program did not play through the JACK server") ||
        !velto::bench::Holds(state, played[2], "the program did not play through SDL") ||
        !velto::bench::Holds(state, played[3], "the bare JACK client did not play through the JACK server")) {
      return;
    }
  }
  Report(state, "JackNew", jackNew);
  Report(state, "JackSong", jackSong);
  Report(state, "SdlSong", sdlSong);
  state.counters["JackServerPercent"] = jackSong.other;
  state.counters["JackFloorPercent"] = jackFloor.program;
  state.counters["JackFloorServerPercent"] = jackFloor.other;
  // The rest of the program while JACK plays the song, per cycle of the server.
  state.counters["JackSongRestUsPerCycle"] =
      (jackSong.program - jackSong.gui - jackSong.timer) / 100.0 * 1e6 * kJackPeriod / kJackRate;
  char verdict[300];
  // Every way of playing with sound counts: JACK's and SDL's.
  const double most = std::max({jackNew.program, jackSong.program, sdlSong.program});
  std::snprintf(verdict, sizeof verdict,
                "with sound %s the %.0f %% goal (JACK: new song %.2f %%, start-up song %.2f %%, a bare JACK client "
                "%.2f %%; SDL: %.2f %%), load %.2f to %.2f",
                most <= kPlayingWithSoundGoalPercent ? "within" : "OVER", kPlayingWithSoundGoalPercent,
                jackNew.program, jackSong.program, jackFloor.program, sdlSong.program, loadBefore, LoadAverage());
  state.SetLabel(verdict);
}

BENCHMARK(BM_PlayingWithSound)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
