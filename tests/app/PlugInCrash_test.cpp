// A plug-in that passes its check and then faults while the project plays
// takes the program down. The next start names it, marks it bad, and opens
// the project without it, instead of the same crash at every open. One that
// never returns from processing is reported while the program runs, and a
// stop signal still ends the program, the work kept.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PacedUser.h"
#include "PlugInSongs.h"
#include "ProgramRun.h"
#include "ProgramSettingsReset.h"
#include "app/ProgramSeams.h"
#include "gui/events/InputWatch.h"
#include "kernel/messages/MessageBox.h"
#include "model/objects/AudioPlugIn.h"
#include "model/objects/Project.h"
#include "platform/system/CrashJournal.h"
#include "platform/system/PlugInLibrary.h"
#include "plugins/vst/PlugInDatabase.h"
#include "plugins/vst/VstHost.h"
#include "shell/Modules.h"
#include "support/WaitFor.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

// The first run's probe may take up to the generous limit on a busy machine.
constexpr std::int32_t kRunLimitMs = 2 * test::kGenerousLimitMs;

// Waits for the song to open, then quits.
class OpeningUser final : public test::PacedUser<int> {
 public:
  enum { WaitForSong, Quit, Done };
  OpeningUser() : PacedUser(WaitForSong, Quit, Done) {}
  std::string shown;  // the last box when the song was open

 private:
  void Act(std::uint32_t now) override {
    const Project* project = CurrentProject();
    if (project == nullptr || !std::string(project->path).ends_with("Faulty.Vlt")) return;
    shown = LastShownBox().text;
    Advance(Quit, now);
  }
};

class PlugInCrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    test::CopyDefaultSkin(std::getenv("VELTO_HOME"));
    test::ResetProgramSettings();
    ResetModuleHooks();
    InstallProgramSeams();
    ClearScriptedAnswers();
    // Audio on (SDL's dummy driver): the insert effects are rendered.
    test::WriteUserSettings("DisableAudio=0\r\nDisableMidi=1\r\nRealTimePriority=0\r\nAudioOutDriverType=1\r\n"
                            "AudioOutDeviceName=Default\r\n");
    Song() = fs::path(std::getenv("HOME")) / "Faulty.Vlt";
  }
  // The test plug-in `name` in the user's plug-in folder, for the song.
  static void UsePlugIn(const char* name) {
    test::SongPlugInName() = name;
    Library() = test::InstallTestPlugIn(name);
  }
  void TearDown() override {
    // Nothing of the faulty plug-in stays for a later test in this process.
    std::error_code gone;
    fs::remove(Library(), gone);
    ClearPlugInDatabase();
    ClearScriptedAnswers();
    ResetProgramSeams();
    test::ResetProgramSettings();
    ::unsetenv("SDL_VIDEODRIVER");
  }
  static fs::path& Song() {
    static fs::path path;
    return path;
  }
  // The first instance's journal, beside its auto-save file.
  static fs::path Journal() { return test::AutoSaveFolder() / "Saved.Run"; }
  static fs::path& Library() {
    static fs::path path;
    return path;
  }
  // The song, written while the program starts: the plug-in in the first
  // insert slot of the first Channels strip.
  static void WriteSongAtStart() { test::WriteSongAtStart(Song(), test::WritePlugInSong); }
};

TEST_F(PlugInCrashTest, TheNextStartMarksThePlugInBadAndOpensTheProjectWithoutIt) {
  UsePlugIn("TestFault");
  // The first run, in a process of its own: the scan offers the new plug-in
  // ("Yes"), the song is written with it and opened, and the first block
  // rendered through the slot faults.
  std::vector<std::uint8_t> answer;
  const platform::IsolatedRun first = platform::RunIsolated(
      []() -> std::vector<std::uint8_t> {
        // A busy machine must not turn the check into a "did not answer".
        SetProbeTimeout(test::kGenerousLimitMs);
        ScriptAnswers({0, 0, 0, 0});
        WriteSongAtStart();
        return {static_cast<std::uint8_t>(test::RunProgramWith(Song()))};
      },
      kRunLimitMs, 4, answer);
  ASSERT_TRUE(fs::exists(Song())) << "the first run wrote the song";
  ASSERT_NE(first, platform::IsolatedRun::Done) << "the plug-in faulted";
  ASSERT_NE(first, platform::IsolatedRun::TimedOut);
  const platform::LastRun crashed = platform::ReadCrashJournal(Journal());
  EXPECT_EQ(crashed.end, platform::LastRunEnd::Crashed);
  EXPECT_EQ(crashed.callingInto, Library().string());

  // The second run, here: the user is told, the project opens without the
  // plug-in (which says so), and the user quits.
  static OpeningUser* user = nullptr;
  OpeningUser opening;
  user = &opening;
  // After the program's own pump, the user's look.
  TheInputWatch().pumped = [] {
    if (user != nullptr) user->Look();
  };
  ScriptAnswers({0, 0, 0, 0});
  EXPECT_EQ(test::RunProgramWith(Song()), 0);
  TheInputWatch().pumped = nullptr;
  opening.RunEnded();
  user = nullptr;
  EXPECT_FALSE(opening.gaveUp) << opening.screenWhenGivingUp;
  EXPECT_EQ(opening.step, OpeningUser::Done) << "the project opened";
  EXPECT_NE(opening.shown.find("Couldn't install VST PlugIn 'TestFault'"), std::string::npos)
      << "the project opened without the plug-in: " << opening.shown;

  test::ExpectMarkedBadInTheDatabase(Library());
  EXPECT_FALSE(fs::exists(Journal())) << "the second run ended regularly";
}

// The moment the program's user sent the stop signal, on the monotonic
// clock every process reads alike, written by the run's process.
fs::path SignalledAtFile() { return fs::path(std::getenv("HOME")) / "Signalled.At"; }

// Once the program has reported the plug-in (it marks the entry bad on the
// disk before it says so), the user asks the program to end.
void SignalOnceReported(fs::path library) {
  if (!test::WaitFor([&] { return test::MarkedBadOnDisk(library); })) return;
  const auto at = std::chrono::steady_clock::now().time_since_epoch().count();
  test::WriteFileText(SignalledAtFile(), std::to_string(at));
  ::kill(::getpid(), SIGTERM);
}

TEST_F(PlugInCrashTest, APlugInThatNeverReturnsIsReportedAndAStopSignalStillEndsTheProgram) {
  UsePlugIn("TestStall");
  std::error_code none;
  fs::remove(SignalledAtFile(), none);
  std::vector<std::uint8_t> answer;
  const platform::IsolatedRun run = platform::RunIsolated(
      []() -> std::vector<std::uint8_t> {
        SetProbeTimeout(test::kGenerousLimitMs);
        ScriptAnswers({0, 0, 0, 0, 0});  // the scan's offer, then the report
        WriteSongAtStart();
        std::thread(SignalOnceReported, Library()).detach();  // the process ends without it
        test::RunProgramWith(Song());
        return {};  // not reached: the program ends its process
      },
      kRunLimitMs, 4, answer);
  const auto ended = std::chrono::steady_clock::now().time_since_epoch().count();
  ASSERT_NE(run, platform::IsolatedRun::TimedOut) << "the program never ended";
  ASSERT_TRUE(fs::exists(SignalledAtFile())) << "the hang was reported";
  const auto signalled = std::stoll(test::ReadFileText(SignalledAtFile()));
  EXPECT_LT(std::chrono::steady_clock::duration(ended - signalled), std::chrono::seconds(15))
      << "the end waited for the plug-in";
  test::ExpectMarkedBadInTheDatabase(Library());
  // The work is in the auto-save, and the journal left says the run did not
  // end regularly: the next start offers it.
  EXPECT_TRUE(fs::exists(Journal().replace_extension("Vlt")));
  EXPECT_EQ(platform::ReadCrashJournal(Journal()).end, platform::LastRunEnd::Killed);
}

}  // namespace
}  // namespace velto
