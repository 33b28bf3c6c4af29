// A plug-in that crashes inside its processing takes the program down, but
// not the user's work, on a virtual X server of the test's own: the program
// runs in a process of its own with a song whose effect faults once the
// test asks it to; the user types a new tempo into the control panel and
// rests, as a user does, and the effect then crashes. The next start offers
// the auto-save back with the new tempo, and names the plug-in bad.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "PacedUser.h"
#include "PlugInSongs.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "gui/screen/Frame.h"
#include "kernel/messages/MessageBox.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "platform/system/CrashJournal.h"
#include "platform/system/PlugInLibrary.h"
#include "plugins/vst/PlugInDatabase.h"
#include "plugins/vst/VstHost.h"
#include "shell/panel/ControlPanel.h"
#include "support/FileText.h"
#include "support/WaitFor.h"
// Last: the X headers they bring define names the program uses.
#include "DialogLookup.h"
#include "XView.h"

namespace velto::plug_in_crash_x11 {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPlugIn = "TestLateFault";
constexpr const char* kTypedTempo = "133";
constexpr std::int32_t kTempoTyped = 133000;

fs::path AutoSave() { return test::AutoSaveFolder() / "Saved.Vlt"; }

// When the auto-save was last written; none while there is none.
std::optional<fs::file_time_type> AutoSaveWritten() {
  std::error_code none;
  const fs::file_time_type written = fs::last_write_time(AutoSave(), none);
  if (none) return std::nullopt;
  return written;
}

#if VELTO_HAVE_XTEST

enum Step { WaitForSong, TypeTempo, WaitForTempo, Rest, WaitForTheCrash, Quit, Done };

// Types the new tempo into the control panel once the song is on the
// screen, then rests (the effect hums on); once the program has kept the
// work, the effect is asked to crash.
class WorkingUser final : public test::PacedUser<Step> {
 public:
  explicit WorkingUser(const test::XView& hand) : PacedUser(WaitForSong, Quit, Done), hand_(hand) {}

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case WaitForSong: {
        const Project* project = CurrentProject();
        if (!test::MainScreenIsUp() || project == nullptr || !std::string(project->path).ends_with("Faulty.Vlt") ||
            Waited(now) < 500) {
          break;
        }
        Advance(TypeTempo, now);
        break;
      }
      case TypeTempo:
        if (!tempo_.Typed(hand_, now)) break;
        hand_.Key(XK_Return);
        Advance(WaitForTempo, now);
        break;
      case WaitForTempo:
        if (tempo_.EntryOpen() || CurrentProject()->tempo != kTempoTyped) break;
        keptBefore_ = AutoSaveWritten();
        Advance(Rest, now);
        break;
      case Rest:
        // Hands off the keys: the program keeps the work by itself.
        if (AutoSaveWritten() == keptBefore_) break;
        test::WriteFileText(fs::path(std::getenv("HOME")) / "FaultNow", "now");
        Advance(WaitForTheCrash, now);
        break;
      default: break;
    }
  }

  const test::XView& hand_;
  test::PanelEntryTyping tempo_{kPanelTempoText, kTypedTempo};
  std::optional<fs::file_time_type> keptBefore_;
};

#endif

enum NextStep { WaitForRecovery, NextQuit, NextDone };

// At the next start: answers "Recover from last Auto Save ?" with Yes (a
// scripted answer) and notes the tempo of the project it then shows (the
// song's own file has the tempo of a new song).
class ReturningUser final : public test::PacedUser<NextStep> {
 public:
  ReturningUser() : PacedUser(WaitForRecovery, NextQuit, NextDone) {}
  std::int32_t tempo = 0;

 private:
  void Act(std::uint32_t now) override {
    if (!test::MainScreenIsUp() || CurrentProject() == nullptr) return;
    tempo = CurrentProject()->tempo;
    Advance(NextQuit, now);
  }
};

class PlugInCrashOnX11 : public test::ProgramOnX11 {
 protected:
  void SetUp() override {
    ProgramOnX11::SetUp();
    if (HasFatalFailure()) return;
    if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
    // Audio on (SDL's dummy driver): the insert effects are rendered.
    test::WriteUserSettings("DisableAudio=0\r\nDisableMidi=1\r\nRealTimePriority=0\r\nAudioOutDriverType=1\r\n"
                            "AudioOutDeviceName=Default\r\nGrafXFolder=Skins\\Default\r\n");
    test::SongPlugInName() = kPlugIn;
    library_ = test::InstallTestPlugIn(kPlugIn);
  }
  void TearDown() override {
    // Nothing of the faulty plug-in stays for a later test in this process.
    std::error_code gone;
    fs::remove(library_, gone);
    ClearPlugInDatabase();
    ProgramOnX11::TearDown();
  }
  fs::path library_;
};

TEST_F(PlugInCrashOnX11, ACrashInsideAPlugInLosesNoMoreThanTheLastSecondsOfWork) {
#if VELTO_HAVE_XTEST
  const fs::path song = fs::path(std::getenv("HOME")) / "Songs" / "Faulty.Vlt";
  const std::string display = server_->Display();
  std::vector<std::uint8_t> answer;
  const platform::IsolatedRun run = platform::RunIsolated(
      [&]() -> std::vector<std::uint8_t> {
        // A busy machine must not turn the check into a "did not answer".
        SetProbeTimeout(test::kGenerousLimitMs);
        const test::XView hand(display);
        if (!hand.Open()) return {};
        WorkingUser user(hand);
        ScriptAnswers({0, 0, 0, 0});  // the scan's offer of the new plug-in: Yes
        test::WriteSongAtStart(song, test::WritePlugInSong);
        return {static_cast<std::uint8_t>(test::RunProgramLookedAt(user, song)), user.gaveUp};
      },
      2 * test::kGenerousLimitMs, 4, answer);
  ASSERT_NE(run, platform::IsolatedRun::TimedOut);
  ASSERT_NE(run, platform::IsolatedRun::Done) << "the user never saw the work kept (and quit), status "
                                               << (answer.empty() ? -1 : answer[0]);
  const platform::LastRun crashed = platform::ReadCrashJournal(test::AutoSaveFolder() / "Saved.Run");
  EXPECT_EQ(crashed.end, platform::LastRunEnd::Crashed);
  EXPECT_EQ(crashed.callingInto, library_.string());

  ReturningUser next;
  ScriptAnswers({0, 0, 0, 0});  // "Recover from last Auto Save ?" Yes, then OK to what follows
  EXPECT_EQ(test::RunProgramLookedAt(next, fs::path()), 0);
  EXPECT_FALSE(next.gaveUp) << next.screenWhenGivingUp;
  EXPECT_EQ(next.tempo, kTempoTyped) << "the tempo typed before the crash came back";
  test::ExpectMarkedBadInTheDatabase(library_);
#endif
}

}  // namespace
}  // namespace velto::plug_in_crash_x11
