// The Audio Mixing Desk as a user meets it, on a virtual X server of the
// test's own: the program starts with the demo song, the user clicks the
// Sound Frame's mixing desk button, clicks the first Channels strip's first
// insert slot and picks the built-in reverb from the list; then mutes one
// narrow strip, solos the hot strip, makes another strip the hot one with a
// click and walks to its neighbour with the arrow key. Pictures of the
// screen go to the build's pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/choosers/Chooser.h"
#include "model/AudioPlugIn.h"
#include "model/CurrentObjects.h"
#include "model/Project.h"
#include "plugins/EffectCatalogue.h"
#include "shell/frames/MainFrames.h"
#include "shell/frames/MainWindowParts.h"
#include "shell/panel/ControlPanel.h"
#include "sound/mixer/MixingDesk.h"
// Last: the X headers it brings define names the program uses.
#include "DialogLookup.h"
#include "XView.h"

namespace velto::mixing_desk_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

using Hand = test::XView;

constexpr FourCC kLiteReverb = MakeCode("Rvb1");

std::int32_t ReverbRow() {
  const auto menu = EffectMenu();
  for (std::size_t i = 0; i < menu.size(); ++i) {
    if (menu[i].code == kLiteReverb) return 2 + static_cast<std::int32_t>(i);  // below "No Effect" and the heading
  }
  return -1;
}

enum Step { WaitForScreen, OpenDesk, WaitForDesk, WaitForList, WaitForReverb, WaitForMute, WaitForSolo, WaitForSelect,
            WaitForArrow, Quit, Done };

class DeskUser final : public test::PacedUser<Step> {
 public:
  explicit DeskUser(const Hand& hand) : PacedUser(WaitForScreen, Quit, Done), hand_(hand) {}
  bool deskOpened = false;
  FourCC reverbType = 0;
  std::string slotName;
  int mutedByClick = 0;
  int mutedBySolo = 0;
  int selected = -1;
  int afterArrow = -1;

 private:
  void Act(std::uint32_t now) override {
    AudioMixingDesk& desk = TheAudioMixingDesk();
    Project* project = CurrentProject();
    switch (step) {
      case WaitForScreen:
        if (project == nullptr || !TheControlPanel().built || Waited(now) < 500) break;
        Advance(OpenDesk, now);
        break;
      case OpenDesk: {
        const Button* button =
            FindBarButton(SoundFrame().windowBar, static_cast<std::int32_t>(kMixingDeskButtonCode));
        if (button == nullptr) break;
        const Rect b = button->Bounds();
        hand_.Click(b.top + b.height / 2, b.left + b.width / 2);
        Advance(WaitForDesk, now);
        break;
      }
      case WaitForDesk:
        if (SoundFrameHost().editorCode != kAudioMixingDeskCode || !desk.IsShown() || Waited(now) < 500) break;
        deskOpened = true;
        test::SavePictureOfScreen(hand_, "MixingDesk-Opened");
        ClickField(0, MakeCode("sl_0"));
        Advance(WaitForList, now);
        break;
      case WaitForList: {
        const Chooser* list = test::OpenPopUpList();
        if (list == nullptr || std::string(list->className.data()) != "AmixPlugChooser" || Waited(now) < 300) break;
        test::SavePictureOfScreen(hand_, "MixingDesk-SlotChooser");
        test::ClickListRow(hand_, *list, ReverbRow());
        Advance(WaitForReverb, now);
        break;
      }
      case WaitForReverb: {
        const AudioPlugIn* reverb = MixerSlotPlugin(project, kChannelsSection, 0, 0);
        if (reverb == nullptr || Waited(now) < 500) break;
        reverbType = reverb->type;
        slotName = MixerSlotName(project, kChannelsSection, 0, 0, nullptr);
        test::SavePictureOfScreen(hand_, "MixingDesk-Reverb");
        ClickField(2, MakeCode("mutr"));
        Advance(WaitForMute, now);
        break;
      }
      case WaitForMute:
        if (project->mixer.muteSolo[0][2][0] < 1 || Waited(now) < 300) break;
        mutedByClick = project->mixer.muteSolo[0][2][0];
        ClickField(0, MakeCode("solr"));
        Advance(WaitForSolo, now);
        break;
      case WaitForSolo:
        if (project->mixer.muteSolo[0][0][1] < 1 || Waited(now) < 300) break;
        for (int strip = 1; strip < kMixerStripCount; ++strip) mutedBySolo += project->mixer.muteSolo[0][strip][0] > 0;
        test::SavePictureOfScreen(hand_, "MixingDesk-Solo");
        ClickField(4, MakeCode("name"));
        Advance(WaitForSelect, now);
        break;
      case WaitForSelect:
        if (desk.SelectedStrip() != 4 || Waited(now) < 300) break;
        selected = desk.SelectedStrip();
        hand_.Key(XK_Right);
        Advance(WaitForArrow, now);
        break;
      case WaitForArrow:
        if (desk.SelectedStrip() == 4 && Waited(now) < 2000) break;
        afterArrow = desk.SelectedStrip();
        test::SavePictureOfScreen(hand_, "MixingDesk-Strip6");
        Advance(Quit, now);
        break;
      default: break;
    }
  }
  // A click in the middle of a field of a strip, through the X server.
  void ClickField(int strip, std::uint32_t code) const {
    const Rect area = TheAudioMixingDesk().strips.Bounds();
    const Rect f = DeskFieldRect(strip, code);
    hand_.Click(area.top + f.top + f.height / 2, area.left + f.left + f.width / 2);
  }

  const Hand& hand_;
};

#endif

class MixingDeskOnX11 : public test::ProgramOnX11 {};

TEST_F(MixingDeskOnX11, TheDeskOpensOnTheDemoSongAndTakesTheReverbFromItsSlotChooser) {
#if !VELTO_HAVE_XTEST
  GTEST_SKIP() << "built without the X11 client library and its test extension";
#else
  if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  const Hand hand(server_->Display());
  ASSERT_TRUE(hand.Open());

  const fs::path songs = fs::path(std::getenv("HOME")) / "Songs";
  fs::create_directories(songs);
  const fs::path demo = songs / "Startup.Vlt";
  fs::copy_file(fs::path(VELTO_APP_DIR) / "Projects" / "Startup.Vlt", demo, fs::copy_options::overwrite_existing);
  test::WriteUserSettings("GrafXFolder=Skins\\Default\r\n");
  DeskUser user(hand);
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramLookedAt(user, demo), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
  EXPECT_EQ(user.step, Done);
  EXPECT_TRUE(user.deskOpened) << "the mixing desk button opens the desk";
  EXPECT_EQ(user.reverbType, kLiteReverb);
  EXPECT_FALSE(user.slotName.empty());
  EXPECT_EQ(user.mutedByClick, 1);
  EXPECT_EQ(user.mutedBySolo, 7) << "soloing strip 1 mutes the other seven";
  EXPECT_EQ(user.selected, 4);
  EXPECT_EQ(user.afterArrow, 5);
#endif
}

}  // namespace
}  // namespace velto::mixing_desk_x11
