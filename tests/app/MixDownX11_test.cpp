// MixDown as a user meets it, on a virtual X server of the test's own: the
// program starts with the demo song, the user opens "Mixdown To File" from
// the control panel's Tools menu, confirms the proposed range with Return,
// and the destination dialog opens in the user's Music folder; a double
// click opens its "Mixes" folder and the name typed then becomes the file's;
// later rounds start where the last file went. The user types a file name
// and waits for the file, which bears the name as typed: a WAVE file, the
// same name again (the
// program asks before it overwrites it), an AIFF file, and one into a
// folder that takes no more bytes (a file size limit), which the program
// refuses with the reason. sox reads the WAVE and AIFF files back: they hold
// the same samples, as many as the locator range lasts, and they are not
// silent. A stop signal while a long render runs (a logout) stops it: no
// file is left, the work goes to the auto-save and the program ends soon.
// Pictures of the screen go to the build's pictures folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "SoxFiles.h"
#include "controls/dialogs/MessageQuestion.h"
#include "controls/choosers/Chooser.h"
#include "controls/filechooser/FileChooser.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/widgets/ProgressBar.h"
#include "gui/screen/Frame.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "realtime/door/SoundState.h"
#include "shell/UserFuncMenus.h"
#include "shell/panel/ControlPanel.h"
#include "sound/mixdown/MixDown.h"
#include "support/FileSizeLimit.h"
#include "support/FileText.h"
// Last: the X headers it brings define names the program uses.
#include "DialogLookup.h"
#include "XView.h"
#include "HandOnX11.h"
#include "ToolsMenuWalk.h"

namespace velto::mixdown_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

using Hand = test::XView;

using Clock = std::chrono::steady_clock;

enum Step {
  ChooseMixdown, WaitForDialog, WaitForChooser, WaitForFolder, WaitForName, AnswerOverwrite, WaitForFile,
  WaitForRefusal, WaitForRender, Stopped, Quit, Done
};

// What the user does once the render runs: waits for the file, or, with a
// range of some hundred bars, sends the program a stop signal once the
// progress box is up.
enum class WhileRendering { WaitForTheFile, Signal };

// Bars of the range the signalling user sets: a render of minutes.
constexpr Ticks kLongRangeBars = 1000;

// A file the user mixes down to, and what the program is to do with it.
struct Round {
  std::string typed;
  enum Outcome { kMade, kAskedAndReplaced, kRefused } outcome;
};

// The file of that name anywhere below `folder`, as written; empty when none.
fs::path FileNamed(const fs::path& folder, const std::string& name) {
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().filename() == name) return entry.path();
  }
  return {};
}

// The question box in front when its first line ends with `text`, else null.
MessageQuestion* QuestionEndingWith(const std::string& text) {
  auto* box = dynamic_cast<MessageQuestion*>(AsFrame(TopLevelList));
  if (box == nullptr || box->lineCount < 1) return nullptr;
  const std::string line = box->Line(0);
  return line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0 ? box : nullptr;
}

class MixUser final : public test::PacedUser<Step> {
 public:
  MixUser(const Hand& hand, fs::path folder, WhileRendering rendering = WhileRendering::WaitForTheFile)
      : PacedUser(ChooseMixdown, Quit, Done), hand_(hand), folder_(std::move(folder)), rendering_(rendering) {}
  std::vector<Round> rounds{{"mix.wav", Round::kMade},
                            {"mix.wav", Round::kAskedAndReplaced},
                            {"mix.aif", Round::kMade},
                            {"full.wav", Round::kRefused}};
  std::size_t done = 0;
  std::vector<std::string> openedIn;  // the folder the destination dialog showed first, each time
  bool askedToOverwrite = false;
  std::string refusal;
  std::string dialogTitle;
  Ticks rangeEnd = 0;
  double rate = 0.0;
  std::int32_t tempo = 0;
  bool signalled = false;
  Clock::time_point signalledAt{};

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case ChooseMixdown:
        // Answers queued for notices at the start answer nothing of MixDown.
        ClearScriptedAnswers();
        if (rendering_ == WhileRendering::Signal && !LengthenedTheRange()) break;
        if (Walked(way_.Go(hand_, now), now)) Advance(WaitForDialog, now);
        break;
      case WaitForDialog: {
        auto* dialog = dynamic_cast<FramedUpdate*>(test::DialogTitled("Mixdown To File"));
        if (dialog == nullptr || Waited(now) < 300) break;
        dialogTitle = dialog->frameTitle.data();
        if (done == 0) test::SavePictureOfScreen(hand_, "MixDown-Dialog");
        const Composition* song = CurrentComposition();
        rangeEnd = song != nullptr ? song->rightLocator : 0;
        tempo = CurrentProject()->tempo;
        rate = EngineSampleRate();
        hand_.Key(XK_Return);
        Advance(WaitForChooser, now);
        break;
      }
      case WaitForChooser: {
        auto* chooser = dynamic_cast<FileChooser*>(AsFrame(TopLevelList));
        if (chooser == nullptr || !Settled(chooser->fileList.rowHeight > 0) || Waited(now) < 300) break;
        if (openedIn.size() == done) {
          openedIn.push_back(chooser->folder.data());
          test::SavePictureOfScreen(hand_, "MixDown-Destination-" + std::to_string(done));
        }
        if (done == 0 && rendering_ == WhileRendering::WaitForTheFile) {
          // Into "Mixes" with a double click; the name is typed right after.
          const std::int32_t row = test::ListRowWithText(chooser->fileList, "Mixes");
          if (row < 0) break;  // not in the Music folder: the user gives up
          test::ClickListRow(hand_, chooser->fileList, row - chooser->fileList.firstRow);
          test::ClickListRow(hand_, chooser->fileList, row - chooser->fileList.firstRow);
          Advance(WaitForFolder, now);
          break;
        }
        TypeName(rounds[done].typed, true);
        Confirm(now);
        break;
      }
      case WaitForFolder: {
        auto* chooser = dynamic_cast<FileChooser*>(AsFrame(TopLevelList));
        if (chooser == nullptr || !Settled(std::string(chooser->folder.data()).ends_with("\\Mixes"))) break;
        TypeName(rounds[done].typed, false);
        Advance(WaitForName, now);
        break;
      }
      case WaitForName: {
        auto* chooser = dynamic_cast<FileChooser*>(AsFrame(TopLevelList));
        if (chooser == nullptr || !Settled(std::string(chooser->fileName.data()).starts_with(rounds[done].typed))) break;
        test::SavePictureOfScreen(hand_, "MixDown-Destination-Typed");
        Confirm(now);
        break;
      }
      case WaitForRender:
        // The box a moment on the screen, as a user sees it before the logout.
        if (!TheProgressFrame().IsShown()) break;
        if (progressSeenAt_ == 0) progressSeenAt_ = now;
        if (now - progressSeenAt_ < 300) break;
        test::SavePictureOfScreen(hand_, "MixDown-Progress");
        signalledAt = Clock::now();
        signalled = true;
        ::kill(::getpid(), SIGTERM);
        Advance(Stopped, now);
        break;
      case AnswerOverwrite: {
        MessageQuestion* box = QuestionEndingWith(rounds[done].typed + " already exists => Overwrite ?");
        if (box == nullptr || Waited(now) < 300) break;
        askedToOverwrite = true;
        test::SavePictureOfScreen(hand_, "MixDown-Overwrite");
        test::ClickCentre(hand_, box->buttons[0]);  // Yes
        Advance(WaitForFile, now);
        break;
      }
      case WaitForFile: {
        // The file takes its name only once it is whole and closed.
        const fs::path made = FileNamed(folder_, rounds[done].typed);
        if (made.empty() || fs::last_write_time(made) == writtenBefore_ || Waited(now) < 500) break;
        NextRound(now);
        break;
      }
      case WaitForRefusal: {
        MessageQuestion* box = QuestionEndingWith("(File too large)");
        if (box == nullptr || Waited(now) < 300) break;
        full_.reset();
        refusal = box->Line(0);
        test::SavePictureOfScreen(hand_, "MixDown-Refused");
        test::ClickCentre(hand_, box->buttons[0]);  // OK
        NextRound(now);
        break;
      }
      default: break;
    }
  }
  // The name is in the field: Return, and on to what the round is to meet.
  void Confirm(std::uint32_t now) {
    const Round& round = rounds[done];
    const fs::path before = FileNamed(folder_, round.typed);
    writtenBefore_ = before.empty() ? fs::file_time_type{} : fs::last_write_time(before);
    if (round.outcome == Round::kRefused) full_ = std::make_unique<test::FileSizeLimit>(0);
    hand_.Key(XK_Return);
    Advance(rendering_ == WhileRendering::Signal              ? WaitForRender
            : round.outcome == Round::kAskedAndReplaced ? AnswerOverwrite
            : round.outcome == Round::kRefused          ? WaitForRefusal
                                                        : WaitForFile,
            now);
  }
  void NextRound(std::uint32_t now) {
    ++done;
    way_ = test::WayToToolsCommand(kMixdownCode);  // the next file the same way
    Advance(done < rounds.size() ? ChooseMixdown : Quit, now);
  }
  // The right locator far behind the left one, as a user drags it, once
  // the song is on the screen; true once done.
  bool LengthenedTheRange() {
    Composition* song = CurrentComposition();
    if (!test::MainScreenIsUp() || song == nullptr) return false;
    song->rightLocator = song->leftLocator + kLongRangeBars * song->beatsPerBar * kTicksPerBeat;
    return true;
  }
  // Over what the field proposes where `over`, else as it comes.
  void TypeName(const std::string& name, bool over) const {
    if (over) {
      hand_.Control(true);
      hand_.Key(XK_a);
      hand_.Control(false);
    }
    for (const char c : name) hand_.Key(c == '.' ? XK_period : static_cast<unsigned long>(c));
  }
  // The dialogs of a refused round are closed: the limit goes with the user.
  bool ReadyToQuit() const override { return full_ == nullptr; }

  const Hand& hand_;
  test::WayToToolsCommand way_{kMixdownCode};
  fs::path folder_;
  fs::file_time_type writtenBefore_{};
  std::unique_ptr<test::FileSizeLimit> full_;
  WhileRendering rendering_;
  std::uint32_t progressSeenAt_ = 0;
};

#endif

class MixDownOnX11 : public test::HandOnX11 {
 protected:
  // The demo song in the user's songs folder, and settings with audio on
  // (SDL's dummy driver): MixDown renders without the device.
  static fs::path DemoWithAudio() {
    const fs::path songs = fs::path(std::getenv("HOME")) / "Songs";
    fs::create_directories(songs);
    const fs::path demo = songs / "Startup.Vlt";
    fs::copy_file(fs::path(VELTO_APP_DIR) / "Projects" / "Startup.Vlt", demo, fs::copy_options::overwrite_existing);
    test::WriteUserSettings(
        "DisableAudio=0\r\nDisableMidi=1\r\nRealTimePriority=0\r\nAudioOutDriverType=1\r\nAudioOutDeviceName=Default\r\n"
        "GrafXFolder=Skins\\Default\r\n");
    return demo;
  }
};

TEST_F(MixDownOnX11, TheDemoSongIsMixedDownFromTheToolsMenuIntoWaveAndAiffFilesThatSoxReadsAlike) {
#if VELTO_HAVE_XTEST
  const Hand& hand = TheHand();
  if (!test::HaveSox()) GTEST_SKIP() << "sox is not installed (./setup installs it)";

  const fs::path home = std::getenv("HOME");
  const fs::path mixes = home / "Music" / "Mixes";
  fs::create_directories(mixes);
  const fs::path demo = DemoWithAudio();
  const fs::path folder = home.parent_path();  // the program folder and the home folder
  MixUser user(hand, folder);
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramLookedAt(user, demo), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << "; " << user.screenWhenGivingUp;
  EXPECT_EQ(user.step, Done);
  EXPECT_EQ(user.dialogTitle, "Mixdown To File");
  ASSERT_GE(user.openedIn.size(), 2u);
  EXPECT_EQ(user.openedIn[0], test::ProgramPathOf(home / "Music")) << "first in the user's Music folder";
  EXPECT_EQ(user.openedIn[1], test::ProgramPathOf(mixes)) << "then where the last mix went";
  EXPECT_TRUE(user.askedToOverwrite);
  EXPECT_EQ(user.refusal, "Couldn't create full.wav (File too large)");
  const fs::path wave = FileNamed(folder, "mix.wav");
  const fs::path aiff = FileNamed(folder, "mix.aif");
  ASSERT_FALSE(wave.empty()) << "no WAVE file was made under the name typed";
  ASSERT_FALSE(aiff.empty()) << "no AIFF file was made beside " << wave;
  EXPECT_EQ(wave.parent_path(), mixes) << "the name typed after the double click named the file in that folder";
  EXPECT_EQ(aiff.parent_path(), mixes);
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path() == wave) continue;
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find("full.wav"), std::string::npos) << entry.path() << ": the refused file or its leftover";
    EXPECT_NE(strcasecmp(name.c_str(), "mix.wav"), 0) << entry.path() << ": another name of the WAVE file";
  }
  EXPECT_EQ(test::SoxInfo(wave, "-t"), "wav");
  EXPECT_EQ(test::SoxInfo(aiff, "-t"), "aiff");
  EXPECT_EQ(test::SoxInfo(wave, "-c"), "2");
  EXPECT_EQ(test::SoxInfo(wave, "-r"), std::to_string(static_cast<int>(user.rate)));
  const std::vector<std::int16_t> fromWave = test::SoxSamples(wave, home / "wave.raw");
  const std::vector<std::int16_t> fromAiff = test::SoxSamples(aiff, home / "aiff.raw");
  ASSERT_FALSE(fromWave.empty());
  EXPECT_TRUE(fromWave == fromAiff) << "both formats hold the same samples";
  // The file ends on the sample where the right locator begins.
  const double framesPerTick = user.rate * 60000.0 / (static_cast<double>(user.tempo) * 960.0);
  const double expected = std::ceil(user.rangeEnd * framesPerTick);
  EXPECT_NEAR(static_cast<double>(fromWave.size() / 2), expected, 1.0);
  double squares = 0.0;
  for (const std::int16_t s : fromWave) squares += static_cast<double>(s) * s;
  EXPECT_GT(std::sqrt(squares / static_cast<double>(fromWave.size())), 100.0) << "the song is heard in the file";
#endif
}

// A logout sends SIGTERM and, moments later, SIGKILL: the render must not
// hold the program up, nor leave a file cut short in the user's folder.
TEST_F(MixDownOnX11, AStopSignalDuringTheRenderStopsItKeepsTheWorkAndEndsTheProgram) {
#if VELTO_HAVE_XTEST
  const Hand& hand = TheHand();
  const fs::path home = std::getenv("HOME");
  const fs::path demo = DemoWithAudio();
  const fs::path folder = home.parent_path();
  MixUser user(hand, folder, WhileRendering::Signal);
  user.rounds = {{"stopped.wav", Round::kMade}};
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  const int status = test::RunProgramLookedAt(user, demo);
  const Clock::time_point ended = Clock::now();
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << "; " << user.screenWhenGivingUp;
  ASSERT_TRUE(user.signalled) << "the render ran";
  EXPECT_LT(ended - user.signalledAt, std::chrono::seconds(8)) << "the program ended soon after the signal";
  EXPECT_EQ(status, 128 + SIGTERM);
  EXPECT_TRUE(FileNamed(folder, "stopped.wav").empty()) << "the file cut short was kept";
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    EXPECT_EQ(entry.path().filename().string().find(".saving"), std::string::npos) << entry.path();
  }
  // The work (the range the user set) is in the auto-save the next start offers.
  const fs::path autoSave = fs::path(std::getenv("XDG_DATA_HOME")) / "Velto" / "Projects" / "Saved.Vlt";
  ASSERT_TRUE(fs::exists(autoSave));
  EXPECT_EQ(test::ReadFileText(autoSave).substr(0, 8), "VLT!SONG");
#endif
}

}  // namespace
}  // namespace velto::mixdown_x11
