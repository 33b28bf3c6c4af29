// A skin switch while the program runs (goal: under 300 ms): from the choice
// to the main screen drawn again in the other skin, to the light skin and
// back, timed one by one. The whole program runs in this process on SDL's
// dummy drivers, from a temporary copy of the program folder, with the
// shipped song open; the switches run from the main loop once the control
// panel stands.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ProgramSeams.h"
#include "gui/events/InputWatch.h"
#include "gui/screen/Screen.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/StartUp.h"
#include "shell/panel/ControlPanel.h"
#include "shell/ShellSettings.h"
#include "shell/commands/ShellCommands.h"
#include "shell/run/Skins.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kSwitchGoalMs = 300;
constexpr int kSwitchPairs = 5;

struct Switches {
  std::vector<double> milliseconds;
  bool failed = false;
  bool done = false;
};

Switches& TheSwitches() {
  static Switches switches;
  return switches;
}

// One switch, with the screen drawn again as the main loop would.
double TimedSwitch(const char* folder) {
  const auto start = Clock::now();
  if (!velto::SwitchSkinTo(folder)) TheSwitches().failed = true;
  velto::UpdateScreen();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void SwitchAfterPump() {
  Switches& switches = TheSwitches();
  // The panel stands before the main loop runs, while the song still loads:
  // a quit from there would close the windows the main loop has not opened
  // yet, and the loop would then wait for a user forever.
  if (switches.done || !velto::TheControlPanel().built || velto::RegularShutdown != velto::kShutdownRunning) return;
  switches.done = true;
  for (int i = 0; i < kSwitchPairs && !switches.failed; ++i) {
    switches.milliseconds.push_back(TimedSwitch("Light"));
    switches.milliseconds.push_back(TimedSwitch("Default"));
  }
  velto::QuitProgram(velto::kQuitNow);
}

void SetUpFolders(const fs::path& home) {
  fs::create_directories(home / "runtime");
  fs::create_directories(home / "config" / "Velto");
  fs::create_directories(home / "no-plugins");
  fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  for (const char* folder : {"Skins", "Data", "Projects"}) {
    fs::copy(fs::path(VELTO_APP_DIR) / folder, home / folder, fs::copy_options::recursive);
  }
  std::ofstream(home / "config" / "Velto" / "Velto.Set", std::ios::binary)
      << "RamUsage=16000\r\nLogFileSize=0\r\nShowLegal=0\r\nFirstUserSession=0\r\nDisableAudio=1\r\n"
         "GrafXFolder=Skins\\Default\r\n";
  ::setenv("VELTO_HOME", home.c_str(), 1);
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
  ::setenv("VST_PATH", (home / "no-plugins").c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

void BM_SkinSwitch(benchmark::State& state) {
  const fs::path home = fs::temp_directory_path() / ("velto-skinswitch-" + std::to_string(::getpid()));
  SetUpFolders(home);
  velto::InstallProgramSeams();
  velto::TheInputWatch().pumped = SwitchAfterPump;
  char name[] = "velto";
  std::string song = (home / "Projects" / "Startup.Vlt").string();
  char* argv[] = {name, song.data()};
  for (auto _ : state) {
    velto::ScriptAnswers({0, 0, 0});  // a notice about MIDI ports: its first answer
    velto::WinMain(2, argv);
  }
  const Switches& switches = TheSwitches();
  if (switches.milliseconds.empty() || switches.failed) {
    state.SkipWithError(switches.failed ? "a skin did not load" : "the main screen never stood");
  } else {
    const double slowest = *std::max_element(switches.milliseconds.begin(), switches.milliseconds.end());
    double sum = 0;
    for (const double ms : switches.milliseconds) sum += ms;
    state.counters["MeanSwitchMs"] = sum / static_cast<double>(switches.milliseconds.size());
    state.counters["SlowestSwitchMs"] = slowest;
    char verdict[120];
    std::snprintf(verdict, sizeof verdict, "slowest of %zu switches %s the %.0f ms goal",
                  switches.milliseconds.size(), slowest < kSwitchGoalMs ? "within" : "OVER", kSwitchGoalMs);
    state.SetLabel(verdict);
  }
  fs::remove_all(home);
}

BENCHMARK(BM_SkinSwitch)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
