// The Key Editor as a user meets it, on a virtual X server and a JACK server
// of the test's own: the program starts on the demo song, the user opens the
// Song Composer with the Structure Frame's button, gives the first part's
// track MIDI player 0 (whose port a second JACK client listens at) from the
// track header's list of players, and double-clicks the part, which opens
// the Key Editor on it. With the pencil from the Mouse Tool Box the user
// draws three notes an octave below the top lane, takes the cross and drags
// the second note up an octave, undoes the move from the frame's Edit menu,
// copies the third a beat later with Control held; with the velocity tool
// turns the first note's velocity down on the knob that pops up, leaves the
// knob with Esc, and chooses "Undo Last Edit" from the Edit menu twice (the
// second undoes the first: the knob's value comes back). The song, located
// to the bar of the drawn notes, then plays from the control panel's Play:
// the second client hears the part's notes as the part now holds them, the
// drawn ones with them. Stop, Enter leaves the editor
// and the song is saved. The program then starts again on the saved song,
// which holds the four notes where they were drawn and copied, the first
// with its new velocity. Pictures of the screen go to the build's pictures
// folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "arrange/tracks/TrackHeaders.h"
#include "controls/choosers/Chooser.h"
#include "controls/widgets/KnobWidget.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editors/key/KeyEditor.h"
#include "editors/key/KeyGeometry.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "realtime/door/Transport.h"
#include "shell/UserFuncMenus.h"
#include "shell/frames/MainFrames.h"
#include "shell/MainWindowParts.h"
// Last: the X headers they bring define names the program uses.
#include "PartEditorUser.h"
#include "HandOnX11.h"

namespace velto::key_editor_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

using test::HeardNote;
constexpr Ticks kBar = test::kEditorBar;
constexpr Ticks kBeat = test::kEditorBeat;
// The song is heard up to here: just past the last of the drawn and copied
// notes (the copy of the third, a beat later).
constexpr Ticks kHeardUntil = kBar + 3 * kBeat + 1;
// MIDI player 0, whose port the second client listens at.
constexpr PlayerId kListenedPlayer = 0;

// The notes of one key in the first part's sequence, by position.
std::vector<Ticks> NotesOnKey(std::int32_t key) {
  std::vector<Ticks> found;
  const Part* part = test::FirstPart();
  if (part == nullptr || part->sequence == nullptr) return found;
  for (const Event* e = part->sequence->events; e != nullptr; e = e->Next()) {
    if (e->type == kNoteEvent && NoteKey(*e) == key) found.push_back(e->position);
  }
  return found;
}

// The velocity of the note of that key and position in the first part's
// sequence; -1 when there is none.
std::int32_t VelocityOf(std::int32_t key, Ticks at) {
  const Part* part = test::FirstPart();
  if (part == nullptr || part->sequence == nullptr) return -1;
  for (const Event* e = part->sequence->events; e != nullptr; e = e->Next()) {
    if (e->type == kNoteEvent && NoteKey(*e) == key && e->position == at) return MidiWordByte(e->data, 2);
  }
  return -1;
}

// The first part's notes that start in [from, until) of the song, as a
// listener hears them, sorted.
std::vector<HeardNote> PartNotesBetween(Ticks from, Ticks until) {
  std::vector<HeardNote> notes;
  const Part* part = test::FirstPart();
  if (part == nullptr || part->sequence == nullptr) return notes;
  for (const Event* e = part->sequence->events; e != nullptr; e = e->Next()) {
    const Ticks at = PartStart(part) + e->position;
    if (e->type == kNoteEvent && at >= from && at < until) {
      notes.push_back({NoteKey(*e), MidiWordByte(e->data, 2)});
    }
  }
  std::sort(notes.begin(), notes.end());
  return notes;
}

// A point of the Key Editor's lanes in window coordinates: the key's lane,
// `after` pixels after the tick of the part.
test::ScreenPoint KeyPoint(std::int32_t key, Ticks at, std::int32_t after = 1) {
  const Rect w = TheKeyEditor().Bounds();
  return {w.top + LaneToY(LaneOfKey(key)) + TheEditSession().laneHeight / 2, w.left + PartTimeToX(at) + after};
}

// The player's row of the open list of players, counted from the first
// shown; -1 when it is not shown.
std::int32_t ShownRowOfPlayer(const Chooser& list, PlayerId player) {
  ChooserEntry entry;
  for (std::int32_t i = list.firstRow; i < list.firstRow + list.visibleRows && GetChooserEntry(list, i, entry); ++i) {
    if (entry.kindMark != kSeparatorMark && entry.value == static_cast<std::int32_t>(player)) return i - list.firstRow;
  }
  return -1;
}

enum Step { ReachComposer, ChoosePlayer, WaitForPlayer, ReachKeyEditor, WaitForPencil, DrawNote, WaitForNote,
            WaitForCross, Move, WaitForMove, ChooseMoveUndo, WaitForUndo, HoldControl, Copy, WaitForCopy,
            WaitForVelocityTool, VelocityPress, VelocityTurn, VelocityRelease, CloseKnob, WaitForVelocity,
            ChooseFirstUndo, WaitForFirstUndo, ChooseSecondUndo, WaitForSecondUndo, WaitForMetronomeOff, Locating,
            StartPlaying, Listening, Stopping, WaitForEditorKeys, WaitForClose, Quit, Done };

class KeyUser final : public test::PacedUser<Step> {
 public:
  explicit KeyUser(const test::XView& hand) : PacedUser(ReachComposer, Quit, Done), hand_(hand) {}
  bool routed = false;
  std::int32_t key = -1;
  std::string title;
  std::vector<Ticks> drawn;
  bool moved = false;
  bool undone = false;
  std::vector<Ticks> copied;
  std::int32_t velocityBefore = -1;
  std::int32_t velocityTurned = -1;
  std::int32_t velocityAfterUndo = -1;
  std::int32_t velocityAfterSecondUndo = -1;
  Ticks standingAt = -1;  // where the song stood after the edits
  Ticks playedFrom = -1;
  std::vector<HeardNote> held;   // the part's notes to be heard, as it held them at Play
  std::vector<HeardNote> heard;  // the first note-ons heard after Play, as many, sorted
  bool closed = false;
  bool saved = false;

 private:
  static constexpr Ticks kNotes[] = {kBar, kBar + kBeat, kBar + 2 * kBeat};

  void Act(std::uint32_t now) override {
    switch (step) {
      case ReachComposer:
        if (!Walked(way_.Go(hand_, now, true), now)) break;
        SavePictureOfScreen("KeyEditor-Composer");
        ClickTrackPlayer();
        Advance(ChoosePlayer, now);
        break;
      case ChoosePlayer: {
        const Chooser* list = test::OpenPopUpList();
        if (!Settled(list != nullptr)) break;
        const std::int32_t row = ShownRowOfPlayer(*list, kListenedPlayer);
        if (row < 0) break;
        SavePictureOfScreen("KeyEditor-Players");
        test::ClickListRow(hand_, *list, row);
        Advance(WaitForPlayer, now);
        break;
      }
      case WaitForPlayer: {
        const Part* part = test::FirstPart();
        if (!Settled(part != nullptr && CurrentComposition()->trackPlayers[part->track] == kListenedPlayer)) break;
        routed = true;
        Advance(ReachKeyEditor, now);
        break;
      }
      case ReachKeyEditor: {
        if (!Walked(way_.Go(hand_, now), now)) break;
        title = StructureFrame().frameTitle.data();
        // An octave below the top lane (fitted 7 keys above the highest note).
        key = KeyOfLane(TheKeyEditor().firstLane) - 12;
        if (LaneOfKey(key) >= TheKeyEditor().lastLane) break;  // not shown
        SavePictureOfScreen("KeyEditor-Opened");
        test::ClickMouseTool(hand_, 1);  // the pencil
        Advance(WaitForPencil, now);
        break;
      }
      case WaitForPencil:
        if (TheKeyEditor().Tool() != kToolPencil) break;
        Advance(DrawNote, now);
        break;
      case DrawNote: {
        const test::ScreenPoint at = KeyPoint(key, kNotes[drawn.size()]);
        hand_.Click(at.y, at.x);
        Advance(WaitForNote, now);
        break;
      }
      case WaitForNote: {
        const std::vector<Ticks> notes = NotesOnKey(key);
        if (!Settled(notes.size() > drawn.size())) break;
        drawn = notes;
        if (drawn.size() < 3) {
          Advance(DrawNote, now);
          break;
        }
        SavePictureOfScreen("KeyEditor-Drawn");
        test::ClickMouseTool(hand_, 0);  // the cross, which selects and drags
        Advance(WaitForCross, now);
        break;
      }
      case WaitForCross:
        if (TheKeyEditor().Tool() != kToolCross) break;
        Advance(Move, now);
        break;
      case Move:
        if (!Walked(drag_.Go(hand_, now, KeyPoint(key, kNotes[1], 3), KeyPoint(key + 12, kNotes[1], 3)), now)) break;
        Advance(WaitForMove, now);
        break;
      case WaitForMove:
        if (!Settled(NotesOnKey(key + 12) == std::vector<Ticks>{kNotes[1]})) break;
        moved = true;
        SavePictureOfScreen("KeyEditor-Moved");
        OpenEditMenu();
        Advance(ChooseMoveUndo, now);
        break;
      case ChooseMoveUndo:
        if (!ChooseUndo()) break;
        Advance(WaitForUndo, now);
        break;
      case WaitForUndo:
        if (!Settled(NotesOnKey(key).size() == 3)) break;
        undone = true;
        Advance(HoldControl, now);
        break;
      case HoldControl:
        hand_.Control(true);
        Advance(Copy, now);
        break;
      case Copy:
        if (!Walked(drag_.Go(hand_, now, KeyPoint(key, kNotes[2], 3), KeyPoint(key, kNotes[2] + kBeat, 3)), now)) break;
        Advance(WaitForCopy, now);
        break;
      case WaitForCopy:
        // Control is let go only after the button, as a hand does: once the
        // copy is there and the program has rested since.
        if (!Settled(NotesOnKey(key).size() == 4)) break;
        hand_.Control(false);
        copied = NotesOnKey(key);
        SavePictureOfScreen("KeyEditor-Copied");
        test::ClickMouseTool(hand_, 2);  // the velocity tool
        Advance(WaitForVelocityTool, now);
        break;
      case WaitForVelocityTool:
        if (TheKeyEditor().Tool() != kToolPalmHand) break;
        velocityBefore = VelocityOf(key, kNotes[0]);
        Advance(VelocityPress, now);
        break;
      case VelocityPress: {
        const test::ScreenPoint on = KeyPoint(key, kNotes[0], 3);
        hand_.MoveTo(on.y, on.x);
        hand_.Button(true);
        Advance(VelocityTurn, now);
        break;
      }
      case VelocityTurn: {
        // The knob pops up with the pointer on its face; down turns it down.
        const auto* knob = dynamic_cast<const Knob*>(FocusIactor);
        if (knob == nullptr || !knob->IsShown() || Waited(now) < 300) break;
        SavePictureOfScreen("KeyEditor-VelocityKnob");
        knobAtPress_ = knob->value;
        const Rect b = knob->Bounds();
        hand_.MoveTo(b.top + knob->bodyRect.top + knob->bodyRect.height / 2 + 60,
                     b.left + knob->bodyRect.left + knob->bodyRect.width / 2);
        Advance(VelocityRelease, now);
        break;
      }
      case VelocityRelease: {
        // Let go once the knob has followed: it reads the pointer only
        // while the button is down.
        const auto* knob = dynamic_cast<const Knob*>(FocusIactor);
        if (knob == nullptr || knob->value == knobAtPress_) break;
        hand_.Button(false);
        Advance(CloseKnob, now);
        break;
      }
      case CloseKnob:
        if (!Settled(true)) break;
        hand_.Key(XK_Escape);  // the knob stays until the user leaves it
        Advance(WaitForVelocity, now);
        break;
      case WaitForVelocity:
        if (!Settled(dynamic_cast<const Knob*>(FocusIactor) == nullptr && VelocityOf(key, kNotes[0]) != velocityBefore)) {
          break;
        }
        velocityTurned = VelocityOf(key, kNotes[0]);
        SavePictureOfScreen("KeyEditor-Velocity");
        OpenEditMenu();
        Advance(ChooseFirstUndo, now);
        break;
      case ChooseFirstUndo:
        if (!ChooseUndo()) break;
        Advance(WaitForFirstUndo, now);
        break;
      case WaitForFirstUndo:
        if (!Settled(VelocityOf(key, kNotes[0]) == velocityBefore)) break;
        velocityAfterUndo = VelocityOf(key, kNotes[0]);
        OpenEditMenu();
        Advance(ChooseSecondUndo, now);
        break;
      case ChooseSecondUndo:
        if (!ChooseUndo()) break;
        Advance(WaitForSecondUndo, now);
        break;
      case WaitForSecondUndo:
        if (!Settled(VelocityOf(key, kNotes[0]) != velocityBefore)) break;
        velocityAfterSecondUndo = VelocityOf(key, kNotes[0]);
        SavePictureOfScreen("KeyEditor-UndoneTwice");
        Advance(WaitForMetronomeOff, now);
        break;
      case WaitForMetronomeOff:
        // The song's notes alone go to the listener.
        if (!metronome_.Reached(hand_, false, now)) break;
        standingAt = EngineSongPosition();
        // The first bar holds none of the drawn notes: no need to hear it.
        EngineLocateTo(kBar);
        Advance(Locating, now);
        break;
      case Locating:
        if (EngineSongPosition() != kBar) break;
        // What the part holds now is what the listener must hear from here.
        playedFrom = kBar;
        held = PartNotesBetween(playedFrom, kHeardUntil);
        heardMark_ = test::NotesHeard::Now().Count();
        Advance(StartPlaying, now);
        break;
      case StartPlaying:
        if (!play_.Reached(hand_, true, now)) break;
        Advance(Listening, now);
        break;
      case Listening: {
        // The part's notes before kHeardUntil all sound before any later
        // one: the first as many note-ons heard are those notes.
        std::vector<HeardNote> notes = test::NotesHeard::Now().After(heardMark_);
        if (notes.size() < held.size()) break;
        notes.resize(held.size());
        std::sort(notes.begin(), notes.end());
        heard = notes;
        SavePictureOfScreen("KeyEditor-Playing");
        Advance(Stopping, now);
        break;
      }
      case Stopping:
        if (!play_.Reached(hand_, false, now)) break;
        test::ClickStructureFrameTitle(hand_);  // the keys go to the editor again, not the panel
        Advance(WaitForEditorKeys, now);
        break;
      case WaitForEditorKeys:
        if (FocusIactor != &TheKeyEditor() && Waited(now) > 4000) Advance(Stopping, now);  // the click went astray
        if (!Settled(FocusIactor == &TheKeyEditor())) break;
        hand_.Key(XK_Return);  // keeps the edits and leaves the editor
        Advance(WaitForClose, now);
        break;
      case WaitForClose:
        if (!Settled(StructureFrameHost().editor != &TheKeyEditor())) break;
        closed = true;
        saved = test::SaveProjectOver(test::DemoSongCopy());  // as the Project menu's Save Project
        Advance(Quit, now);
        break;
      default: break;
    }
  }
  // The name cell of the first part's track header, which lists the players.
  void ClickTrackPlayer() const {
    const Part* part = test::FirstPart();
    const EditSession& s = TheEditSession();
    const Rect header = MakeRect(LaneToY(part->track), s.laneHeaders.left, s.laneHeight, s.laneHeaders.width);
    const TrackHeaderCells cells = ComposerTrackHeaderGeometry(CurrentComposition(), header);
    const Rect w = TheSongComposer().Bounds();
    hand_.Click(w.top + cells.name.top + cells.name.height / 2, w.left + cells.name.left + cells.name.width / 2);
  }
  // The frame's Edit menu button, then its "Undo Last Edit" row once the
  // list is up.
  void OpenEditMenu() const { test::ClickFrameMenu(hand_, MakeCode("EDMN")); }
  bool ChooseUndo() {
    const Chooser* list = test::OpenPopUpList();
    if (!Settled(list != nullptr)) return false;
    test::ClickListRow(hand_, *list, test::MenuRowOf(kEditGroup, kUndoLastEditCode));
    return true;
  }
  void SavePictureOfScreen(const std::string& name) const { test::SavePictureOfScreen(hand_, name); }

  const test::XView& hand_;
  test::WayToPartEditor way_{TheKeyEditor(), 0, true};
  test::ButtonDrag drag_;
  test::PanelSwitch play_ = test::PlayButton();
  test::PanelSwitch metronome_ = test::MetronomeButton();
  int heardMark_ = 0;
  std::int32_t knobAtPress_ = -1;
};

#endif

class KeyEditorOnX11 : public test::HandOnX11 {};

TEST_F(KeyEditorOnX11, DoubleClickAPartDrawMoveUndoCopyTurnAVelocityUndoTwiceHearItPlayedSaveAndFindItAfterARestart) {
#if VELTO_HAVE_XTEST
  const test::XView& hand = TheHand();
  const test::MidiListener listener(test::NotesHeard::Listen);
  ASSERT_EQ(listener.Problem(), "");
  const fs::path song = test::DemoSongCopy();
  KeyUser user(hand);
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramWithUser(user, song, test::CopyDemoSong, listener.Settings()), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << ": " << user.screenWhenGivingUp << "; "
                            << test::NotesHeard::Now().Count() << " note-ons heard";
  EXPECT_TRUE(user.routed) << "the track header's list gives the track MIDI player 0";
  EXPECT_EQ(user.title.rfind("Key Editor : ", 0), 0u) << user.title;
  ASSERT_GE(user.key, 0);
  const std::vector<Ticks> expected{kBar, kBar + kBeat, kBar + 2 * kBeat};
  EXPECT_EQ(user.drawn, expected) << "three notes drawn on the grid";
  EXPECT_TRUE(user.moved) << "the cross drags a note up an octave";
  EXPECT_TRUE(user.undone) << "Undo puts it back";
  const std::vector<Ticks> withCopy{kBar, kBar + kBeat, kBar + 2 * kBeat, kBar + 3 * kBeat};
  EXPECT_EQ(user.copied, withCopy) << "Control at the release copies";
  EXPECT_LT(user.velocityTurned, user.velocityBefore) << "the knob turned down sets the note's velocity";
  EXPECT_GE(user.velocityTurned, 0);
  EXPECT_EQ(user.velocityAfterUndo, user.velocityBefore) << "Undo takes the velocity back";
  EXPECT_EQ(user.velocityAfterSecondUndo, user.velocityTurned) << "and again undoes the undo";

  EXPECT_EQ(user.standingAt, 0) << "the edits leave the song at its start";
  EXPECT_EQ(user.playedFrom, kBar) << "the song plays from where it was located";
  const auto onKey = [&](const std::vector<HeardNote>& notes) {
    std::vector<HeardNote> found;
    std::copy_if(notes.begin(), notes.end(), std::back_inserter(found),
                 [&](const HeardNote& n) { return n.key == user.key; });
    return found;
  };
  // Sorted: the turned-down velocity is the lower.
  const std::vector<HeardNote> edited{{user.key, user.velocityTurned}, {user.key, user.velocityBefore},
                                      {user.key, user.velocityBefore}, {user.key, user.velocityBefore}};
  EXPECT_EQ(onKey(user.held), edited) << "the part holds the drawn and copied notes, one turned down";
  EXPECT_GT(user.held.size(), edited.size()) << "and the notes it had";
  EXPECT_EQ(user.heard, user.held) << "the second client hears the part's notes as the part holds them";
  EXPECT_TRUE(user.closed) << "Enter leaves the editor";
  EXPECT_TRUE(user.saved) << "Save Project writes the song";

  std::vector<Ticks> found;
  std::int32_t velocity = -1;
  test::LookAfterRestart again([&] {
    found = NotesOnKey(user.key);
    velocity = VelocityOf(user.key, kBar);
  });
  EXPECT_EQ(test::RunAgain(again, song, listener.Settings()), 0);
  EXPECT_FALSE(again.gaveUp);
  EXPECT_TRUE(again.looked);
  EXPECT_EQ(found, withCopy) << "the saved song holds the notes";
  EXPECT_EQ(velocity, user.velocityTurned) << "and the velocity as the knob left it";
#endif
}

}  // namespace
}  // namespace velto::key_editor_x11
