// The one-level undo: snapshots of compositions, sequences and single
// events, Undo and its redo, Full Undo and the edit-session copy.
#include <optional>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "support/RecordedBoxes.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/MessageBox.h"
#include "model/base/ModelSettings.h"
#include "model/objects/Undo.h"

namespace velto::test {
namespace {

// Refers to the list shared with the box recorder, so a test can clear it between steps and see
// just the boxes that follow.
std::vector<std::string>& boxes = test::RecordedBoxTexts();
std::vector<std::string> holds;

// Records the message boxes of a test instead of relying on the fixture's messages alone, and
// makes the arrangement editor the active client, without which a composition snapshot is not
// undone.
class UndoTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    holds.clear();
    // The recorder starts after the base setup and ends before the base teardown, so it covers the
    // test body and not the fixture's own work.
    recorder_.emplace(-1);
    TheModelSeams().gui.structureFrameClient = [] { return kArrangeEditorCode; };
  }
  void TearDown() override {
    recorder_.reset();
    ModelTest::TearDown();
  }
  // Gives an empty text when no box was shown, since back() on an empty vector is undefined.
  static std::string LastBox() { return boxes.empty() ? std::string() : boxes.back(); }
  // Both the error tag and the number have to stand in the same box, so a number in some other
  // message does not count.
  static bool ErrorShown(const char* number) {
    for (const std::string& box : boxes) {
      if (box.find("BASX") != std::string::npos && box.find(number) != std::string::npos) return true;
    }
    return false;
  }
  static std::vector<Ticks> Positions(const Sequence* sequence) {
    std::vector<Ticks> positions;
    for (const Event* e = sequence->events; e != nullptr; e = e->Next()) positions.push_back(e->position);
    return positions;
  }
  static int PartCount(const Composition* composition) {
    int count = 0;
    for (const Part* p = composition->parts; p != nullptr; p = p->Next()) ++count;
    return count;
  }
  // Snapshots keep their copies in the project's ordinary lists. A copy is told from the user's
  // own objects by its copiedFrom pointer.
  static int CopyCount(const Project* project) {
    int count = 0;
    for (const Sequence* s = project->sequences; s != nullptr; s = s->Next()) count += s->copiedFrom != nullptr;
    for (const Composition* c = project->compositions; c != nullptr; c = c->Next()) count += c->copiedFrom != nullptr;
    return count;
  }

 private:
  // Being optional lets SetUp and TearDown decide when recording starts and ends, instead of the
  // lifetime of the test object.
  std::optional<test::RecordedBoxes> recorder_;
};

TEST_F(UndoTest, TwoUndosAfterDeletingPartsBringThemBackAndRemoveThemAgain) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  Sequence* sequence = MakeSequence("S", 960);
  AddPart(song, sequence, 0, 0, 960);
  AddPart(song, sequence, 1, 960, 1920);
  song->trackPlayers[3] = 7;
  song->muteSolo[3][0] = 1;

  TakeUndoSnapshot(project(), song, false, "Delete part(s)");
  // Removing a part makes its successor the head, so the loop takes the head again until none is
  // left. A part has to leave the list before it is freed.
  while (Part* part = song->parts) {
    RemovePart(part);
    FreePart(part);
  }
  song->trackPlayers[3] = 9;
  song->muteSolo[3][0] = 0;
  EXPECT_EQ(PartCount(song), 0);

  Undo(project());
  EXPECT_EQ(PartCount(song), 2);
  // The parts come back from the snapshot's copy, so their pointers must lead to the song and not
  // to that copy.
  for (const Part* p = song->parts; p != nullptr; p = p->Next()) EXPECT_EQ(p->composition, song);
  EXPECT_EQ(song->trackPlayers[3], 7);
  EXPECT_EQ(song->muteSolo[3][0], 1);

  Undo(project());  // redoes: the parts go again, the track settings stay the snapshot's
  EXPECT_EQ(PartCount(song), 0);
  EXPECT_EQ(song->trackPlayers[3], 7);
  EXPECT_EQ(song->muteSolo[3][0], 1);
  EXPECT_STREQ(project()->undo.text, "Delete part(s)");
}

TEST_F(UndoTest, ACompositionSnapshotIsUndoneOnlyInTheArrangement) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  AddPart(song, MakeSequence("S", 960), 0, 0, 960);
  TakeUndoSnapshot(project(), song, false, "Merge Parts");
  TheModelSeams().gui.structureFrameClient = [] { return FourCC{0}; };
  Undo(project());
  // With another client active the undo is refused with a message, and the one part in the song
  // stays as it was.
  EXPECT_EQ(LastBox(), "Undo contains parts ...");
  EXPECT_EQ(PartCount(song), 1);
}

TEST_F(UndoTest, AddModeOverThreeSequencesRestoresAllThreeAndTheNextCommandDropsThem) {
  Sequence* sequences[3] = {MakeSequence("A", 960), MakeSequence("B", 960), MakeSequence("C", 960)};
  for (Sequence* s : sequences) AddNote(s, 100, 60);
  ClearUndo(project());
  for (Sequence* s : sequences) {
    // True adds this snapshot to the ones already held under the command, so one Undo can restore
    // the three sequences together. ClearUndo above makes the count start from nothing.
    TakeUndoSnapshot(project(), s, true, "Transpose");
    ClearSequence(s);
    AddNote(s, 500, 62);
    s->length = 1920;
  }
  EXPECT_EQ(CopyCount(project()), 3);
  Undo(project());
  for (Sequence* s : sequences) {
    EXPECT_EQ(Positions(s), std::vector<Ticks>{100});
    EXPECT_EQ(s->length, 960);
  }
  // With false the earlier group is dropped first. Its three copies go and one new copy remains.
  TakeUndoSnapshot(project(), sequences[0], false, "Quantize");
  EXPECT_EQ(CopyCount(project()), 1);
}

TEST_F(UndoTest, WithAutoUndoOffNothingIsTakenAndUndoIsNotSet) {
  AutoUndo = 0;
  Sequence* sequence = MakeSequence("S", 960);
  // With the setting off the call returns without a snapshot or a copy, so the Undo below has
  // nothing to work on.
  TakeUndoSnapshot(project(), sequence, false, "Delete event(s)");
  EXPECT_EQ(project()->undo.kind, 0u);
  EXPECT_EQ(CopyCount(project()), 0);
  Undo(project());
  EXPECT_EQ(LastBox(), "Undo not set");
}

TEST_F(UndoTest, AnEventSnapshotExchangesAndASecondUndoRedoes) {
  // With this setting on, Undo reports the name of the command it has undone.
  GiveUndoMessage = -1;
  Sequence* sequence = MakeSequence("S", 960);
  Event* note = AddNote(sequence, 100, 60);
  TakeUndoSnapshot(project(), note, false, "Velocity");
  // The third byte is the velocity. It changes from the 100 that AddNote gives to 20.
  note->data = MidiWord(0x90, 60, 20);
  Undo(project());
  EXPECT_EQ(MidiWordByte(note->data, 2), 100);
  EXPECT_EQ(LastBox(), "Velocity undone");
  // Undo exchanges the event with its stored copy, so the same call a second time swaps the edited
  // value back in.
  Undo(project());
  EXPECT_EQ(MidiWordByte(note->data, 2), 20);
}

TEST_F(UndoTest, TheExchangeHappensUnderTheHoldOfTheEventsSequence) {
  // The seam's lambda has no captures, so the event it reads has to be static.
  static Event* watched = nullptr;
  Sequence* sequence = MakeSequence("S", 960);
  watched = AddNote(sequence, 100, 60);
  TakeUndoSnapshot(project(), watched, false, "Velocity");
  watched->data = MidiWord(0x90, 60, 20);
  TheModelSeams().realTime.holdSequence = [](Sequence*, bool on) {
    // Records the velocity at the moment of the call. "on 20" followed by "off 100" proves that
    // the exchange lies between taking and releasing the hold.
    holds.push_back(std::string(on ? "on " : "off ") + std::to_string(MidiWordByte(watched->data, 2)));
  };
  Undo(project());
  EXPECT_EQ(holds, (std::vector<std::string>{"on 20", "off 100"}));
}

TEST_F(UndoTest, AnEventThatMovedOrWentAwayIsNeverWrittenTo) {
  Sequence* sequence = MakeSequence("S", 960);
  Event* note = AddNote(sequence, 100, 60);
  AddNote(sequence, 200, 62);

  // Moved in time by another window.
  TakeUndoSnapshot(project(), note, false, "Velocity");
  note->data = MidiWord(0x90, 60, 20);
  // The list is ordered by position, so the event is taken out before its position changes and is
  // then inserted anew.
  RemoveEvent(sequence, note);
  note->position = 300;
  InsertEvent(sequence, note, nullptr);
  Undo(project());
  // The snapshot no longer matches the event's place, so Undo reports an error and leaves the
  // edited velocity alone.
  EXPECT_TRUE(ErrorShown("3496"));
  EXPECT_EQ(note->position, 300);
  EXPECT_EQ(MidiWordByte(note->data, 2), 20);

  // Taken over by another sequence at the same time.
  boxes.clear();
  Sequence* elsewhere = MakeSequence("U", 960);
  TakeUndoSnapshot(project(), note, false, "Velocity");
  note->data = MidiWord(0x90, 60, 30);
  RemoveEvent(sequence, note);
  // The position is unchanged this time, so the sequence alone tells that the snapshot is out of
  // date.
  InsertEvent(elsewhere, note, nullptr);
  Undo(project());
  EXPECT_TRUE(ErrorShown("3496"));
  EXPECT_EQ(MidiWordByte(note->data, 2), 30);
  // The note goes back to its first sequence, because the next case starts from there.
  RemoveEvent(elsewhere, note);
  InsertEvent(sequence, note, nullptr);

  // Deleted, and its block handed to a new event at the same place.
  boxes.clear();
  TakeUndoSnapshot(project(), note, false, "Velocity");
  RemoveEvent(sequence, note);
  FreeEvent(note);
  // The new event has the block, sequence and position of the deleted one, so none of these can
  // reveal the change. Its key 64 must survive the Undo.
  Event* newcomer = AddNote(sequence, 300, 64);
  Undo(project());
  EXPECT_TRUE(ErrorShown("3496"));
  EXPECT_EQ(newcomer->position, 300);
  EXPECT_EQ(MidiWordByte(newcomer->data, 1), 64);

  // Deleted with its whole sequence.
  boxes.clear();
  Sequence* other = MakeSequence("T", 960);
  Event* lone = AddNote(other, 0, 50);
  TakeUndoSnapshot(project(), lone, false, "Velocity");
  DeleteSequence(other);
  // Both the event and its sequence have been freed, so Undo must find this out without reading
  // either.
  Undo(project());
  EXPECT_TRUE(ErrorShown("3496"));
}

TEST_F(UndoTest, FullUndoRestoresTheEditorsEntryStateAndCanItselfBeUndone) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  Sequence* sequence = MakeSequence("S", 960);
  AddNote(sequence, 100, 60);
  Part* part = AddPart(song, sequence, 0, 0, 960);
  // Keeps the state of the part's sequence on entry, against which EditSessionChanged compares and
  // to which FullUndo returns.
  BeginEditSessionCopy(project(), part);
  EXPECT_FALSE(EditSessionChanged(project()));

  sequence->events->flags |= kSelected;  // selecting is no change
  EXPECT_FALSE(EditSessionChanged(project()));
  sequence->events->data = MidiWord(0x90, 62, 100);  // transposed
  EXPECT_TRUE(EditSessionChanged(project()));
  AddNote(sequence, 400, 64);

  // The present state is saved as a snapshot named "Full Undo" before the entry state returns,
  // which is why an ordinary Undo can bring the edits back.
  FullUndo(project());
  EXPECT_EQ(Positions(sequence), std::vector<Ticks>{100});
  EXPECT_EQ(MidiWordByte(sequence->events->data, 1), 60);
  EXPECT_FALSE(EditSessionChanged(project()));
  EXPECT_STREQ(project()->undo.text, "Full Undo");

  Undo(project());  // back to the edited state
  EXPECT_EQ(Positions(sequence), (std::vector<Ticks>{100, 400}));
  EXPECT_EQ(MidiWordByte(sequence->events->data, 1), 62);
}

TEST_F(UndoTest, DeletingTheCopiedSequenceDropsItsSnapshotAndEditSessionCopy) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  Sequence* sequence = MakeSequence("S", 960);
  AddNote(sequence, 100, 60);
  BeginEditSessionCopy(project(), AddPart(song, sequence, 0, 0, 960));
  TakeUndoSnapshot(project(), sequence, false, "Length");
  // Both the snapshot and the edit-session copy refer to this sequence, so they have to go with it
  // or their copiedFrom pointers would dangle.
  DeleteSequence(sequence);
  EXPECT_EQ(project()->undo.kind, 0u);
  EXPECT_EQ(project()->undo.sequence.copiedFrom, nullptr);
  EXPECT_EQ(project()->undo.sequence.events, nullptr);
  EXPECT_EQ(CopyCount(project()), 0);
}

TEST_F(UndoTest, TheCurrentUndoIsShownByName) {
  TakeUndoSnapshot(project(), MakeSequence("S", 960), false, "Insert cycle");
  ShowCurrentUndo();
  EXPECT_EQ(LastBox(), "Current undo = Insert cycle");
  SetCurrentProjectPointer(nullptr);
  ShowCurrentUndo();
  // Puts a project back as the current one before the fixture's teardown needs it.
  SetCurrentProjectPointer(ProjectList());
  EXPECT_EQ(LastBox(), "No current Project");
}

TEST_F(UndoTest, HeldSysexAndEditSessionEventsPassTheObjectCheckAndSurviveAMove) {
  Sequence* sequence = MakeSequence("S", 960);
  Event* sysex = NewEventWith(kSysexEvent, 0, 10, 0, 0);
  ASSERT_NE(sysex, nullptr);
  sysex->sysex = NewSysexData(4, true);
  ASSERT_NE(sysex->sysex, nullptr);
  // The data block points back to its event. This link is set by hand here, and a move of the
  // objects has to keep both directions in step.
  sysex->sysex->owner = sysex;
  sysex->sysex->byteCount = 4;
  InsertEvent(sequence, sysex, nullptr);
  Composition* song = MakeComposition(kSongComposition, "Song");
  BeginEditSessionCopy(project(), AddPart(song, sequence, 0, 0, 960));
  TakeUndoSnapshot(project(), sysex, false, "Edit sysex");
  ASSERT_NE(project()->undo.eventCopy.sysex, nullptr);
  // The snapshot needs a data block of its own. With a shared one, an edit of the event's bytes
  // would change the stored state too.
  EXPECT_NE(project()->undo.eventCopy.sysex, sysex->sysex);
  // The copied block hangs on the undo record and not on an event in a list, so the check has to
  // count it there.
  EXPECT_TRUE(CheckAllObjects()) << "fault " << LastObjectCheckFault();
  // The fixture moves every object at the end and checks again.
}

TEST_F(UndoTest, CopyingIntoASequenceThatHasEventsCopiesNothing) {
  Sequence* source = MakeSequence("S", 960);
  AddNote(source, 100, 60);
  Sequence* target = MakeSequence("T", 960);
  AddNote(target, 5, 40);
  // The target has to be empty. Otherwise the call reports an error before changing anything, so
  // the old event stays and no link to the source is set.
  CopySequenceRecord(source, target);
  EXPECT_TRUE(ErrorShown("3562"));
  EXPECT_EQ(Positions(target), std::vector<Ticks>{5});
  EXPECT_EQ(target->copiedFrom, nullptr);
}

}  // namespace
}  // namespace velto::test
