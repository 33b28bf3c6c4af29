/*
 * Exercises a sequence's event list: how events are created, ordered, linked, removed and merged
 * in bulk, and how the playing parts' cursors follow those changes. Tests build events directly or
 * through the fixture's AddNote, link them into a sequence, then walk the list from its head to
 * compare the order. The cursor tests add a part first, because a part gets its restart cursor on
 * insertion, from the composition's left locator. The fixture's teardown rechecks every link and
 * the sort order, so each test must leave its project consistent.
 */
#include "ModelFixture.h"

#include <cstring>

namespace velto::test {
namespace {

using EventTest = ModelTest;

// Byte 1 of a note's data word is its key, so the result shows the list order as keys, without
// their positions.
std::vector<int> Keys(const Sequence* sequence) {
  std::vector<int> keys;
  for (const Event* e = sequence->events; e != nullptr; e = e->Next()) keys.push_back(MidiWordByte(e->data, 1));
  return keys;
}

TEST_F(EventTest, NewEventHoldsTheDefaultNote) {
  Event* event = NewEvent(true);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->tag, kEventCode);
  EXPECT_EQ(event->type, kNoteEvent);
  EXPECT_EQ(MidiWordByte(event->data, 0), 0x90);
  EXPECT_EQ(MidiWordByte(event->data, 1), 60);
  EXPECT_EQ(MidiWordByte(event->data, 2), 127);
  EXPECT_EQ(event->length, 239u);
  FreeEvent(event);
}

TEST_F(EventTest, TypeTablesNameAndFlagEveryType) {
  EXPECT_STREQ(EventTypeName(0), "Note");
  EXPECT_STREQ(EventTypeName(12), "(A)");
  EXPECT_STREQ(EventTypeName(13), "");
  Event event{};
  event.type = kTempoEvent;
  EXPECT_FALSE(EventHasPlayer(&event));
  event.type = kPlayerMuteEvent;
  EXPECT_TRUE(EventHasPlayer(&event));
  EXPECT_TRUE(EventTypeUsesField(kNoteEvent, 5));
  EXPECT_FALSE(EventTypeUsesField(kControllerEvent, 5));
}

TEST_F(EventTest, NotesAtOnePositionSortByKeyWhicheverComesFirst) {
  Sequence* a = MakeSequence("A", 3840);
  AddNote(a, 0, 64);
  AddNote(a, 0, 60);
  Sequence* b = MakeSequence("B", 3840);
  AddNote(b, 0, 60);
  AddNote(b, 0, 64);
  EXPECT_EQ(Keys(a), (std::vector<int>{60, 64}));
  EXPECT_EQ(Keys(b), (std::vector<int>{60, 64}));
}

// The tempo event goes in before the note yet ends up last: at one position the type decides
// first, and only equal events fall back on insertion order.
TEST_F(EventTest, EqualEventsKeepInsertionOrderAndTypesOrderAtOnePosition) {
  Sequence* s = MakeSequence("S", 3840);
  Event* first = NewEventWith(kControllerEvent, 0, 100, MidiWord(0xB0, 7, 1), 0);
  Event* second = NewEventWith(kControllerEvent, 0, 100, MidiWord(0xB0, 7, 2), 0);
  Event* tempo = NewEventWith(kTempoEvent, 0, 100, 120000, 0);
  Event* note = NewEventWith(kNoteEvent, 0, 100, MidiWord(0x90, 90, 1), 10);
  for (Event* e : {first, second, tempo, note}) InsertEvent(s, e, nullptr);
  std::vector<Event*> order;
  for (Event* e = s->events; e != nullptr; e = e->Next()) order.push_back(e);
  EXPECT_EQ(order, (std::vector<Event*>{note, first, second, tempo}));
}

TEST_F(EventTest, AStartMemberPastTheRightPlaceStillInsertsInOrder) {
  Sequence* s = MakeSequence("S", 3840);
  AddNote(s, 0, 60);
  Event* late = AddNote(s, 960, 70);
  Event* early = NewEventWith(kNoteEvent, 0, 480, MidiWord(0x90, 62, 1), 10);
  // The hint sits at 960 but the event belongs at 480, so insertion has to correct for a start
  // member that lies too far along.
  InsertEvent(s, early, late);
  EXPECT_EQ(s->events->Next(), early);
  // A fitting hint appends without walking from the head.
  Event* tail = NewEventWith(kNoteEvent, 0, 1920, MidiWord(0x90, 62, 1), 10);
  InsertEvent(s, tail, late);
  EXPECT_EQ(late->Next(), tail);
}

// One row: the sequence length and event position going in, the button pressed in the question
// box, and both values expected afterwards.
struct BeyondCase {
  Ticks length;
  Ticks position;
  int answer;  // 0 adapt length, 1 rotate event
  Ticks expectedLength;
  Ticks expectedPosition;
};

class EventBeyondLength : public ModelTest, public ::testing::WithParamInterface<BeyondCase> {};

TEST_P(EventBeyondLength, IsAdaptedOrRotatedNeverInsertedUnchanged) {
  const BeyondCase c = GetParam();
  // Must be set before AddNote, since the question comes up during the insertion and the recording
  // box replies with this value at once.
  QuestionAnswer() = c.answer;
  Sequence* s = MakeSequence("S", c.length);
  Event* e = AddNote(s, c.position, 60);
  EXPECT_EQ(s->length, c.expectedLength);
  EXPECT_EQ(e->position, c.expectedPosition);
}

// A position equal to the length already counts as beyond it. Adapting 1920 adds one beat of 960
// and gives 2880; rotating 4000 takes off two whole lengths, 4000 - 2 * 1920 = 160.
INSTANTIATE_TEST_SUITE_P(Cases, EventBeyondLength,
                         ::testing::Values(BeyondCase{1920, 1920, 0, 2880, 1920},  // adapt to the next beat
                                           BeyondCase{1920, 4000, 1, 1920, 160},   // rotate
                                           BeyondCase{0, 100, 1, 960, 100},        // length 0: never rotate by 0
                                           BeyondCase{1920, -50, 1, 1920, 0}));    // never before the start

TEST_F(EventTest, CopyEventCopiesSysexBytesIntoNewData) {
  Sequence* s = MakeSequence("S", 3840);
  Event* source = NewEventWith(kSysexEvent, 0, 10, 0, 0);
  SysexData* data = NewSysexData(4, true);
  ASSERT_NE(data, nullptr);
  const std::uint8_t bytes[4] = {0xF0, 0x41, 0x10, 0xF7};
  std::memcpy(data->Bytes(), bytes, 4);
  data->byteCount = 4;
  // The back link is set by hand here, and teardown expects it: a sysex event in a list must be
  // the owner of its data.
  data->owner = source;
  source->sysex = data;
  InsertEvent(s, source, nullptr);

  Event* copy = CopyEvent(source, nullptr);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->sysex, nullptr);
  EXPECT_NE(copy->sysex, source->sysex);
  EXPECT_EQ(copy->sysex->owner, copy);
  EXPECT_EQ(copy->sysex->byteCount, 4);
  EXPECT_EQ(std::memcmp(copy->sysex->Bytes(), bytes, 4), 0);
  // CopyEvent leaves the copy unlinked. Inserting it brings it under the teardown checks, and the
  // live count of 2 then shows one data object per event.
  InsertEvent(s, copy, nullptr);
  EXPECT_EQ(TheObjectMemory().LiveCount(kSysexCode), 2u);
}

TEST_F(EventTest, SysexDataSizes) {
  // A size of -1 asks for the largest block available. With the fixture's 4 MiB heap that must
  // come to more than 1 MiB.
  SysexData* largest = NewSysexData(-1, false);
  ASSERT_NE(largest, nullptr);
  EXPECT_GT(largest->byteCount, 1 << 20);
  // Given back at once, because the largest block would leave little room for the allocations that
  // follow.
  FreeSysexData(largest);
  EXPECT_EQ(NewSysexData(1, false), nullptr);  // no room worth having
  EXPECT_EQ(NewSysexData(-5, false), nullptr);
  SysexData* data = NewSysexData(100, false);
  ASSERT_NE(data, nullptr);
  ResizeSysexData(data, 40);
  EXPECT_EQ(data->byteCount, 40);
  // Only a lower bound: the object must still hold its header and 40 bytes, but may be larger.
  EXPECT_GE(ObjectSize(data), sizeof(SysexData) + 40);
  FreeSysexData(data);
  EXPECT_EQ(TheObjectMemory().LiveCount(kSysexCode), 0u);
}

TEST_F(EventTest, RemovingTheLastEventWrapsALoopingPartsCursorsOrUnschedulesAnEndlessOne) {
  Composition* c = MakeComposition(kSongComposition, "Song");
  Sequence* looping = MakeSequence("Loop", 1920);
  Event* first = AddNote(looping, 100, 60);
  Event* last = AddNote(looping, 1000, 62);
  Part* part = AddPart(c, looping, 0, 0, kEndless);
  // No sequencer runs here, so the play state is written by hand: both cursors stand on the last
  // event, the play cursor in the pass that begins at 3840 and the restart cursor in the first
  // pass.
  part->scheduled = 1;
  part->playCursor = last;
  part->loopBase = 3840;
  part->restartCursor = last;
  part->restartBase = 0;
  // Unlinking moves the cursors off the event, so it has to come before the free. The successor
  // wraps to the event at 100 one length later: base 3840 + 1920 = 5760, play time 5860.
  RemoveEvent(looping, last);
  FreeEvent(last);
  EXPECT_EQ(part->playCursor, first);
  EXPECT_EQ(part->loopBase, 3840 + 1920);
  EXPECT_EQ(part->playTime, 3840 + 1920 + 100);
  EXPECT_EQ(part->restartCursor, first);
  EXPECT_EQ(part->restartBase, 1920);

  Sequence* endless = MakeSequence("Endless", kEndless);
  Event* only = AddNote(endless, 100, 60);
  Part* other = AddPart(c, endless, 1, 0, kEndless);
  other->scheduled = 1;
  other->playCursor = only;
  // An endless sequence has no next pass to wrap into, so the part is left without a cursor and
  // with a play time that never comes.
  RemoveEvent(endless, only);
  FreeEvent(only);
  EXPECT_EQ(other->playCursor, nullptr);
  EXPECT_EQ(other->playTime, kEndless);
}

TEST_F(EventTest, InsertKeepsRestartCursorsUnlessTheSequenceIsHeld) {
  Composition* c = MakeComposition(kSongComposition, "Song");
  // Set before the part is added, as the restart cursor is worked out from it: the first event
  // from 960 on is the one at 1500.
  c->leftLocator = 960;
  Sequence* s = MakeSequence("S", 1920);
  AddNote(s, 1500, 60);
  Part* part = AddPart(c, s, 0, 0, 3840);
  ASSERT_NE(part->restartCursor, nullptr);
  EXPECT_EQ(part->restartCursor->position, 1500);

  Event* earlier = AddNote(s, 1200, 60);
  EXPECT_EQ(part->restartCursor, earlier);
  EXPECT_EQ(part->restartBase, 0);

  HoldSequencePlay(s, true);
  // With the count at exactly 1, the single release below is the one that ends the hold.
  s->holdCount = 1;
  // Position 1000 lies between the locator at 960 and the cursor at 1200, so without the hold this
  // note would take the cursor immediately.
  Event* held = AddNote(s, 1000, 61);
  EXPECT_EQ(part->restartCursor, earlier);  // untouched while held
  HoldSequencePlay(s, false);
  EXPECT_EQ(part->restartCursor, held);     // the release recomputes
}

// A new event at the cursor's own time takes the cursor when it compares
// less than or equal to it (a lower or the same key), never when it sorts after.
TEST_F(EventTest, ANewEventAtTheCursorsTimeTakesItOnlyWhenItSortsFirst) {
  struct Case {
    Ticks position;
    int key;
    bool takesCursor;
  };
  // The last row shows that position outranks key: at 1201 even key 10 sorts after the cursor at
  // 1200.
  const Case cases[] = {
      {1199, 70, true}, {1200, 59, true}, {1200, 60, true}, {1200, 61, false}, {1201, 10, false},
  };
  for (const Case& c : cases) {
    // Packs both values into one number for the failure text: position 1200 with key 59 reads
    // 1200059.
    SCOPED_TRACE(c.position * 1000 + c.key);
    // Only the first composition made becomes the current one, so the locator and the part are set
    // on this turn's own composition.
    Composition* composition = MakeComposition(kSongComposition, "Song");
    composition->leftLocator = 960;
    Sequence* s = MakeSequence("S", 1920);
    Event* cursor = AddNote(s, 1200, 60);
    Part* part = AddPart(composition, s, 0, 0, 3840);
    ASSERT_EQ(part->restartCursor, cursor);
    Event* added = AddNote(s, c.position, c.key);
    EXPECT_EQ(part->restartCursor, c.takesCursor ? added : cursor);
    EXPECT_EQ(part->restartBase, 0);
  }
}

TEST_F(EventTest, ANewEventInThePassBeforeAWrappedCursorTakesItsOwnBase) {
  Composition* c = MakeComposition(kSongComposition, "Song");
  c->leftLocator = 1500;
  Sequence* s = MakeSequence("S", 1920);
  AddNote(s, 100, 60);  // before the locator's offset: the cursor wraps to the next pass
  Part* part = AddPart(c, s, 0, 0, kEndless);
  ASSERT_EQ(part->restartBase, 1920);
  // The note at 100 plays next at 1920 + 100 = 2020, hence the wrapped base. The new one at 1600
  // is still ahead of the locator at 1500 in the first pass, so the base must drop back to 0 along
  // with the cursor.
  Event* inPass = AddNote(s, 1600, 60);
  EXPECT_EQ(part->restartCursor, inPass);
  EXPECT_EQ(part->restartBase, 0);
}


// ---- Events read in a batch ----

// Orders a reader may meet: sorted, reversed, two interleaved runs and keys
// that alternate at one tick (the order that made one-by-one insertion walk
// half the tick at every note).
enum class Order { Sorted, Reversed, Interleaved, AlternatingKeysAtOneTick };

// Returns the events unlinked, in the order a reader would deliver them; the caller has to link
// them into a sequence.
std::vector<Event*> EventsIn(Order order, int count) {
  std::vector<Event*> events;
  for (int i = 0; i < count; ++i) {
    Ticks position = i;
    int key = 60;
    switch (order) {
      case Order::Sorted: break;
      case Order::Reversed: position = count - i; break;
      // Even indices count up from 0 and odd ones from count + 1, so two rising runs that don't
      // overlap arrive alternately.
      case Order::Interleaved: position = i % 2 == 0 ? i : count + i; break;
      case Order::AlternatingKeysAtOneTick:
        // Even indices give keys rising from 60 to 91, odd ones keys falling from 123 to 92: 60,
        // 123, 61, 122 and so on, all within the MIDI range.
        position = 0;
        key = 60 + (i % 2 == 0 ? i % 64 : 127 - i % 64) / 2;
        break;
    }
    events.push_back(NewEventWith(kNoteEvent, 0, position, MidiWord(0x90, key, 1), 10));
  }
  return events;
}

// The counter lives outside the comparison because that is passed as a plain function. It persists
// between tests, so each measurement must zero it first.
int& Comparisons() {
  static int count = 0;
  return count;
}

int CountedCompare(const Event* a, const Event* b) {
  ++Comparisons();
  return CompareEvents(a, b);
}

class EventBatchOrder : public ModelTest, public ::testing::WithParamInterface<Order> {};

// Linking n events costs about n log n comparisons whatever their order.
TEST_P(EventBatchOrder, MergingCostsNLogNComparisonsAndSorts) {
  constexpr int kCount = 20000;
  Sequence* s = MakeSequence("S", kEndless);
  AddNote(s, 5, 61);  // the sequence's own event sorts before equal new ones
  std::vector<Event*> events = EventsIn(GetParam(), kCount);
  Comparisons() = 0;
  // Takes the address of the head, since a new event at position 0 has to go in front of the
  // sequence's own note at 5.
  ObjectListMerge<Event>(&s->events, events, CountedCompare);
  // The limit is 3 * 20000 * 15 = 900000 comparisons, while walking a growing list for each event
  // could take on the order of a hundred million.
  EXPECT_LT(Comparisons(), 3 * kCount * 15) << "n log2 n is about 15 n here";
  int seen = 0;
  for (const Event* e = s->events; e != nullptr; e = e->Next(), ++seen) {
    if (e->Next() != nullptr) {
      EXPECT_LE(CompareEvents(e, e->Next()), 0);
    }
    if (e->Next() != nullptr) {
      EXPECT_EQ(e->Next()->previous, e);
    }
  }
  // All 20000 new events plus the sequence's own note: the merge neither drops nor repeats one.
  EXPECT_EQ(seen, kCount + 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, EventBatchOrder,
                         ::testing::Values(Order::Sorted, Order::Reversed, Order::Interleaved,
                                           Order::AlternatingKeysAtOneTick));

TEST_F(EventTest, ABatchKeepsEqualEventsInTheirOrderAfterTheSequencesOwn) {
  Sequence* s = MakeSequence("S", 3840);
  Event* own = NewEventWith(kControllerEvent, 0, 100, MidiWord(0xB0, 7, 0), 0);
  InsertEvent(s, own, nullptr);
  Event* first = NewEventWith(kControllerEvent, 0, 100, MidiWord(0xB0, 7, 1), 0);
  Event* early = NewEventWith(kNoteEvent, 0, 50, MidiWord(0x90, 60, 1), 10);
  Event* second = NewEventWith(kControllerEvent, 0, 100, MidiWord(0xB0, 7, 2), 0);
  {
    // The inner scope matters: Add only collects, and the batch links its events when it is
    // destroyed at the closing brace.
    EventBatch batch(s, EventBatch::Rules::Editing);
    for (Event* e : {first, early, second}) batch.Add(e);
    EXPECT_EQ(s->events, own) << "linked only when the batch ends";
  }
  std::vector<Event*> order;
  for (Event* e = s->events; e != nullptr; e = e->Next()) order.push_back(e);
  EXPECT_EQ(order, (std::vector<Event*>{early, own, first, second}));
  // The event at 50 has displaced the old head, so its backward link must be empty.
  EXPECT_EQ(s->events->previous, nullptr);
}

}  // namespace
}  // namespace velto::test
