// The Patch Editor as a user meets it, on a virtual X server of the test's
// own: the program starts on the demo song, the user clicks the Sound
// Frame's Patch Editor button, finds the song's patch, drags the Volume
// fader's thumb up and the Pitch fader's thumb down, and the patch the
// sampler plays holds the new values; the Program button then opens the
// Program Editor on a new "Split 128" program, whose Modus pop-up makes it
// a "Quad Layer" program and a "Split 128" one again. Pictures of the screen go to the
// build's pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/widgets/Fader.h"
#include "gui/screen/Frame.h"
#include "kernel/base/OsClock.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Patch.h"
#include "model/objects/Project.h"
#include "model/objects/Program.h"
#include "model/sound/SoundValues.h"
#include "realtime/door/SoundState.h"
#include "controls/choosers/Chooser.h"
#include "shell/frames/MainFrames.h"
#include "shell/panel/ControlPanel.h"
#include "sound/patch/PatchEditor.h"
#include "sound/program/ProgramEditor.h"
// Last: the X headers it brings define names the program uses.
#include "DialogLookup.h"
#include "XView.h"
#include "HandOnX11.h"
#include "SoundFrameWalk.h"

namespace velto::patch_editor_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

using Hand = test::XView;

// Pixels the pointer travels in each of the two drags. Screen y grows downward, so the Volume drag
// passes -kLift to go up and the Pitch drag passes +kLift to go down.
constexpr std::int32_t kLift = 40;

// The demo song the program folder ships, as the song of the run.
bool CopyDemoSong(const fs::path& path) {
  // With an error_code the copy reports failure through the return value instead of throwing, and
  // overwrite_existing lets it replace a song already at that path.
  std::error_code error;
  fs::copy_file(fs::path(VELTO_APP_DIR) / "Projects" / "Startup.Vlt", path, fs::copy_options::overwrite_existing,
                error);
  return !error;
}

// The steps run in this order, and each is looked at again until its condition holds and it
// advances. A drag takes three steps (grab, move, release), so the program gets looks of its own
// between them. Quit and Done are handed to PacedUser and have no case in Act.
enum Step { OpenEditor, GrabVolume, LiftVolume, ReleaseVolume, GrabPitch, LowerPitch,
            ReleasePitch, WaitForMoves, OpenPrograms, WaitForPrograms, WaitForModusList, WaitForQuad,
            WaitForModusListAgain, WaitForSplit, Quit, Done };

class PatchUser final : public test::PacedUser<Step> {
 public:
  explicit PatchUser(const Hand& hand) : PacedUser(OpenEditor, Quit, Done), hand_(hand) {}
  bool opened = false;
  bool patchHasWave = false;
  bool jumpShown = false;
  bool programsOpened = false;
  bool quadShown = false;
  bool splitAgain = false;
  // Before and after start out equal, so the test's strict comparisons fail if the walk never gets
  // as far as reading the patch.
  std::int32_t volumeBefore = -1, volumeAfter = -1;
  std::int32_t centsBefore = 0, centsAfter = 0;
  std::int32_t shownVolumeAfter = -1;

 private:
  void Act(std::uint32_t now) override {
    PatchEditorWindow& editor = ThePatchEditor();
    switch (step) {
      case OpenEditor:
        // The lambda given to way_ asks for a shown patch, which is why editor.shown is
        // dereferenced below without a check.
        if (!Walked(way_.Go(hand_, now), now)) break;
        opened = true;
        jumpShown = editor.waveJump.IsShown() && editor.mixJump.IsShown();
        patchHasWave = editor.shown->wave != nullptr;
        volumeBefore = editor.shown->volume;
        // The patch stores pitch as a ratio; both readings are turned into cents so that they
        // compare as whole numbers.
        centsBefore = RatioToCents(editor.shown->pitchRatio);
        test::SavePictureOfScreen(hand_, "PatchEditor-Opened");
        Advance(GrabVolume, now);
        break;
      case GrabVolume: Grab(editor.faders[kVolumeFader], now, LiftVolume); break;
      case LiftVolume: Move(editor.faders[kVolumeFader], -kLift, now, ReleaseVolume); break;
      case ReleaseVolume: Release(now, GrabPitch); break;
      case GrabPitch: Grab(editor.faders[kPitchFader], now, LowerPitch); break;
      case LowerPitch: Move(editor.faders[kPitchFader], kLift, now, ReleasePitch); break;
      case ReleasePitch: Release(now, WaitForMoves); break;
      case WaitForMoves:
        // The release gets 300 ms to take effect. The patch and the fader are then read in the
        // same look, so the test can compare the two.
        if (Waited(now) < 300 || editor.shown == nullptr) break;
        volumeAfter = editor.shown->volume;
        centsAfter = RatioToCents(editor.shown->pitchRatio);
        shownVolumeAfter = editor.faders[kVolumeFader].value;
        test::SavePictureOfScreen(hand_, "PatchEditor-Moved");
        Advance(OpenPrograms, now);
        break;
      case OpenPrograms: {
        const Button* button =
            FindBarButton(SoundFrame().windowBar, static_cast<std::int32_t>(kProgramEditorButtonCode));
        // Without the button the step stays as it is, and the next look searches the bar again.
        if (button == nullptr) break;
        const Rect b = button->Bounds();
        hand_.Click(b.top + b.height / 2, b.left + b.width / 2);
        Advance(WaitForPrograms, now);
        break;
      }
      case WaitForPrograms:
        if (SoundFrameHost().editorCode != kProgramEditorCode || !TheProgramEditor().IsShown() || Waited(now) < 500) {
          break;
        }
        // The key strip's width tells the two layouts apart: above zero for the split program,
        // zero for Quad Layer.
        programsOpened = TheProgramEditor().shown != nullptr && TheProgramEditor().strip.width > 0;
        test::SavePictureOfScreen(hand_, "ProgramEditor-Opened");
        ClickModus();
        Advance(WaitForModusList, now);
        break;
      // Rows of the list and ProgramModusIndex count alike: 0 is Quad Layer, 1 is Split 128.
      case WaitForModusList: ChooseModus(0, now, WaitForQuad); break;
      case WaitForQuad: {
        const ProgramEditorWindow& programs = TheProgramEditor();
        // Besides the new modus, the row field kLayerSound3 must be on the screen, so the picture
        // is not taken before the rows are laid out.
        if (programs.shown == nullptr || ProgramModusIndex(*programs.shown) != 0 ||
            !programs.fields[kLayerSound3].IsShown() || Waited(now) < 300) {
          break;
        }
        quadShown = programs.strip.width == 0;
        test::SavePictureOfScreen(hand_, "ProgramEditor-QuadLayer");
        ClickModus();
        Advance(WaitForModusListAgain, now);
        break;
      }
      case WaitForModusListAgain: ChooseModus(1, now, WaitForSplit); break;
      case WaitForSplit: {
        const ProgramEditorWindow& programs = TheProgramEditor();
        if (programs.shown == nullptr || ProgramModusIndex(*programs.shown) != 1 || programs.strip.width == 0 ||
            Waited(now) < 300) {
          break;
        }
        // The first zone must have no destination and base key 64, which shows that the zones were
        // set up afresh and not just the modus switched.
        splitAgain = programs.shown->zones[0].destination == NoPlayerId && programs.shown->zones[0].baseKey == 64;
        Advance(Quit, now);
        break;
      }
      default: break;
    }
  }
  // Clicks 20 pixels in from the right end of the modus field, at mid-height: with left 100 and
  // width 150, x is 230.
  void ClickModus() const {
    const Rect m = TheProgramEditor().modus.Bounds();
    hand_.Click(m.top + m.height / 2, m.left + m.width - 20);
  }
  // The modus row of the pop-up, the reset question answered Yes.
  void ChooseModus(std::int32_t row, std::uint32_t now, Step next) {
    const Chooser* list = test::OpenPopUpList();
    // Keeps the null list from being dereferenced below, and lets an opened list come to rest
    // before the click.
    if (!Settled(list != nullptr)) return;
    // The answer must be in place before the click that raises the question. Clearing first drops
    // answers left from the program's start.
    ClearScriptedAnswers();
    ScriptAnswers({0});
    test::ClickListRow(hand_, *list, row);
    Advance(next, now);
  }
  // The pointer on the fader's thumb, its button pressed.
  void Grab(const Fader& fader, std::uint32_t now, Step next) {
    const Rect f = fader.Bounds();
    // The thumb's rectangle is relative to the fader, so the fader's own position is added: fader
    // top 100, thumb top 30 and height 20 give y 140.
    const Rect thumb = FaderThumbRect(fader);
    grabY_ = f.top + thumb.top + thumb.height / 2;
    grabX_ = f.left + thumb.left + thumb.width / 2;
    hand_.MoveTo(grabY_, grabX_);
    hand_.Button(true);
    Advance(next, now);
  }
  void Move(const Fader&, std::int32_t dy, std::uint32_t now, Step next) {
    if (Waited(now) < 200) return;
    // The target is reckoned from the grabbed point, not from the thumb's present place: grabbed
    // at 140 with dy -40, the pointer goes to 100. x stays the same.
    hand_.MoveTo(grabY_ + dy, grabX_);
    Advance(next, now);
  }
  void Release(std::uint32_t now, Step next) {
    // The button stays down 200 ms after the move, so a fader that follows the pointer only while
    // the button is held can see it at its new place.
    if (Waited(now) < 200) return;
    hand_.Button(false);
    Advance(next, now);
  }

  // Held by reference: the hand must outlive this user.
  const Hand& hand_;
  test::WayToSoundEditor way_{kPatchEditorButtonCode, kPatchEditorCode, ThePatchEditor(),
                              [] { return ThePatchEditor().shown != nullptr; }};
  // Set by Grab and read by Move, so a Move needs a Grab before it.
  std::int32_t grabY_ = 0, grabX_ = 0;
};

#endif

class PatchEditorOnX11 : public test::HandOnX11 {};

// Built without XTEST, the body is empty and the test passes without starting the program.
TEST_F(PatchEditorOnX11, TheSoundFramesButtonOpensTheSongsPatchAndItsFadersChangeIt) {
#if VELTO_HAVE_XTEST
  const Hand& hand = TheHand();

  PatchUser user(hand);
  // Scripted before the run, since the notices can come up while the program starts.
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  const fs::path song = fs::path(std::getenv("HOME")) / "Songs" / "Demo.Vlt";
  // The call returns once the program has ended; what the user noted on the way is checked only
  // then.
  EXPECT_EQ(test::RunProgramWithUser(user, song, CopyDemoSong), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt;
  EXPECT_EQ(user.step, Done);
  EXPECT_TRUE(user.opened) << "the Patch Editor button opens the editor";
  EXPECT_TRUE(user.patchHasWave) << "on the demo song's patch";
  EXPECT_TRUE(user.jumpShown) << "the jumps to the sample editor and the mixing desk";
  EXPECT_GT(user.volumeAfter, user.volumeBefore) << "the Volume thumb went up";
  // The fader's own value must agree with the patch's, so a thumb that moved without changing the
  // patch, or the reverse, is caught.
  EXPECT_EQ(user.shownVolumeAfter, user.volumeAfter);
  EXPECT_LT(user.centsAfter, user.centsBefore) << "the Pitch thumb went down";
  EXPECT_TRUE(user.programsOpened) << "the Program button opens the Program Editor with its key strip";
  EXPECT_TRUE(user.quadShown) << "the Modus pop-up makes it a Quad Layer program of four rows";
  EXPECT_TRUE(user.splitAgain) << "and a Split 128 one again, laid out anew";
#endif
}

}  // namespace
}  // namespace velto::patch_editor_x11
