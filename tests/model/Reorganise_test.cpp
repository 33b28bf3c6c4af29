/*
 * Builds small projects with the fixture's helpers and runs ReorganiseObjects and CheckAllObjects
 * on them, to show what a compaction moves, discards, stops first and refuses to touch. Functions
 * and lambdas without captures take the place of the GUI and real-time calls, so the state they
 * share with the test bodies lives in variables at namespace scope. A test breaks an object by
 * hand, looks at the result, and then mends the break or tells the fixture to skip its closing
 * check.
 */
#include "ModelFixture.h"

#include <cstring>

#include "model/objects/Undo.h"

namespace velto::test {
namespace {

using ReorganiseTest = ModelTest;

FourCC broadcastKind = 0;
FourCC broadcastSubKind = 0;
bool recording = false;
bool playing = false;
int droppedRecordings = 0;

void RecordBroadcast(FourCC kind, FourCC subKind) {
  broadcastKind = kind;
  broadcastSubKind = subKind;
}

TEST_F(ReorganiseTest, HeadsFollowTheirFirstMembersThroughACompaction) {
  // Garbage below the objects makes everything slide down.
  std::vector<Event*> garbage;
  for (int i = 0; i < 50; ++i) garbage.push_back(NewEvent(false));
  Composition* c = MakeComposition(kSongComposition, "Song");
  Sequence* s = MakeSequence("S", 1920);
  AddNote(s, 0, 60);
  AddNote(s, 480, 62);
  AddPart(c, s, 0, 0, 1920);
  AddPart(c, s, 1, 960, 1920);
  InsertEvent(&c->initialEvents, NewEventWith(kTempoEvent, 0, 0, 100000, 0), nullptr);
  for (Event* e : garbage) FreeEvent(e);
  TheModelSeams().gui.broadcast = RecordBroadcast;

  ASSERT_TRUE(ReorganiseObjects());
  EXPECT_EQ(broadcastKind, MakeCode("VLT!"));
  EXPECT_EQ(broadcastSubKind, MakeCode("RORG"));
  // Objects have moved, so c and s are stale addresses from here on. The test reaches the objects
  // again through the current composition and uses c just for comparison.
  Composition* moved = CurrentComposition();
  ASSERT_NE(moved, nullptr);
  EXPECT_NE(moved, c);
  EXPECT_EQ(moved->parts->composition, moved);
  EXPECT_EQ(moved->parts->sequence->events->position, 0);
  EXPECT_EQ(moved->initialEvents.events->data, 100000u);
  EXPECT_EQ(moved->parts->previous, nullptr);  // back-links are gone again
  EXPECT_EQ(moved->initialEvents.events->previous, nullptr);
}

TEST_F(ReorganiseTest, UnpooledUnusedSequencesAndEmptySysexEventsDisappear) {
  Sequence* hidden = MakeSequence("Hidden", 1920);
  // No part plays this sequence, so once the pool flag is cleared nothing keeps it in the project.
  hidden->flags = static_cast<std::uint16_t>(hidden->flags & ~kInSequencePool);
  Sequence* kept = MakeSequence("Kept", 1920);
  // No sysex data block is attached, which makes the event an empty one.
  Event* empty = NewEventWith(kSysexEvent, 0, 10, 0, 0);
  InsertEvent(kept, empty, nullptr);
  AddNote(kept, 20, 60);
  ASSERT_TRUE(ReorganiseObjects());
  Project* p = CurrentProject();
  ASSERT_NE(p->sequences, nullptr);
  EXPECT_STREQ(p->sequences->name, "Kept");
  EXPECT_EQ(p->sequences->Next(), nullptr);
  EXPECT_EQ(p->sequences->events->type, kNoteEvent);
  EXPECT_EQ(p->sequences->events->Next(), nullptr);
  EXPECT_TRUE(ShowedMessage("1 empty-sysex events deleted"));
}

TEST_F(ReorganiseTest, TheBracketStopsPlaybackDropsARecordingAndClearsUndo) {
  recording = true;
  playing = true;
  droppedRecordings = 0;
  TheModelSeams().realTime.isPlaying = [] { return playing; };
  TheModelSeams().realTime.isRecording = [] { return recording; };
  // Stopping and dropping change the same flags that isPlaying and isRecording report, so the
  // caller sees its requests take effect.
  TheModelSeams().realTime.stopPlayback = [] { playing = false; };
  TheModelSeams().realTime.dropRecording = [] {
    recording = false;
    ++droppedRecordings;
  };
  Sequence* s = MakeSequence("S", 960);
  // The snapshot puts a copy of the sequence into the project's list, hence the check below that a
  // single sequence remains.
  TakeUndoSnapshot(project(), s, false, "Edit");
  ASSERT_TRUE(ReorganiseObjects());
  EXPECT_FALSE(playing);
  EXPECT_EQ(droppedRecordings, 1);
  EXPECT_EQ(project()->undo.kind, 0u);
  ASSERT_NE(project()->sequences, nullptr);
  EXPECT_EQ(project()->sequences->Next(), nullptr);  // the copy went with the snapshot
}

TEST_F(ReorganiseTest, CheckDuringARecordingExaminesNothing) {
  TheModelSeams().realTime.isRecording = [] { return true; };
  NewEvent(false);  // held by no list: would fail the count
  EXPECT_TRUE(CheckAllObjects());
  // The stray event is still in the heap, so the fixture's closing check would fail on it.
  skipFinalCheck_ = true;
}

TEST_F(ReorganiseTest, AStrayEventFailsTheCheckAndRefusesTheCompaction) {
  Sequence* s = MakeSequence("S", 1920);
  AddNote(s, 0, 60);
  Event* stray = NewEvent(false);
  EXPECT_FALSE(CheckAllObjects());
  EXPECT_EQ(LastObjectCheckFault(), 105);
  const Event* before = s->events;
  EXPECT_FALSE(ReorganiseObjects());
  EXPECT_TRUE(ShowedMessage("Reorganize aborted"));
  EXPECT_EQ(s->events, before);  // nothing moved
  // Freeing the stray makes the event count agree with the lists again before the fixture's
  // closing check.
  FreeEvent(stray);
  Messages().clear();
}

TEST_F(ReorganiseTest, BrokenLinksAreFoundWithTheirCodes) {
  Composition* c = MakeComposition(kSongComposition, "Song");
  Sequence* s = MakeSequence("S", 1920);
  Event* e = AddNote(s, 100, 60);
  Part* part = AddPart(c, s, 0, 0, 960);
  e->position = -1;
  EXPECT_FALSE(CheckAllObjects());
  EXPECT_EQ(LastObjectCheckFault(), 200);  // the heap's own check sees it first
  // The first break is mended before the second is made, so the next failure can come from the
  // track alone.
  e->position = 100;
  part->track = 200;
  EXPECT_FALSE(CheckAllObjects());
  part->track = 0;
  EXPECT_TRUE(CheckAllObjects());
  Messages().clear();
}

}  // namespace
}  // namespace velto::test
