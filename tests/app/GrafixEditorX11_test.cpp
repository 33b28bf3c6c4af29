// The Grafix Editor as a user meets it, on a virtual X server of the test's
// own with a JACK server: the program starts on a song whose part sets the
// volume once and plays eighths on MIDI player 0, sent to a second JACK
// client. The user opens the Song Composer with the Structure Frame's
// button, clicks the part, opens the Grafix Editor with its frame button,
// takes the pencil from the Mouse Tool Box and draws a volume curve across
// the volume lane through the X server; the song plays, and the second
// client hears the curve's volumes. Undo takes the curve back. Pictures of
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
#include "arrange/SongComposer.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/tools/MouseToolBox.h"
#include "editors/grafix/GrafixEditor.h"
#include "kernel/messages/MessageBox.h"
#include "model/Composition.h"
#include "model/CurrentObjects.h"
#include "model/Part.h"
#include "model/Sequence.h"
#include "platform/MidiPorts.h"
#include "realtime/JackServer.h"
#include "realtime/MidiFake.h"
#include "realtime/player/Player.h"
#include "shell/commands/UserFunctions.h"
#include "shell/frames/MainFrames.h"
#include "shell/frames/MainWindowParts.h"
#include "shell/panel/ControlPanel.h"
// Last: the X headers they bring define names the program uses.
#include "DialogLookup.h"
#include "XView.h"

namespace velto::grafix_editor_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

constexpr int kPeerSlot = 7;
constexpr Ticks kBar = 3840;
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
  const Composition* song = CurrentComposition();
  const Part* part = song != nullptr ? song->parts : nullptr;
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

struct Point {
  std::int32_t y, x;
};
Point LanePoint(std::int32_t lane, std::int32_t value, Ticks at) {
  const Rect w = TheGrafixEditor().Bounds();
  return {w.top + LaneValueY(lane, value), w.left + PartTimeToX(at) + 1};
}

enum Step { WaitForScreen, OpenComposer, WaitForComposer, OpenGrafix, WaitForGrafix, WaitForPencil, Press, Drag,
            Release, WaitForCurve, StartPlaying, Playing, Stopping, WaitForUndo, Quit, Done };

class GrafixUser final : public test::PacedUser<Step> {
 public:
  explicit GrafixUser(const test::XView& hand) : PacedUser(WaitForScreen, Quit, Done), hand_(hand) {}
  std::string title;
  std::int32_t lane = -1;
  int curveEvents = 0;
  bool heard = false;
  bool undone = false;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case WaitForScreen:
        if (test::ConfirmMissingMidiPlayer(hand_, now, lastClick_)) break;
        if (CurrentProject() == nullptr || !TheControlPanel().built || Waited(now) < 500) break;
        Advance(OpenComposer, now);
        break;
      case OpenComposer: ClickFrameButton(kArrangeEditorCode, WaitForComposer, now); break;
      case WaitForComposer: {
        const SongComposer& composer = TheSongComposer();
        const Composition* song = CurrentComposition();
        if (StructureFrameHost().editor != &composer || !composer.IsShown() || song == nullptr ||
            song->parts == nullptr || Waited(now) < 500) {
          break;
        }
        const Rect w = composer.Bounds();
        hand_.Click(w.top + LaneToY(song->parts->track) + TheEditSession().laneHeight / 2,
                    w.left + TimeToX(song->parts->start + 960));  // the part becomes the current part
        Advance(OpenGrafix, now);
        break;
      }
      case OpenGrafix:
        if (CurrentPart() == nullptr || Waited(now) < 300) break;
        ClickFrameButton(MakeCode("GFXE"), WaitForGrafix, now);
        break;
      case WaitForGrafix: {
        const GrafixEditor& editor = TheGrafixEditor();
        if (StructureFrameHost().editor != &editor || !editor.IsShown() || !TheMouseToolBox().IsShown() ||
            Waited(now) < 500) {
          break;
        }
        title = StructureFrame().frameTitle.data();
        lane = VolumeLane();
        if (lane < 0) break;
        test::SavePictureOfScreen(hand_, "GrafixEditor-Opened");
        ClickTool(1);  // the pencil
        Advance(WaitForPencil, now);
        break;
      }
      case WaitForPencil:
        if (TheGrafixEditor().Tool() != kToolPencil) break;
        Advance(Press, now);
        break;
      case Press: {
        const Point from = LanePoint(lane, 10, kBar);
        hand_.MoveTo(from.y, from.x);
        hand_.Button(true);
        Advance(Drag, now);
        break;
      }
      case Drag: {
        if (Waited(now) < 200) break;
        const Point to = LanePoint(lane, 60, 3 * kBar);
        hand_.MoveTo(to.y, to.x);
        Advance(Release, now);
        break;
      }
      case Release:
        if (Waited(now) < 200) break;
        hand_.Button(false);
        Advance(WaitForCurve, now);
        break;
      case WaitForCurve:
        if (VolumeEvents() < 10 || Waited(now) < 300) break;
        curveEvents = VolumeEvents();
        test::SavePictureOfScreen(hand_, "GrafixEditor-Curve");
        Advance(StartPlaying, now);
        break;
      case StartPlaying:
        ClickPanel(kPanelPlay);
        Advance(Playing, now);
        break;
      case Playing:
        if (!IsPlaying()) {
          if (Waited(now) > 4000) Advance(StartPlaying, now);
          break;
        }
        if (CurveVolumesHeard() < 10) break;
        heard = true;
        ClickPanel(kPanelPlay);
        Advance(Stopping, now);
        break;
      case Stopping:
        if (IsPlaying()) {
          if (Waited(now) > 4000) Advance(Playing, now);
          break;
        }
        EXPECT_EQ(DoUserFunc(MakeCode("EDUL")), Outcome::Done);  // Undo Last Edit, as the Edit menu runs it
        Advance(WaitForUndo, now);
        break;
      case WaitForUndo:
        if (VolumeEvents() != 1 || Waited(now) < 300) break;
        undone = true;
        test::SavePictureOfScreen(hand_, "GrafixEditor-Undone");
        Advance(Quit, now);
        break;
      default: break;
    }
  }
  void ClickFrameButton(FourCC code, Step next, std::uint32_t now) {
    const Button* button = FindBarButton(StructureFrame().windowBar, static_cast<std::int32_t>(code));
    if (button == nullptr) return;
    const Rect b = button->Bounds();
    hand_.Click(b.top + b.height / 2, b.left + b.width / 2);
    Advance(next, now);
  }
  void ClickTool(int index) const {
    const MouseToolBox& box = TheMouseToolBox();
    const Rect b = box.Bounds();
    const std::int32_t columns = std::max(box.grid.columns, 1);
    hand_.Click(b.top + box.ClientOffsetY() + (index / columns) * kToolCell + kToolCell / 2,
                b.left + box.ClientOffsetX() + (index % columns) * kToolCell + kToolCell / 2);
  }
  void ClickPanel(int element) const {
    const Rect panel = TheControlPanel().Bounds();
    const Rect r = ControlPanelElementRect(element);
    hand_.Click(panel.top + r.top + r.height / 2, panel.left + r.left + r.width / 2);
  }

  const test::XView& hand_;
  std::uint32_t lastClick_ = 0;
};

#endif

class GrafixEditorOnX11 : public test::ProgramOnX11 {};

TEST_F(GrafixEditorOnX11, OpenFromTheFrameButtonDrawAVolumeCurveHearItPlayedAndUndoIt) {
#if !VELTO_HAVE_XTEST
  GTEST_SKIP() << "built without the X11 client library and its test extension";
#else
  if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  const test::XView hand(server_->Display());
  ASSERT_TRUE(hand.Open());
  test::JackServer jack;
  ASSERT_TRUE(jack.Up()) << jack.Log();
  platform::MidiSystem& host = platform::HostMidiSystem();
  ASSERT_EQ(host.OpenInput(kPeerSlot, platform::kMidiUnconnectedDevice, CountVolumes, nullptr, false),
            platform::kMidiOk);
  ASSERT_EQ(host.StartInput(kPeerSlot), platform::kMidiOk);
  const std::int32_t device = test::FindDevice(ListMidiOutputs, ":MIDI In 8");
  ASSERT_GE(device, 0);
  test::WriteUserSettings("MidiOutDevice1=" + std::to_string(device) + "\r\nGrafXFolder=Skins\\Default\r\n");
  for (auto& count : VolumesHeard()) count.store(0);

  const fs::path song = fs::path(std::getenv("HOME")) / "Songs" / "Volume.Vlt";
  test::WriteSongAtStart(song, WriteVolumeSong);
  GrafixUser user(hand);
  ScriptAnswers({0});  // "Some MIDI port names are too long" -> Auto Rename
  EXPECT_EQ(test::RunProgramLookedAt(user, song), 0);
  host.CloseInput(kPeerSlot);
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
