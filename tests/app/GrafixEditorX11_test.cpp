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
#include <vector>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editors/grafix/GrafixEditor.h"
#include "editors/grafix/LaneMaskDialog.h"
#include "model/base/UserFuncCodes.h"
#include "shell/fields/ControllerNames.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "platform/midi/MidiPorts.h"
#include "realtime/door/Transport.h"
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
        EXPECT_EQ(DoUserFunc(kUndoLastEditCode), Outcome::Done);  // Undo Last Edit, as the Edit menu runs it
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
  test::WayToPartEditor way_{TheGrafixEditor(), kGrafixEditorButtonCode, true};
  test::ButtonDrag drag_;
  test::PanelSwitch play_ = test::PlayButton();
};

enum MaskStep { MaskReachGrafix, OpenHeaderMenu, ChooseEditMask, OpenTypeList, ChooseController, LookAtFields,
                OpenPlayerList, ChoosePlayer, OpenControllerList, ChooseVolume, ConfirmMask, TakePencil, DrawOnLane,
                WaitForDrawing, MaskQuit, MaskDone };

// Makes a lane for controller 7 of MIDI player 0 in the "Edit Lane Mask"
// dialog, reached as a user reaches it: a right click on the header of the
// empty lane, "Edit Lane Mask"; the Event Type chosen from its list, the
// Player and the Controller from theirs, OK. Then the pencil draws on the
// new lane.
class MaskUser final : public test::PacedUser<MaskStep> {
 public:
  explicit MaskUser(const test::XView& hand) : PacedUser(MaskReachGrafix, MaskQuit, MaskDone), hand_(hand) {}
  std::int32_t lane = -1;
  // The labels of the fields shown once "Controller" was chosen, then after
  // the pointer moved over the dialog and Tab was pressed.
  std::vector<std::string> fieldsShown, fieldsAfterTab;
  LaneMask made;
  int drawn = 0;

 private:
  static LaneMaskDialog* Dialog() { return dynamic_cast<LaneMaskDialog*>(TopLevelList); }
  static std::vector<std::string> ShownFields(LaneMaskDialog& d) {
    std::vector<std::string> shown;
    for (std::size_t i = 1; i < d.fields.size(); ++i) {
      if (d.fields[i].IsShown() && d.fields[i].label != nullptr) shown.emplace_back(d.fields[i].label);
    }
    return shown;
  }
  // The open pop-up list's row with the text, clicked; false until it is there.
  bool ClickRowWithText(const std::string& text) {
    const Chooser* list = test::OpenPopUpList();
    if (list == nullptr || !list->IsShown()) return false;
    const std::int32_t row = test::ListRowWithText(*list, text);
    if (row < list->firstRow || row >= list->firstRow + list->visibleRows) return false;
    test::ClickListRow(hand_, *list, row - list->firstRow);
    return true;
  }
  test::ScreenPoint HeaderPoint() const {
    const Rect w = TheGrafixEditor().Bounds();
    const EditSession& s = TheEditSession();
    return {w.top + LaneToY(lane) + s.laneHeight / 2, w.left + s.laneHeaders.left + s.laneHeaders.width / 2};
  }
  static int PlayerZeroVolumes() {
    const Part* part = test::FirstPart();
    int n = 0;
    for (const Event* e = part != nullptr && part->sequence != nullptr ? part->sequence->events : nullptr;
         e != nullptr; e = e->Next()) {
      n += e->type == kControllerEvent && e->player == 0 && MidiWordByte(e->data, 1) == kVolume ? 1 : 0;
    }
    return n;
  }

  void Act(std::uint32_t now) override {
    LaneMaskDialog* d = Dialog();
    switch (step) {
      case MaskReachGrafix: {
        if (!Walked(way_.Go(hand_, now), now)) break;
        const GrafixEditor& w = TheGrafixEditor();
        for (std::int32_t l = w.lanes.firstLane; l < w.lanes.endLane && lane < 0; ++l) {
          if (w.lanes.masks[static_cast<std::size_t>(l)].eventType == kNoMask) lane = l;
        }
        if (lane < 0) break;
        Advance(OpenHeaderMenu, now);
        break;
      }
      case OpenHeaderMenu: {
        const test::ScreenPoint at = HeaderPoint();
        hand_.RightClick(at.y, at.x);
        Advance(ChooseEditMask, now);
        break;
      }
      case ChooseEditMask:
        if (!Settled(test::OpenPopUpList() != nullptr) || !ClickRowWithText("Edit Lane Mask")) break;
        Advance(OpenTypeList, now);
        break;
      case OpenTypeList:
        if (!Settled(d != nullptr && d->IsShown())) break;
        test::ClickPullDownIcon(hand_, d->fields[0]);
        Advance(ChooseController, now);
        break;
      case ChooseController:
        if (!Settled(test::OpenPopUpList() != nullptr) || !ClickRowWithText("Controller")) break;
        Advance(LookAtFields, now);
        break;
      case LookAtFields:
        if (!Settled(d != nullptr && d->type == kControllerEvent)) break;
        if (!looked_) {
          looked_ = true;
          fieldsShown = ShownFields(*d);
          test::SavePictureOfScreen(hand_, "GrafixEditor-LaneMaskController");
          const Rect b = d->Bounds();
          hand_.MoveTo(b.top + b.height / 2, b.left + b.width / 2);
          hand_.Key(XK_Tab);
          break;
        }
        fieldsAfterTab = ShownFields(*d);
        Advance(OpenPlayerList, now);
        break;
      case OpenPlayerList:
        if (d == nullptr || !d->fields[1].IsShown()) break;
        test::ClickPullDownIcon(hand_, d->fields[1]);
        Advance(ChoosePlayer, now);
        break;
      case ChoosePlayer: {
        char name[64] = "";
        PlayerName(CurrentProject(), MakePlayerId(kMidiPlayerKind, 0), name, 0);
        if (!Settled(test::OpenPopUpList() != nullptr) || !ClickRowWithText(name)) break;
        Advance(OpenControllerList, now);
        break;
      }
      case OpenControllerList:
        if (!Settled(d != nullptr && d->player == MakePlayerId(kMidiPlayerKind, 0) && d->fields[2].IsShown())) break;
        test::ClickPullDownIcon(hand_, d->fields[2]);
        Advance(ChooseVolume, now);
        break;
      case ChooseVolume: {
        char name[64] = "";
        ControllerName(MakePlayerId(kMidiPlayerKind, 0), kVolume, name);
        if (!Settled(test::OpenPopUpList() != nullptr) || !ClickRowWithText(name)) break;
        Advance(ConfirmMask, now);
        break;
      }
      case ConfirmMask:
        if (!Settled(d != nullptr && d->keyWord == kVolume)) break;
        test::SavePictureOfScreen(hand_, "GrafixEditor-LaneMaskVolume");
        test::ClickCentre(hand_, d->buttons[3]);  // OK
        Advance(TakePencil, now);
        break;
      case TakePencil:
        if (!Settled(d == nullptr)) break;
        made = TheGrafixEditor().lanes.masks[static_cast<std::size_t>(lane)];
        test::ClickMouseTool(hand_, 1);
        Advance(DrawOnLane, now);
        break;
      case DrawOnLane:
        if (TheGrafixEditor().Tool() != kToolPencil) break;
        if (!Walked(drag_.Go(hand_, now, LanePoint(lane, 20, kBar), LanePoint(lane, 90, 3 * kBar)), now)) break;
        Advance(WaitForDrawing, now);
        break;
      case WaitForDrawing:
        if (!Settled(PlayerZeroVolumes() >= 10)) break;
        drawn = PlayerZeroVolumes();
        test::SavePictureOfScreen(hand_, "GrafixEditor-NewVolumeLane");
        Advance(MaskQuit, now);
        break;
      default: break;
    }
  }

  const test::XView& hand_;
  test::WayToPartEditor way_{TheGrafixEditor(), kGrafixEditorButtonCode, true};
  test::ButtonDrag drag_;
  bool looked_ = false;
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

// "Controller" chosen in "Edit Lane Mask" shows the fields a controller
// lane has (they vanished before), and a lane for controller 7 of a chosen
// player can be made there and drawn on.
TEST_F(GrafixEditorOnX11, ALaneForAControllerOfAChosenPlayerIsMadeInEditLaneMaskAndDrawnOn) {
#if VELTO_HAVE_XTEST
  const test::XView& hand = TheHand();
  // MIDI player 0 plays through a port of a second JACK client.
  const test::MidiListener listener(CountVolumes);
  ASSERT_EQ(listener.Problem(), "");
  const fs::path song = fs::path(std::getenv("HOME")) / "Songs" / "Eighths.Vlt";
  MaskUser user(hand);
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramWithUser(user, song, test::WriteEighths, listener.Settings()), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << ": " << user.screenWhenGivingUp;
  const std::vector<std::string> fields{"Player", "Controller", "Display"};
  EXPECT_EQ(user.fieldsShown, fields) << "the fields of a controller mask";
  EXPECT_EQ(user.fieldsAfterTab, fields) << "still there after the pointer moved and Tab";
  EXPECT_EQ(user.made.eventType, kControllerEvent);
  EXPECT_EQ(user.made.number, kVolume);
  EXPECT_EQ(static_cast<PlayerId>(user.made.player), MakePlayerId(kMidiPlayerKind, 0));
  EXPECT_GE(user.drawn, 10) << "the pencil drew volumes of player 0 on the new lane";
#endif
}

}  // namespace
}  // namespace velto::grafix_editor_x11
