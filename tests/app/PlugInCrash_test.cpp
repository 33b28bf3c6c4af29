// A plug-in that passes its check and then faults while the project plays
// takes the program down. The next start names it, marks it bad, and opens
// the project without it, instead of the same crash at every open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PacedUser.h"
#include "ProgramRun.h"
#include "ProgramSettingsReset.h"
#include "app/ProgramSeams.h"
#include "gui/InputSeams.h"
#include "kernel/messages/MessageBox.h"
#include "model/AudioPlugIn.h"
#include "model/Project.h"
#include "platform/CrashJournal.h"
#include "platform/PlugInLibrary.h"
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
    Library() = fs::path(std::getenv("VST_PATH")) / "TestFault.so";
    fs::create_directories(Library().parent_path());
    fs::copy_file(fs::path(VELTO_TEST_PLUGIN_DIR) / "TestFault.so", Library(), fs::copy_options::overwrite_existing);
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
  static fs::path Journal() { return fs::path(std::getenv("XDG_DATA_HOME")) / "Velto" / "Projects" / "Saved.Run"; }
  static fs::path& Library() {
    static fs::path path;
    return path;
  }
  // The song, written while the program starts: the faulty plug-in in the
  // first insert slot of the first Channels strip.
  static Outcome WriteSong(FourCC phase) {
    if (phase != kPhaseHot) return Outcome::Done;
    NewProject(kSongComposition);
    Project* project = CurrentProject();
    const bool made = SetMixerSlotPlugin(project, kChannelsSection, 0, 0, kVstEffectType, "TestFault") != nullptr &&
                      Succeeded(SaveProject(test::ProgramPathOf(Song()).c_str()));
    DeleteProject(project);
    SetCurrentProjectPointer(nullptr);
    SetLastProjectFile(nullptr);
    return OutcomeOf(made);
  }
};

TEST_F(PlugInCrashTest, TheNextStartMarksThePlugInBadAndOpensTheProjectWithoutIt) {
  // The first run, in a process of its own: the scan offers the new plug-in
  // ("Yes"), the song is written with it and opened, and the first block
  // rendered through the slot faults.
  std::vector<std::uint8_t> answer;
  const platform::IsolatedRun first = platform::RunIsolated(
      []() -> std::vector<std::uint8_t> {
        // A busy machine must not turn the check into a "did not answer".
        SetProbeTimeout(test::kGenerousLimitMs);
        ScriptAnswers({0, 0, 0, 0});
        SetModuleHooks(MakeCode("WLAB"), WriteSong, nullptr);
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
  // The program's own pump (wired by the fixture), then the user's look.
  static void (*pump)() = nullptr;
  pump = TheInputSeams().pumpMessages;
  TheInputSeams().pumpMessages = [] {
    pump();
    if (user != nullptr) user->Look();
  };
  ScriptAnswers({0, 0, 0, 0});
  EXPECT_EQ(test::RunProgramWith(Song()), 0);
  TheInputSeams().pumpMessages = pump;
  opening.RunEnded();
  user = nullptr;
  EXPECT_FALSE(opening.gaveUp) << opening.screenWhenGivingUp;
  EXPECT_EQ(opening.step, OpeningUser::Done) << "the project opened";
  EXPECT_NE(opening.shown.find("Couldn't install VST PlugIn 'TestFault'"), std::string::npos)
      << "the project opened without the plug-in: " << opening.shown;

  // The database as the program left it: the entry marked bad.
  const std::string database = test::ReadFileText(test::UserSettingsFolder() / "Plugins.Set");
  const std::size_t entry = database.find("pluginfile=" + Library().string());
  ASSERT_NE(entry, std::string::npos) << database;
  const std::string fields = database.substr(entry, database.find("pluginfile=", entry + 1) - entry);
  EXPECT_NE(fields.find("enabled=0"), std::string::npos) << fields;
  EXPECT_NE(fields.find("type=" + std::to_string(static_cast<std::int32_t>(kBadPlugInType))), std::string::npos) << fields;
  EXPECT_FALSE(fs::exists(Journal())) << "the second run ended regularly";
}

}  // namespace
}  // namespace velto
