// The Grafix Editor as a user meets it, on a virtual X server of the test's
// own with a JACK server: the program starts on a song whose part sets the
// volume once and plays eighths on MIDI player 0, sent to a second JACK
// client. The user opens the Song Composer with the Structure Frame's
// button, clicks the part, opens the Grafix Editor with its frame button,
// takes the pencil from the Mouse Tool Box and draws a volume curve across
// the volume lane through the X server; the song plays from the curve's
// bar, and the second client hears the curve's volumes. Undo takes the curve back. Pictures of
// the screen go to the build's pictures folder.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "editing/session/CoordinateMaps.h"
#include "editors/grafix/GrafixEditor.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "platform/midi/MidiPorts.h"
#include "realtime/EngineDoor.h"
#include "shell/UserFunctions.h"
#include "shell/frames/MainFrames.h"
// Last: the X headers they bring define names the program uses.
#include "PartEditorUser.h"
#include "HandOnX11.h"

namespace velto::grafix_editor_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

constexpr Ticks kBar = test::kEditorBar;
constexpr std::uint8_t kVolume = 7;
constexpr std::uint8_t kFirstVolume = 100;

// How often the second JACK client heard each volume (written on JACK's thread).
std::array<std::atomic<int>, 128>& VolumesHeard() {
  static std::array<std::atomic<int>, 128> heard{};
  return heard;
}
void CountVolumes(void*, platform::MidiInputEvent what, std::uint32_t word, platform::MidiLongBuffer*) {
  if (what != platform::MidiInputEvent::Short) return;
  if ((MidiWordByte(word, 0) & 0xF0) == 0xB0 && MidiWordByte(word, 1) == kVolume) {
    VolumesHeard()[MidiWordByte(word, 2) & 0x7F].fetch_add(1);
  }
}
// Distinct volumes heard below the song's own.
int CurveVolumesHeard() {
  int distinct = 0;
  for (std::size_t v = 0; v < kFirstVolume; ++v) distinct += VolumesHeard()[v].load() > 0 ? 1 : 0;
  return distinct;
}

bool WriteVolumeSong(const fs::path& path) {
  return test::WriteEighthsSong(path, [](Composition& song) {
    song.trackPlayers[0] = 0;  // MIDI player 0: the second client
    Sequence* sequence = song.parts != nullptr ? song.parts->sequence : nullptr;
    if (sequence == nullptr) return;
    Event* volume = NewEventWith(kControllerEvent, 0, 0, MidiWord(0xB0, kVolume, kFirstVolume), 0);
    if (volume != nullptr) InsertEvent(sequence, volume, nullptr);
  });
}

// The volume events of the first part's sequence.
int VolumeEvents() {
  const Part* part = test::FirstPart();
  int n = 0;
  for (const Event* e = part != nullptr && part->sequence != nullptr ? part->sequence->events : nullptr; e != nullptr;
       e = e->Next()) {
    n += e->type == kControllerEvent && MidiWordByte(e->data, 1) == kVolume ? 1 : 0;
  }
  return n;
}

std::int32_t VolumeLane() {
  const GrafixEditor& w = TheGrafixEditor();
  for (std::int32_t lane = 0; lane < kLaneMaskCount; ++lane) {
    const LaneMask& m = w.lanes.masks[static_cast<std::size_t>(lane)];
    if (m.eventType == kControllerEvent && m.number == kVolume) return lane;
  }
  return -1;
}

test::ScreenPoint LanePoint(std::int32_t lane, std::int32_t value, Ticks at) {
  const Rect w = TheGrafixEditor().Bounds();
  return {w.top + LaneValueY(lane, value), w.left + PartTimeToX(at) + 1};
}

enum Step { ReachGrafix, WaitForPencil, DrawCurve, WaitForCurve, Locating, StartPlaying, Playing, Stopping, WaitForUndo,
            Quit, Done };

class GrafixUser final : public test::PacedUser<Step> {
 public:
  explicit GrafixUser(const test::XView& hand) : PacedUser(ReachGrafix, Quit, Done), hand_(hand) {}
  std::string title;
  std::int32_t lane = -1;
  int curveEvents = 0;
  bool heard = false;
  bool undone = false;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case ReachGrafix: {
        if (!Walked(way_.Go(hand_, now), now)) break;
        title = StructureFrame().frameTitle.data();
        lane = VolumeLane();
        if (lane < 0) break;
        test::SavePictureOfScreen(hand_, "GrafixEditor-Opened");
        test::ClickMouseTool(hand_, 1);  // the pencil
        Advance(WaitForPencil, now);
        break;
      }
      case WaitForPencil:
        if (TheGrafixEditor().Tool() != kToolPencil) break;
        Advance(DrawCurve, now);
        break;
      case DrawCurve:
        if (!Walked(drag_.Go(hand_, now, LanePoint(lane, 10, kBar), LanePoint(lane, 60, 3 * kBar)), now)) break;
        Advance(WaitForCurve, now);
        break;
      case WaitForCurve:
        if (!Settled(VolumeEvents() >= 10)) break;
        curveEvents = VolumeEvents();
        test::SavePictureOfScreen(hand_, "GrafixEditor-Curve");
        // The bar before the curve holds only the song's own volume.
        EngineLocateTo(kBar);
        Advance(Locating, now);
        break;
      case Locating:
        if (EngineSongPosition() != kBar) break;
        Advance(StartPlaying, now);
        break;
      case StartPlaying:
        if (!play_.Reached(hand_, true, now)) break;
        Advance(Playing, now);
        break;
      case Playing:
        if (CurveVolumesHeard() < 10) break;
        heard = true;
        Advance(Stopping, now);
        break;
      case Stopping:
        if (!play_.Reached(hand_, false, now)) break;
        EXPECT_EQ(DoUserFunc(MakeCode("EDUL")), Outcome::Done);  // Undo Last Edit, as the Edit menu runs it
        Advance(WaitForUndo, now);
        break;
      case WaitForUndo:
        if (!Settled(VolumeEvents() == 1)) break;
        undone = true;
        test::SavePictureOfScreen(hand_, "GrafixEditor-Undone");
        Advance(Quit, now);
        break;
      default: break;
    }
  }

  const test::XView& hand_;
  test::WayToPartEditor way_{TheGrafixEditor(), MakeCode("GFXE"), true};
  test::ButtonDrag drag_;
  test::PanelSwitch play_ = test::PlayButton();
};

#endif

class GrafixEditorOnX11 : public test::HandOnX11 {};

TEST_F(GrafixEditorOnX11, OpenFromTheFrameButtonDrawAVolumeCurveHearItPlayedAndUndoIt) {
#if VELTO_HAVE_XTEST
  const test::XView& hand = TheHand();
  const test::MidiListener listener(CountVolumes);
  ASSERT_EQ(listener.Problem(), "");
  for (auto& count : VolumesHeard()) count.store(0);

  const fs::path song = fs::path(std::getenv("HOME")) / "Songs" / "Volume.Vlt";
  GrafixUser user(hand);
  ScriptAnswers({0});  // "Some MIDI port names are too long" -> Auto Rename
  EXPECT_EQ(test::RunProgramWithUser(user, song, WriteVolumeSong, listener.Settings()), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << ": " << user.screenWhenGivingUp << "; "
                            << CurveVolumesHeard() << " volumes heard";
  EXPECT_EQ(user.title, "Grafix Editor : Eighths");
  EXPECT_GE(user.lane, 0) << "the analysis made a lane for the volume";
  EXPECT_GE(user.curveEvents, 10) << "one volume event per step of the curve";
  EXPECT_TRUE(user.heard) << "the second client heard the curve's volumes";
  EXPECT_TRUE(user.undone) << "Undo took the curve back";
#endif
}

}  // namespace
}  // namespace velto::grafix_editor_x11
