// The Audio Mixing Desk enlarged as a user does it, on a virtual X server
// and a JACK server of the test's own: the program starts on the demo song,
// the user opens the desk with the Sound Frame's Mixer button and clicks the
// frame's title (twice where the first only brings it forward, as the
// README says). The Sound Frame takes the screen but for the Structure
// Frame's title and buttons, and the desk's strips grow with it, every
// strip's sheet whole in its room; a click on the title again brings back
// the equal split and the strips of the skin's size. Pictures of the screen
// go to the build's pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "arrange/songcomposer/SongComposer.h"
#include "editing/session/EditSession.h"
#include "realtime/JackServer.h"
#include "shell/frames/MainArrangement.h"
#include "shell/frames/MainFrames.h"
#include "shell/MainWindowParts.h"
#include "sound/mixer/MixingDesk.h"
// Last: the X headers they bring define names the program uses.
#include "DialogLookup.h"
#include "XView.h"
#include "HandOnX11.h"
#include "SoundFrameWalk.h"

namespace velto::desk_enlarged_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

void ClickSoundFrameTitle(const test::XView& hand) {
  const MainFrame& frame = SoundFrame();
  const Rect b = frame.Bounds();
  hand.Click(b.top + frame.titleBarHeight / 2, b.left + b.width / 2);
}

// Whether the desk shows every strip's sheet whole in the strip area.
bool SheetsFitTheirStrips() {
  const AudioMixingDesk& desk = TheAudioMixingDesk();
  const Rect area = desk.strips.Bounds();
  for (int strip = 0; strip < kMixerStripCount; ++strip) {
    const PictureSheet& sheet = strip == desk.SelectedStrip() ? HotStripSheet() : SmallStripSheet();
    const Rect& place = desk.places[static_cast<std::size_t>(strip)].sheet;
    if (sheet.picture.frameHeight > area.height || place.left < 0 || place.left + place.width > area.width) return false;
  }
  return true;
}

enum Step { OpenDesk, Enlarge, WaitForEnlarged, Restore, WaitForEqual, Quit, Done };

class EnlargingUser final : public test::PacedUser<Step> {
 public:
  explicit EnlargingUser(const test::XView& hand) : PacedUser(OpenDesk, Quit, Done), hand_(hand) {}
  std::int32_t equalHeight = 0, enlargedHeight = 0;
  std::int32_t scale = 0;
  bool sheetsFit = false;
  bool structureTitleFree = false;  // no window of the reduced Structure Frame lies over its title
  bool restored = false;
  std::int32_t restoredScale = 0;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case OpenDesk:
        if (!Walked(way_.Go(hand_, now), now)) break;
        equalHeight = SoundFrame().Bounds().height;
        test::SavePictureOfScreen(hand_, "MixingDesk-EqualSplit");
        ClickSoundFrameTitle(hand_);
        Advance(Enlarge, now);
        break;
      case Enlarge:
        // The first click may only have brought the frame forward.
        if (!Settled(true)) break;
        if (SoundFrame().state != kFrameMaximised) ClickSoundFrameTitle(hand_);
        Advance(WaitForEnlarged, now);
        break;
      case WaitForEnlarged:
        if (!Settled(SoundFrame().state == kFrameMaximised && TheAudioMixingDesk().IsShown())) break;
        enlargedHeight = SoundFrame().Bounds().height;
        scale = MixingDeskStripScale();
        sheetsFit = SheetsFitTheirStrips();
        structureTitleFree = !TheSongComposer().poolList.IsShown() && !TheEditSession().zoomButton.IsShown();
        test::SavePictureOfScreen(hand_, "MixingDesk-Enlarged");
        ClickSoundFrameTitle(hand_);
        Advance(WaitForEqual, now);
        break;
      case WaitForEqual:
        if (!Settled(SoundFrame().state == kFrameEqual && TheAudioMixingDesk().IsShown())) break;
        restored = SoundFrame().Bounds().height == equalHeight;
        restoredScale = MixingDeskStripScale();
        Advance(Quit, now);
        break;
      default: break;
    }
  }

  const test::XView& hand_;
  test::WayToSoundEditor way_{kMixingDeskButtonCode, kAudioMixingDeskCode, TheAudioMixingDesk()};
};

#endif

class DeskEnlargedOnX11 : public test::HandOnX11 {};

TEST_F(DeskEnlargedOnX11, AClickOnTheSoundFramesTitleEnlargesItAndTheDesksStripsGrowWithIt) {
#if VELTO_HAVE_XTEST
  test::JackServer jack;
  ASSERT_TRUE(jack.Up()) << jack.Log();
  const fs::path song = fs::path(std::getenv("HOME")) / "Songs" / "Startup.Vlt";
  fs::create_directories(song.parent_path());
  fs::copy_file(fs::path(VELTO_APP_DIR) / "Projects" / "Startup.Vlt", song, fs::copy_options::overwrite_existing);
  test::WriteUserSettings("DisableAudio=0\r\nRealTimePriority=0\r\nAudioOutDriverType=0\r\nAudioOutDeviceName=" +
                          jack.Name() + "\r\nGrafXFolder=Skins\\Default\r\n");
  EnlargingUser user(TheHand());
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramLookedAt(user, song), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << "; " << user.screenWhenGivingUp;
  EXPECT_EQ(user.step, Done);
  EXPECT_GT(user.enlargedHeight, 2 * user.equalHeight) << "the Sound Frame takes the screen";
  EXPECT_GE(user.scale, 2) << "the strips grow with the frame";
  EXPECT_TRUE(user.sheetsFit) << "every strip whole in its room";
  EXPECT_TRUE(user.structureTitleFree) << "the reduced Structure Frame shows its title and buttons only";
  EXPECT_TRUE(user.restored) << "a click on the title again brings back the equal split";
  EXPECT_EQ(user.restoredScale, 1);
#endif
}

}  // namespace
}  // namespace velto::desk_enlarged_x11
