// The List Editor as a user meets it, on a virtual X server of the test's
// own: the program starts on the demo song, the user opens the Song
// Composer, clicks the first part and opens the List Editor with the
// Structure Frame's button. With the Insert key and the "Insert Event
// Type" list he inserts a controller, then a sysex of the offered two
// bytes; he clicks the first note's V2 cell and types a velocity, its
// Position cell and types a new bar, moves the focus onto the
// controller and deletes it with Delete, undoes that, leaves with Enter and
// saves. The program then starts again on the saved song, which holds the
// controller, the sysex and the moved note. Pictures of the screen go to the
// build's pictures folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "PacedUser.h"
#include "ProgramOnX11.h"
#include "ProgramRun.h"
#include "controls/choosers/Chooser.h"
#include "controls/updaters/FramedUpdate.h"
#include "editing/events/EventColumns.h"
#include "editors/list/ListEditor.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "shell/UserFunctions.h"
#include "shell/frames/MainFrames.h"
// Last: the X headers they bring define names the program uses.
#include "PartEditorUser.h"
#include "HandOnX11.h"

namespace velto::list_editor_x11 {
namespace {

namespace fs = std::filesystem;

#if VELTO_HAVE_XTEST

using test::FirstPart;
constexpr Ticks kBar = test::kEditorBar;

// What the first part's sequence holds that the user made.
struct Seen {
  std::int32_t controllers = 0;
  std::vector<std::uint8_t> sysex;  // the last sysex's bytes
  Ticks notePosition = -1;          // the note with the typed velocity
  std::int32_t events = 0;
};
Seen SeenInPart() {
  Seen seen;
  const Part* part = FirstPart();
  if (part == nullptr || part->sequence == nullptr) return seen;
  for (const Event* e = part->sequence->events; e != nullptr; e = e->Next()) {
    ++seen.events;
    if (e->type == kControllerEvent && e->position == 0 && e->data == MidiWord(0xB0, 0, 0)) ++seen.controllers;
    if (e->type == kSysexEvent && e->sysex != nullptr) {
      seen.sysex.assign(e->sysex->Bytes(), e->sysex->Bytes() + e->sysex->byteCount);
    }
    if (e->type == kNoteEvent && MidiWordByte(e->data, 2) == 55) seen.notePosition = e->position;
  }
  return seen;
}

// The shown index of the first note, or -1.
std::int32_t FirstNoteRow() {
  for (std::int32_t i = 0; const Event* e = NthShownEvent(i); ++i) {
    if (e->type == kNoteEvent) return i;
  }
  return -1;
}
std::int32_t ControllerRow() {
  for (std::int32_t i = 0; const Event* e = NthShownEvent(i); ++i) {
    if (e->type == kControllerEvent && e->position == 0 && e->data == MidiWord(0xB0, 0, 0)) return i;
  }
  return -1;
}

enum Step { ReachList, PressInsert, OpenTypeList, ChooseType, WaitForSysexDialog, WaitForInsert, ClickVelocity,
            TypeVelocity, WaitForVelocity, ClickPosition, TypePosition, KeepPosition, WaitForPosition, FocusController,
            DeleteController, WaitForDelete, WaitForUndo, WaitForClose, Quit, Done };

class ListUser final : public test::PacedUser<Step> {
 public:
  explicit ListUser(const test::XView& hand) : PacedUser(ReachList, Quit, Done), hand_(hand) {}
  std::string title;
  std::int32_t eventsAtStart = -1;
  bool insertedController = false;
  std::vector<std::uint8_t> sysex;
  bool typedVelocity = false;
  Ticks movedTo = -1;
  bool deleted = false;
  bool undone = false;
  bool saved = false;

 private:
  void Act(std::uint32_t now) override {
    switch (step) {
      case ReachList: {
        if (!Walked(way_.Go(hand_, now), now)) break;
        title = StructureFrame().frameTitle.data();
        eventsAtStart = SeenInPart().events;
        SavePictureOfScreen("ListEditor-Opened");
        chosen_ = kControllerEvent;
        Advance(PressInsert, now);
        break;
      }
      case PressInsert:
        // The mouse rests over the rows: the dialogs come up under it.
        hand_.MoveTo(TheListEditor().Bounds().top + ListRowY(2), TheListEditor().Bounds().left + TheInfoColumns()[3]);
        hand_.Key(XK_Insert);
        Advance(OpenTypeList, now);
        break;
      case OpenTypeList: {
        auto* dialog = dynamic_cast<FramedUpdate*>(AsFrame(TopLevelList));
        if (!Settled(dialog != nullptr)) break;
        SavePictureOfScreen("ListEditor-InsertEventType-" + std::to_string(chosen_));
        hand_.Key(XK_Down);  // the list of the 13 types opens
        Advance(ChooseType, now);
        break;
      }
      case ChooseType: {
        const Chooser* list = test::OpenPopUpList();
        if (!Settled(list != nullptr)) break;
        const std::int32_t row = chosen_ - list->firstRow;
        if (row < 0 || row >= list->visibleRows) break;
        SavePictureOfScreen("ListEditor-EventTypes-" + std::to_string(chosen_));
        test::ClickListRow(hand_, *list, row);
        typeKept_ = false;
        Advance(chosen_ == kSysexEvent ? WaitForSysexDialog : WaitForInsert, now);
        break;
      }
      case WaitForSysexDialog: {
        const Frame* front = AsFrame(TopLevelList);
        auto* dialog = dynamic_cast<const FramedUpdate*>(front);
        if (dialog == nullptr || std::string(dialog->frameTitle.data()) != "Create new Sysex") {
          // The type list may close into the type dialog first: it ends with Return.
          if (dialog != nullptr) KeepType(now);
          break;
        }
        if (!Settled(true)) break;
        SavePictureOfScreen("ListEditor-CreateNewSysex");
        hand_.Key(XK_Return);  // the offered two bytes
        Advance(WaitForInsert, now);
        break;
      }
      case WaitForInsert: {
        const Seen seen = SeenInPart();
        const bool done = chosen_ == kControllerEvent ? seen.controllers == 1 : !seen.sysex.empty();
        if (!done) {
          // A list choice may leave the bare type dialog open: Return keeps it.
          if (dynamic_cast<FramedUpdate*>(AsFrame(TopLevelList)) != nullptr) KeepType(now);
          break;
        }
        if (!Settled(true)) break;
        SavePictureOfScreen("ListEditor-Inserted-" + std::to_string(chosen_));
        if (chosen_ == kControllerEvent) {
          insertedController = true;
          chosen_ = kSysexEvent;
          Advance(PressInsert, now);
          break;
        }
        sysex = seen.sysex;
        Advance(ClickVelocity, now);
        break;
      }
      case ClickVelocity:
        if (!ClickCell(FirstNoteRow(), 4)) break;
        Advance(TypeVelocity, now);
        break;
      case TypeVelocity: {
        if (!Settled(dynamic_cast<FramedUpdate*>(AsFrame(TopLevelList)) != nullptr)) break;
        SavePictureOfScreen("ListEditor-EditVelocity");
        // A number field takes the digits typed after it opens as its value.
        hand_.Key(XK_5);
        hand_.Key(XK_5);
        hand_.Key(XK_Return);
        Advance(WaitForVelocity, now);
        break;
      }
      case WaitForVelocity:
        if (!Settled(SeenInPart().notePosition >= 0)) break;
        SavePictureOfScreen("ListEditor-Velocity");
        typedVelocity = true;
        Advance(ClickPosition, now);
        break;
      case ClickPosition: {
        std::int32_t row = -1;
        for (std::int32_t i = 0; const Event* e = NthShownEvent(i); ++i) {
          if (e->type == kNoteEvent && MidiWordByte(e->data, 2) == 55) row = i;
        }
        if (!ClickCell(row, 0)) break;
        Advance(TypePosition, now);
        break;
      }
      case TypePosition: {
        if (!Settled(dynamic_cast<FramedUpdate*>(AsFrame(TopLevelList)) != nullptr)) break;
        SavePictureOfScreen("ListEditor-EditPosition");
        // A digit typed into a position field is its bar: bar 3 of the song.
        hand_.Key(XK_3);
        Advance(KeepPosition, now);
        break;
      }
      case KeepPosition: {
        if (!Settled(true)) break;
        SavePictureOfScreen("ListEditor-TypedPosition");
        hand_.Key(XK_Return);
        Advance(WaitForPosition, now);
        break;
      }
      case WaitForPosition: {
        const Part* part = FirstPart();
        const Ticks at = SeenInPart().notePosition;
        if (!Settled(part != nullptr && at >= 0 && at + PartStart(part) == 2 * kBar)) break;
        movedTo = at + PartStart(part);
        SavePictureOfScreen("ListEditor-Edited");
        Advance(FocusController, now);
        break;
      }
      case FocusController:
        if (!ClickCell(ControllerRow(), 1)) break;  // the Type cell only moves the focus
        Advance(DeleteController, now);
        break;
      case DeleteController:
        if (!Settled(TheListEditor().focusRow == ControllerRow())) break;
        hand_.Key(XK_Delete);
        Advance(WaitForDelete, now);
        break;
      case WaitForDelete:
        if (!Settled(SeenInPart().controllers == 0)) break;
        deleted = std::string(CurrentProject()->undo.text) == "Delete event";
        EXPECT_EQ(DoUserFunc(kUndoLastEditCode), Outcome::Done);  // Undo Last Edit, as the Edit menu runs it
        Advance(WaitForUndo, now);
        break;
      case WaitForUndo:
        if (!Settled(SeenInPart().controllers == 1)) break;
        undone = true;
        SavePictureOfScreen("ListEditor-Undone");
        hand_.Key(XK_Return);  // keeps the edits and leaves the editor
        Advance(WaitForClose, now);
        break;
      case WaitForClose:
        if (!Settled(StructureFrameHost().editor != &TheListEditor())) break;
        saved = test::SaveProjectOver(test::DemoSongCopy());  // as the Project menu's Save Project
        Advance(Quit, now);
        break;
      default: break;
    }
  }
  // A click into a cell of the shown event index (it must be on screen).
  bool ClickCell(std::int32_t index, std::int32_t column) const {
    const ListEditor& w = TheListEditor();
    const std::int32_t row = index - w.firstRow;
    if (index < 0 || row < 0 || row >= w.rowCount) return false;
    const Rect b = w.Bounds();
    hand_.Click(b.top + ListRowY(row) + ListRowHeight() / 2,
                b.left + TheInfoColumns()[static_cast<std::size_t>(column)] + 3);
    return true;
  }
  void SavePictureOfScreen(const std::string& name) const { test::SavePictureOfScreen(hand_, name); }
  // Return on the bare type dialog, once, when it has stood 600 ms after the
  // type was chosen (a look may come late on a busy machine, so no upper bound).
  void KeepType(std::uint32_t now) {
    if (typeKept_ || Waited(now) <= 600) return;
    hand_.Key(XK_Return);
    typeKept_ = true;
  }

  const test::XView& hand_;
  bool typeKept_ = false;
  test::WayToPartEditor way_{TheListEditor(), kListEditorButtonCode, false};
  std::int32_t chosen_ = kControllerEvent;
};

// What the first part holds after the restart, the edited note at its
// place in the song.
struct SeenAgain {
  Seen seen;
  Ticks noteAt = -1;
};
SeenAgain SeenAfterRestart() {
  SeenAgain again{SeenInPart()};
  if (const Part* part = FirstPart(); part != nullptr && again.seen.notePosition >= 0) {
    again.noteAt = again.seen.notePosition + PartStart(part);
  }
  return again;
}

#endif

class ListEditorOnX11 : public test::HandOnX11 {};

TEST_F(ListEditorOnX11, OpenAPartsListInsertAControllerAndASysexEditANoteDeleteUndoSaveAndFindThemAfterARestart) {
#if VELTO_HAVE_XTEST
  const test::XView& hand = TheHand();
  const fs::path song = test::DemoSongCopy();
  ListUser user(hand);
  ScriptAnswers({0, 0, 0});  // any notice about MIDI ports: its first answer
  EXPECT_EQ(test::RunProgramWithUser(user, song, test::CopyDemoSong), 0);
  EXPECT_FALSE(user.gaveUp) << "stuck at step " << user.stuckAt << ": " << user.screenWhenGivingUp;
  EXPECT_EQ(user.title.rfind("List Editor : ", 0), 0u) << user.title;
  EXPECT_GT(user.eventsAtStart, 0);
  EXPECT_TRUE(user.insertedController) << "Insert and \"Controller\" add a controller 0 at the start";
  EXPECT_EQ(user.sysex, (std::vector<std::uint8_t>{0xF0, 0, 0, 0xF7})) << "a sysex of the offered two bytes";
  EXPECT_TRUE(user.typedVelocity) << "the V2 cell takes a typed velocity";
  EXPECT_EQ(user.movedTo, 2 * kBar) << "the Position cell takes a typed position";
  EXPECT_TRUE(user.deleted) << "Delete takes the focus row's event as one undo step";
  EXPECT_TRUE(user.undone) << "Undo brings it back";
  EXPECT_TRUE(user.saved) << "Save Project writes the song";

  SeenAgain found;
  test::LookAfterRestart again([&] { found = SeenAfterRestart(); });
  EXPECT_EQ(test::RunAgain(again, song), 0);
  EXPECT_FALSE(again.gaveUp);
  EXPECT_TRUE(again.looked);
  EXPECT_EQ(found.seen.controllers, 1);
  EXPECT_EQ(found.seen.sysex, (std::vector<std::uint8_t>{0xF0, 0, 0, 0xF7}));
  EXPECT_EQ(found.noteAt, 2 * kBar) << "the saved song holds the edited note";
  EXPECT_EQ(found.seen.events, user.eventsAtStart + 2);
#endif
}

}  // namespace
}  // namespace velto::list_editor_x11
