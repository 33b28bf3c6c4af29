// The Key Editor as a user meets it, on a virtual X server of the test's
// own: the program starts on the demo song, the user opens the Song
// Composer with the Structure Frame's button and double-clicks the first
// part, which opens the Key Editor on it. With the pencil from the Mouse
// Tool Box the user draws three notes on the top lane, takes the cross and
// drags the second note down five keys, undoes the move from the frame's
// Edit menu, copies the third a bar later with Control held; with the
// velocity tool turns the first note's velocity down on the knob that pops
// up, leaves the knob with Esc, and chooses "Undo Last Edit" from the Edit
// menu twice (the second undoes the first: the knob's value comes back).
// Enter leaves the editor and the song is saved. The program then starts
// again on the saved song, which holds the four notes where they were
// drawn and copied, the first with its new velocity. Pictures of the
// screen go to the build's pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "arrange/SongComposer.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/tools/MouseToolBox.h"
#include "editors/key/KeyEditor.h"
#include "controls/choosers/Chooser.h"
#include "controls/widgets/KnobWidget.h"
#include "editors/key/KeyGeometry.h"
#include "kernel/messages/MessageBox.h"
#include "model/Composition.h"
#include "model/CurrentObjects.h"
#include "model/MidiWords.h"
#include "model/Part.h"
#include "model/Project.h"
#include "model/Sequence.h"
#include "shell/commands/UserFuncMenus.h"
#include "shell/commands/UserFunctions.h"
#include "shell/frames/MainFrames.h"
#include "shell/frames/MainWindowParts.h"
#include "shell/panel/ControlPanel.h"
// Last: the X headers they bring define names the program uses.
#include "DialogLookup.h"
#include "XView.h"

namespace velto::key_editor_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

constexpr Ticks kBar = 3840;
constexpr Ticks kBeat = 960;

// The notes of one key in the first part's sequence, by position.
std::vector<Ticks> NotesOnKey(std::int32_t key) {
  std::vector<Ticks> found;
  const Composition* song = CurrentComposition();
  const Part* part = song != nullptr ? song->parts : nullptr;
  if (part == nullptr || part->sequence == nullptr) return found;
  for (const Event* e = part->sequence->events; e != nullptr; e = e->Next()) {
    if (e->type == kNoteEvent && NoteKey(*e) == key) found.push_back(e->position);
  }
  return found;
}

// The velocity of the note of that key and position in the first part's
// sequence; -1 when there is none.
std::int32_t VelocityOf(std::int32_t key, Ticks at) {
  const Composition* song = CurrentComposition();
  const Part* part = song != nullptr ? song->parts : nullptr;
  if (part == nullptr || part->sequence == nullptr) return -1;
  for (const Event* e = part->sequence->events; e != nullptr; e = e->Next()) {
    if (e->type == kNoteEvent && NoteKey(*e) == key && e->position == at) return MidiWordByte(e->data, 2);
  }
  return -1;
}

// A point of the Key Editor's lanes in window coordinates: the key's lane,
// a pixel after the tick of the part.
struct Point {
  std::int32_t y, x;
};
Point KeyPoint(std::int32_t key, Ticks at) {
  const Rect w = TheKeyEditor().Bounds();
  return {w.top + LaneToY(LaneOfKey(key)) + TheEditSession().laneHeight / 2, w.left + PartTimeToX(at) + 1};
}

enum Step { WaitForScreen, OpenComposer, WaitForComposer, WaitForKeyEditor, WaitForPencil, DrawNote, WaitForNote,
            WaitForCross, MovePress, MoveDrag, MoveRelease, WaitForMove, ChooseMoveUndo, WaitForUndo, CopyPress, CopyDrag,
            CopyRelease, WaitForCopy, WaitForVelocityTool, VelocityPress, VelocityTurn, VelocityRelease, CloseKnob, WaitForVelocity,
            ChooseFirstUndo, WaitForFirstUndo, ChooseSecondUndo, WaitForSecondUndo, WaitForClose, Quit, Done };

class KeyUser final : public test::PacedUser<Step> {
 public:
  explicit KeyUser(const test::XView& hand) : PacedUser(WaitForScreen, Quit, Done), hand_(hand) {}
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
  bool closed = false;
  bool saved = false;

 private:
  static constexpr Ticks kNotes[] = {kBar, kBar + kBeat, kBar + 2 * kBeat};

  void Act(std::uint32_t now) override {
    switch (step) {
      case WaitForScreen:
        if (test::ConfirmMissingMidiPlayer(hand_, now, lastClick_)) break;
        if (CurrentProject() == nullptr || !TheControlPanel().built || Waited(now) < 500) break;
        Advance(OpenComposer, now);
        break;
      case OpenComposer: {
        const Button* button = FindBarButton(StructureFrame().windowBar, static_cast<std::int32_t>(kArrangeEditorCode));
        if (button == nullptr) break;
        const Rect b = button->Bounds();
        hand_.Click(b.top + b.height / 2, b.left + b.width / 2);
        Advance(WaitForComposer, now);
        break;
      }
      case WaitForComposer: {
        const SongComposer& composer = TheSongComposer();
        const Composition* song = CurrentComposition();
        if (StructureFrameHost().editor != &composer || !composer.IsShown() || song == nullptr ||
            song->parts == nullptr || Waited(now) < 500) {
          break;
        }
        SavePictureOfScreen("KeyEditor-Composer");
        const Part* part = song->parts;
        const Rect w = composer.Bounds();
        const std::int32_t y = w.top + LaneToY(part->track) + TheEditSession().laneHeight / 2;
        const std::int32_t x = w.left + TimeToX(part->start + kBeat);
        hand_.Click(y, x);
        hand_.Click(y, x);  // a double click opens the part's editor
        Advance(WaitForKeyEditor, now);
        break;
      }
      case WaitForKeyEditor: {
        const KeyEditor& editor = TheKeyEditor();
        if (StructureFrameHost().editor != &editor || !editor.IsShown() || !TheMouseToolBox().IsShown() ||
            Waited(now) < 500) {
          break;
        }
        title = StructureFrame().frameTitle.data();
        key = KeyOfLane(editor.firstLane);  // the top lane: fitted 7 keys above the highest note
        SavePictureOfScreen("KeyEditor-Opened");
        ClickTool(1);  // the pencil
        Advance(WaitForPencil, now);
        break;
      }
      case WaitForPencil:
        if (TheKeyEditor().Tool() != kToolPencil) break;
        Advance(DrawNote, now);
        break;
      case DrawNote: {
        const Point at = KeyPoint(key, kNotes[drawn.size()]);
        hand_.Click(at.y, at.x);
        Advance(WaitForNote, now);
        break;
      }
      case WaitForNote: {
        const std::vector<Ticks> notes = NotesOnKey(key);
        if (notes.size() <= drawn.size() || Waited(now) < 200) break;
        drawn = notes;
        if (drawn.size() < 3) {
          Advance(DrawNote, now);
          break;
        }
        SavePictureOfScreen("KeyEditor-Drawn");
        ClickTool(0);  // the cross, which selects and drags
        Advance(WaitForCross, now);
        break;
      }
      case WaitForCross:
        if (TheKeyEditor().Tool() != kToolCross) break;
        Advance(MovePress, now);
        break;
      case MovePress: {
        const Point from = KeyPoint(key, kNotes[1]);
        hand_.MoveTo(from.y, from.x + 2);
        hand_.Button(true);
        Advance(MoveDrag, now);
        break;
      }
      case MoveDrag: {
        if (Waited(now) < 200) break;
        const Point to = KeyPoint(key - 5, kNotes[1]);
        hand_.MoveTo(to.y, to.x + 2);
        Advance(MoveRelease, now);
        break;
      }
      case MoveRelease:
        if (Waited(now) < 200) break;
        hand_.Button(false);
        Advance(WaitForMove, now);
        break;
      case WaitForMove:
        if (NotesOnKey(key - 5) != std::vector<Ticks>{kNotes[1]} || Waited(now) < 300) break;
        moved = true;
        SavePictureOfScreen("KeyEditor-Moved");
        OpenEditMenu();
        Advance(ChooseMoveUndo, now);
        break;
      case ChooseMoveUndo:
        if (!ChooseUndo(now)) break;
        Advance(WaitForUndo, now);
        break;
      case WaitForUndo:
        if (NotesOnKey(key).size() != 3 || Waited(now) < 300) break;
        undone = true;
        Advance(CopyPress, now);
        break;
      case CopyPress: {
        const Point from = KeyPoint(key, kNotes[2]);
        hand_.Control(true);
        hand_.MoveTo(from.y, from.x + 2);
        hand_.Button(true);
        Advance(CopyDrag, now);
        break;
      }
      case CopyDrag: {
        if (Waited(now) < 200) break;
        const Point to = KeyPoint(key, kNotes[2] + kBar);
        hand_.MoveTo(to.y, to.x + 2);
        Advance(CopyRelease, now);
        break;
      }
      case CopyRelease:
        if (Waited(now) < 200) break;
        hand_.Button(false);  // Control is let go only after the button, as a hand does
        Advance(WaitForCopy, now);
        break;
      case WaitForCopy:
        if (Waited(now) >= 300) hand_.Control(false);
        if (NotesOnKey(key).size() != 4 || Waited(now) < 300) break;
        copied = NotesOnKey(key);
        SavePictureOfScreen("KeyEditor-Copied");
        ClickTool(2);  // the velocity tool
        Advance(WaitForVelocityTool, now);
        break;
      case WaitForVelocityTool:
        if (TheKeyEditor().Tool() != kToolPalmHand) break;
        velocityBefore = VelocityOf(key, kNotes[0]);
        Advance(VelocityPress, now);
        break;
      case VelocityPress: {
        const Point on = KeyPoint(key, kNotes[0]);
        hand_.MoveTo(on.y, on.x + 2);
        hand_.Button(true);
        Advance(VelocityTurn, now);
        break;
      }
      case VelocityTurn: {
        // The knob pops up with the pointer on its face; down turns it down.
        const auto* knob = dynamic_cast<const Knob*>(FocusIactor);
        if (knob == nullptr || !knob->IsShown() || Waited(now) < 300) break;
        SavePictureOfScreen("KeyEditor-VelocityKnob");
        const Rect b = knob->Bounds();
        hand_.MoveTo(b.top + knob->bodyRect.top + knob->bodyRect.height / 2 + 60,
                     b.left + knob->bodyRect.left + knob->bodyRect.width / 2);
        Advance(VelocityRelease, now);
        break;
      }
      case VelocityRelease:
        if (Waited(now) < 300) break;
        hand_.Button(false);
        Advance(CloseKnob, now);
        break;
      case CloseKnob:
        if (Waited(now) < 300) break;
        hand_.Key(XK_Escape);  // the knob stays until the user leaves it
        Advance(WaitForVelocity, now);
        break;
      case WaitForVelocity:
        if (dynamic_cast<const Knob*>(FocusIactor) != nullptr || VelocityOf(key, kNotes[0]) == velocityBefore ||
            Waited(now) < 300) {
          break;
        }
        velocityTurned = VelocityOf(key, kNotes[0]);
        SavePictureOfScreen("KeyEditor-Velocity");
        OpenEditMenu();
        Advance(ChooseFirstUndo, now);
        break;
      case ChooseFirstUndo:
        if (!ChooseUndo(now)) break;
        Advance(WaitForFirstUndo, now);
        break;
      case WaitForFirstUndo:
        if (VelocityOf(key, kNotes[0]) != velocityBefore || Waited(now) < 300) break;
        velocityAfterUndo = VelocityOf(key, kNotes[0]);
        OpenEditMenu();
        Advance(ChooseSecondUndo, now);
        break;
      case ChooseSecondUndo:
        if (!ChooseUndo(now)) break;
        Advance(WaitForSecondUndo, now);
        break;
      case WaitForSecondUndo:
        if (VelocityOf(key, kNotes[0]) == velocityBefore || Waited(now) < 300) break;
        velocityAfterSecondUndo = VelocityOf(key, kNotes[0]);
        SavePictureOfScreen("KeyEditor-UndoneTwice");
        hand_.Key(XK_Return);  // keeps the edits and leaves the editor
        Advance(WaitForClose, now);
        break;
      case WaitForClose: {
        if (StructureFrameHost().editor == &TheKeyEditor() || Waited(now) < 300) break;
        closed = true;
        ClearScriptedAnswers();
        ScriptAnswers({0});  // "... already exists => Overwrite ?" -> Yes
        const Project* project = CurrentProject();
        const fs::path path = project != nullptr ? fs::path(std::getenv("HOME")) / "Songs" / "Demo.Vlt" : fs::path();
        std::error_code error;
        const auto before = fs::last_write_time(path, error);
        EXPECT_EQ(DoUserFunc(MakeCode("YSSP")), Outcome::Done);  // Save Project, as the Project menu runs it
        saved = fs::last_write_time(path, error) != before;
        Advance(Quit, now);
        break;
      }
      default: break;
    }
  }
  void ClickTool(int index) const {
    const MouseToolBox& box = TheMouseToolBox();
    const Rect b = box.Bounds();
    const std::int32_t columns = std::max(box.grid.columns, 1);
    hand_.Click(b.top + box.ClientOffsetY() + (index / columns) * kToolCell + kToolCell / 2,
                b.left + box.ClientOffsetX() + (index % columns) * kToolCell + kToolCell / 2);
  }
  // The frame's Edit menu button, then its "Undo Last Edit" row once the
  // list is up.
  void OpenEditMenu() const {
    const Button* button = FindBarButton(StructureFrame().menuBar, static_cast<std::int32_t>(MakeCode("EDMN")));
    if (button == nullptr) return;
    const Rect b = button->Bounds();
    hand_.Click(b.top + b.height / 2, b.left + b.width / 2);
  }
  bool ChooseUndo(std::uint32_t now) const {
    const Chooser* list = test::OpenPopUpList();
    if (list == nullptr || Waited(now) < 300) return false;
    test::ClickListRow(hand_, *list, test::MenuRowOf(kEditGroup, MakeCode("EDUL")));
    return true;
  }
  void SavePictureOfScreen(const std::string& name) const {
    if (auto shown = hand_.Grab(); shown != nullptr) test::SavePicture(*shown, name);
  }

  const test::XView& hand_;
  std::uint32_t lastClick_ = 0;
};

// After the restart: reads the first part's notes once the screen is up.
enum class AgainStep { WaitForScreen, Quit, Done };
class AgainUser final : public test::PacedUser<AgainStep> {
 public:
  explicit AgainUser(std::int32_t key) : PacedUser(AgainStep::WaitForScreen, AgainStep::Quit, AgainStep::Done), key_(key) {}
  std::vector<Ticks> found;
  std::int32_t velocity = -1;
  bool looked = false;

 private:
  void Act(std::uint32_t now) override {
    if (CurrentProject() == nullptr || !TheControlPanel().built || Waited(now) < 500) return;
    found = NotesOnKey(key_);
    velocity = VelocityOf(key_, kBar);
    looked = true;
    Advance(AgainStep::Quit, now);
  }
  std::int32_t key_;
};

// The demo song the program ships, as the song the run opens.
bool CopyDemoSong(const fs::path& path) {
  std::error_code error;
  fs::copy_file(fs::path(VELTO_APP_DIR) / "Projects" / "Startup.Vlt", path, fs::copy_options::overwrite_existing,
                error);
  return !error;
}
bool KeepSong(const fs::path&) { return true; }

#endif

class KeyEditorOnX11 : public test::ProgramOnX11 {};

TEST_F(KeyEditorOnX11, DoubleClickAPartDrawNotesMoveOneUndoCopyTurnAVelocityUndoTwiceSaveAndFindThemAfterARestart) {
#if !VELTO_HAVE_XTEST
  GTEST_SKIP() << "built without the X11 client library and its test extension";
#else
  if (!StartServer()) GTEST_SKIP() << "Xvfb is not installed or could not start";
  const test::XView hand(server_->Display());
  ASSERT_TRUE(hand.Open());
  const fs::path song = fs::path(std::getenv("HOME")) / "Songs" / "Demo.Vlt";
  KeyUser user(hand);
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramWithUser(user, song, CopyDemoSong), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << ": " << user.screenWhenGivingUp;
  EXPECT_EQ(user.title.rfind("Key Editor : ", 0), 0u) << user.title;
  ASSERT_GE(user.key, 0);
  const std::vector<Ticks> expected{kBar, kBar + kBeat, kBar + 2 * kBeat};
  EXPECT_EQ(user.drawn, expected) << "three notes drawn on the grid";
  EXPECT_TRUE(user.moved) << "the cross drags a note five keys down";
  EXPECT_TRUE(user.undone) << "Undo puts it back";
  const std::vector<Ticks> withCopy{kBar, kBar + kBeat, kBar + 2 * kBeat, 2 * kBar + 2 * kBeat};
  EXPECT_EQ(user.copied, withCopy) << "Control at the release copies";
  EXPECT_LT(user.velocityTurned, user.velocityBefore) << "the knob turned down sets the note's velocity";
  EXPECT_GE(user.velocityTurned, 0);
  EXPECT_EQ(user.velocityAfterUndo, user.velocityBefore) << "Undo takes the velocity back";
  EXPECT_EQ(user.velocityAfterSecondUndo, user.velocityTurned) << "and again undoes the undo";
  EXPECT_TRUE(user.closed) << "Enter leaves the editor";
  EXPECT_TRUE(user.saved) << "Save Project writes the song";

  AgainUser again(user.key);
  ClearScriptedAnswers();
  ScriptAnswers({0, 0, 0});
  EXPECT_EQ(test::RunProgramWithUser(again, song, KeepSong), 0);
  EXPECT_FALSE(again.gaveUp);
  EXPECT_TRUE(again.looked);
  EXPECT_EQ(again.found, withCopy) << "the saved song holds the notes";
  EXPECT_EQ(again.velocity, user.velocityTurned) << "and the velocity as the knob left it";
#endif
}

}  // namespace
}  // namespace velto::key_editor_x11
