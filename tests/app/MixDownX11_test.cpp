// MixDown as a user meets it, on a virtual X server of the test's own: the
// program starts with the demo song, the user opens "Mixdown To File" from
// the control panel's Tools menu, confirms the proposed range with Return,
// and the destination dialog opens in the user's Music folder; a double
// click opens its "Mixes" folder and the name typed then becomes the file's;
// the user waits for the file. Once as WAVE, once as AIFF, the second time
// in the folder the first file went to. sox reads both files back: they
// hold the same samples, as many as the locator range lasts, and they are
// not silent. Pictures of the screen go to the build's pictures folder.
#include <gtest/gtest.h>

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

enum Step { ChooseMixdown, WaitForDialog, WaitForChooser, WaitForFolder, WaitForName, WaitForFile, Quit, Done };

class MixUser final : public test::PacedUser<Step> {
 public:
  MixUser(const Hand& hand, fs::path folder) : PacedUser(ChooseMixdown, Quit, Done), hand_(hand), folder_(std::move(folder)) {}
  std::vector<std::string> names{"mix.wav", "mix.aif"};
  std::vector<std::string> openedIn;  // the folder the destination dialog showed first, each time
  std::size_t made = 0;
  std::string dialogTitle;
  Ticks rangeEnd = 0;
  double rate = 0.0;
  std::int32_t tempo = 0;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case ChooseMixdown:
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
        if (chooser == nullptr || !Settled(chooser->fileList.rowHeight > 0) || Waited(now) < 300) break;
        if (openedIn.size() == made) {
          openedIn.push_back(chooser->folder.data());
          test::SavePictureOfScreen(hand_, "MixDown-Destination-" + std::to_string(made));
        }
        if (made == 0) {
          // Into "Mixes" with a double click; the name is typed right after.
          const std::int32_t row = test::ListRowWithText(chooser->fileList, "Mixes");
          if (row < 0) break;  // not in the Music folder: the user gives up
          test::ClickListRow(hand_, chooser->fileList, row - chooser->fileList.firstRow);
          test::ClickListRow(hand_, chooser->fileList, row - chooser->fileList.firstRow);
          Advance(WaitForFolder, now);
          break;
        }
        TypeName(names[made], true);
        hand_.Key(XK_Return);
        Advance(WaitForFile, now);
        break;
      }
      case WaitForFolder: {
        auto* chooser = dynamic_cast<FileChooser*>(AsFrame(TopLevelList));
        if (chooser == nullptr || !Settled(std::string(chooser->folder.data()).ends_with("\\Mixes"))) break;
        TypeName(names[made], false);
        Advance(WaitForName, now);
        break;
      }
      case WaitForName: {
        auto* chooser = dynamic_cast<FileChooser*>(AsFrame(TopLevelList));
        if (chooser == nullptr || !Settled(std::string(chooser->fileName.data()).starts_with(names[made]))) break;
        test::SavePictureOfScreen(hand_, "MixDown-Destination-Typed");
        hand_.Key(XK_Return);
        Advance(WaitForFile, now);
        break;
      }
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
  // Over what the field proposes where `over`, else as it comes.
  void TypeName(const std::string& name, bool over) const {
    if (over) {
      hand_.Control(true);
      hand_.Key(XK_a);
      hand_.Control(false);
    }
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
};

#endif

class MixDownOnX11 : public test::HandOnX11 {};

TEST_F(MixDownOnX11, TheDemoSongIsMixedDownFromTheToolsMenuIntoWaveAndAiffFilesThatSoxReadsAlike) {
#if VELTO_HAVE_XTEST
  const Hand& hand = TheHand();
  if (!test::HaveSox()) GTEST_SKIP() << "sox is not installed (./setup installs it)";

  const fs::path home = std::getenv("HOME");
  const fs::path mixes = home / "Music" / "Mixes";
  fs::create_directories(mixes);
  const fs::path songs = home / "Songs";
  fs::create_directories(songs);
  const fs::path demo = songs / "Startup.Vlt";
  fs::copy_file(fs::path(VELTO_APP_DIR) / "Projects" / "Startup.Vlt", demo, fs::copy_options::overwrite_existing);
  // Audio on (SDL's dummy driver): MixDown renders without the device.
  test::WriteUserSettings(
      "DisableAudio=0\r\nDisableMidi=1\r\nRealTimePriority=0\r\nAudioOutDriverType=1\r\nAudioOutDeviceName=Default\r\n"
      "GrafXFolder=Skins\\Default\r\n");
  MixUser user(hand, home.parent_path());  // the program folder and the home folder
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramLookedAt(user, demo), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
  EXPECT_EQ(user.step, Done);
  EXPECT_EQ(user.dialogTitle, "Mixdown To File");
  const std::vector<std::string> openedIn{test::ProgramPathOf(home / "Music"), test::ProgramPathOf(mixes)};
  EXPECT_EQ(user.openedIn, openedIn) << "first in the user's Music folder, then where the last mix went";
  const fs::path wave = user.Found("mix.wav");
  const fs::path aiff = user.Found("mix.aif");
  ASSERT_FALSE(wave.empty()) << "no WAVE file was made";
  ASSERT_FALSE(aiff.empty()) << "no AIFF file was made beside " << wave;
  EXPECT_EQ(wave.parent_path(), mixes) << "the name typed after the double click named the file in that folder";
  EXPECT_EQ(aiff.parent_path(), mixes);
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

}  // namespace
}  // namespace velto::mixdown_x11
