// MixDown as a user meets it, on a virtual X server of the test's own: the
// program starts with the demo song, the user opens "Mixdown To File" from
// the control panel's Tools menu, confirms the proposed range with Return,
// types a file name into the destination dialog and waits for the file;
// once as WAVE, once as AIFF. sox reads both files back: they hold the
// same samples, as many as the locator range lasts, and they are not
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
#include <string>
#include <vector>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "SoxFiles.h"
#include "controls/choosers/Chooser.h"
#include "controls/filechooser/FileChooser.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/widgets/ProgressBar.h"
#include "gui/screen/Frame.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "realtime/EngineDoor.h"
#include "shell/UserFuncMenus.h"
#include "shell/panel/ControlPanel.h"
#include "sound/mixdown/MixDown.h"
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

enum Step { ChooseMixdown, WaitForDialog, WaitForChooser, WaitForFile, WaitForRender, Stopped, Quit, Done };

// What the user does once the render runs: waits for the file, or, with a
// range of some hundred bars, sends the program a stop signal once the
// progress box is up.
enum class WhileRendering { WaitForTheFile, Signal };

// Bars of the range the signalling user sets: a render of minutes.
constexpr Ticks kLongRangeBars = 1000;

class MixUser final : public test::PacedUser<Step> {
 public:
  MixUser(const Hand& hand, fs::path folder, WhileRendering rendering = WhileRendering::WaitForTheFile)
      : PacedUser(ChooseMixdown, Quit, Done), hand_(hand), folder_(std::move(folder)), rendering_(rendering) {}
  std::vector<std::string> names{"mix.wav", "mix.aif"};
  std::size_t made = 0;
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
        if (rendering_ == WhileRendering::Signal && !LengthenedTheRange()) break;
        if (Walked(way_.Go(hand_, now), now)) Advance(WaitForDialog, now);
        break;
      case WaitForDialog: {
        auto* dialog = dynamic_cast<FramedUpdate*>(test::DialogTitled("Mixdown To File"));
        if (dialog == nullptr || Waited(now) < 300) break;
        dialogTitle = dialog->frameTitle.data();
        if (made == 0) test::SavePictureOfScreen(hand_, "MixDown-Dialog");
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
        if (chooser == nullptr || Waited(now) < 300) break;
        test::SavePictureOfScreen(hand_, "MixDown-Destination-" + std::to_string(made));
        TypeName(names[made]);
        hand_.Key(XK_Return);
        Advance(rendering_ == WhileRendering::Signal ? WaitForRender : WaitForFile, now);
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
      case WaitForFile:
        // The file takes its name only once it is whole and closed.
        if (Found(names[made]).empty() || Waited(now) < 500) break;
        ++made;
        way_ = test::WayToToolsCommand(kMixdownCode);  // the next file the same way
        Advance(made < names.size() ? ChooseMixdown : Quit, now);
        break;
      default: break;
    }
  }
  // The right locator far behind the left one, as a user drags it, once
  // the song is on the screen; true once done.
  bool LengthenedTheRange() {
    Composition* song = CurrentComposition();
    if (!test::MainScreenIsUp() || song == nullptr) return false;
    song->rightLocator = song->leftLocator + kLongRangeBars * song->beatsPerBar * kTicksPerBeat;
    return true;
  }
  // Over what the field proposes.
  void TypeName(const std::string& name) const {
    hand_.Control(true);
    hand_.Key(XK_a);
    hand_.Control(false);
    for (const char c : name) hand_.Key(c == '.' ? XK_period : static_cast<unsigned long>(c));
  }

 public:
  // The file the program made of a typed name (its extension as the program writes it).
  fs::path Found(const std::string& typed) const {
    const std::string stem = typed.substr(0, typed.find('.'));
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      if (name.size() == typed.size() && name.rfind(stem + ".", 0) == 0 &&
          strcasecmp(name.c_str(), typed.c_str()) == 0) {
        return entry.path();
      }
    }
    return {};
  }

 private:
  const Hand& hand_;
  test::WayToToolsCommand way_{kMixdownCode};
  fs::path folder_;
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
  const fs::path demo = DemoWithAudio();
  MixUser user(hand, home.parent_path());  // the destination dialog opens in the program folder
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramLookedAt(user, demo), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
  EXPECT_EQ(user.step, Done);
  EXPECT_EQ(user.dialogTitle, "Mixdown To File");
  const fs::path wave = user.Found("mix.wav");
  const fs::path aiff = user.Found("mix.aif");
  ASSERT_FALSE(wave.empty()) << "no WAVE file was made";
  ASSERT_FALSE(aiff.empty()) << "no AIFF file was made beside " << wave;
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
  MixUser user(hand, home.parent_path(), WhileRendering::Signal);
  user.names = {"stopped.wav"};
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  const int status = test::RunProgramLookedAt(user, demo);
  const Clock::time_point ended = Clock::now();
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << "; " << user.screenWhenGivingUp;
  ASSERT_TRUE(user.signalled) << "the render ran";
  EXPECT_LT(ended - user.signalledAt, std::chrono::seconds(8)) << "the program ended soon after the signal";
  EXPECT_EQ(status, 128 + SIGTERM);
  EXPECT_TRUE(user.Found("stopped.wav").empty()) << "the file cut short was kept";
  for (const auto& entry : fs::recursive_directory_iterator(home.parent_path())) {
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
