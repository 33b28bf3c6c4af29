/*
 * Checks that the index of anchors kept over a sequence's events never changes the order the
 * events end up in. The fixture makes each edit twice, on the real sequence and on a plain vector,
 * and ExpectSameAsPlain then compares the two by event number and asks the index to verify itself.
 * Later tests drop the index, change the list without telling it, copy the sequence's record, or
 * use more sequences than there are indexes. Edits on the two sides must stay paired, because
 * events are found by their place in the vector.
 */
#include "ModelFixture.h"

#include <random>
#include <vector>

#include "model/objects/EventIndex.h"

namespace velto::test {
namespace {

// A long sequence edited at random and, beside it, the plain list the
// editing rules give: every event goes after all that do not sort after
// it. Each event carries its own number in its length.
class EventIndexTest : public ModelTest {
 protected:
  // What the ordering rules need to know of one event. The id takes no part in the order; it tells
  // equal events apart.
  struct Plain {
    Ticks position;
    int key;
    std::uint32_t id;
  };

  void SetUp() override {
    ModelTest::SetUp();
    sequence_ = MakeSequence("Long", kEndless);
  }

  // Orders by position, then by key, and returns 0 for the rest, so that the callers decide where
  // equals go.
  static int ComparePlain(const Plain& a, const Plain& b) {
    if (a.position != b.position) return a.position < b.position ? -1 : 1;
    return a.key == b.key ? 0 : (a.key < b.key ? -1 : 1);
  }

  // Few positions and keys, so that equal events are common.
  Plain RandomPlain() {
    // 400 positions, from 0 to 399 * 12 = 4788, times 4 keys give 1600 combinations, so 1500
    // events are sure to include many equals in practice.
    return Plain{static_cast<Ticks>(random_() % 400) * 12, static_cast<int>(random_() % 4), nextId_++};
  }

  // Walks from the head and does not use the index, so it is independent of what is being tested.
  // n must be below the number of events, as the walk does not check for the end.
  Event* NthEvent(std::size_t n) const {
    Event* event = sequence_->events;
    while (n-- > 0) event = event->Next();
    return event;
  }

  void Insert(const Plain& plain, bool withHint) {
    // The key goes into the note byte and the id into the length, where ExpectSameAsPlain reads it
    // back.
    Event* event = NewEventWith(kNoteEvent, 0, plain.position, MidiWord(0x90, static_cast<std::uint8_t>(plain.key), 90),
                                plain.id);
    ASSERT_NE(event, nullptr);
    // Any member makes a hint; the place never depends on it.
    Event* hint = withHint && !plain_.empty() ? NthEvent(random_() % plain_.size()) : nullptr;
    InsertEvent(sequence_, event, hint);
    // Passes all entries that sort before the new one or equal it, so a new equal goes last among
    // its equals.
    auto at = plain_.begin();
    while (at != plain_.end() && ComparePlain(plain, *at) >= 0) ++at;
    plain_.insert(at, plain);
  }

  void Remove(std::size_t n) {
    Event* event = NthEvent(n);
    // The event must leave the list, and with it the index, before its memory is freed.
    RemoveEvent(sequence_, event);
    FreeEvent(event);
    plain_.erase(plain_.begin() + static_cast<std::ptrdiff_t>(n));
  }

  // Takes the event out, moves it in time and puts it back, as an editor does.
  void Move(std::size_t n) {
    Event* event = NthEvent(n);
    // The position may change only while the event is out of the list, since both the list order
    // and the index depend on it. Put back, the event goes behind its new equals, as a fresh one
    // would.
    RemoveEvent(sequence_, event);
    Plain plain = plain_[n];
    plain_.erase(plain_.begin() + static_cast<std::ptrdiff_t>(n));
    plain.position = static_cast<Ticks>(random_() % 400) * 12;
    event->position = plain.position;
    InsertEvent(sequence_, event, nullptr);
    auto at = plain_.begin();
    while (at != plain_.end() && ComparePlain(plain, *at) >= 0) ++at;
    plain_.insert(at, plain);
  }

  // Comparing ids rather than positions also catches equal events that changed places. A fatal
  // check only leaves this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as
  // well.
  void ExpectSameAsPlain() const {
    std::vector<std::uint32_t> listed;
    for (const Event* e = sequence_->events; e != nullptr; e = e->Next()) listed.push_back(e->length);
    std::vector<std::uint32_t> expected;
    for (const Plain& p : plain_) expected.push_back(p.id);
    ASSERT_EQ(listed, expected);
    EXPECT_TRUE(EventIndexIsSound(*sequence_));
    EXPECT_EQ(sequence_->LastEvent(), plain_.empty() ? nullptr : NthEvent(plain_.size() - 1));
  }

  Sequence* sequence_ = nullptr;
  std::vector<Plain> plain_;
  // The fixed seed repeats the same edits on each run, so a failure can be reproduced.
  std::mt19937 random_{38};
  std::uint32_t nextId_ = 1;
};

TEST_F(EventIndexTest, RandomEditsGiveTheListThePlainRulesGive) {
  for (int i = 0; i < 1500; ++i) Insert(RandomPlain(), i % 3 == 0);
  ASSERT_NO_FATAL_FAILURE(ExpectSameAsPlain());
  EXPECT_GT(EventIndexAnchorCount(*sequence_), 0);
  for (int round = 0; round < 1200; ++round) {
    // Of ten values, 0 to 3 insert (0 with a hint), 4 to 6 remove, 7 and 8 move an event, and 9
    // relocates the objects in memory. An empty list sends the removing and moving values to the
    // last branch too.
    const int what = static_cast<int>(random_() % 10);
    if (what < 4) {
      Insert(RandomPlain(), what == 0);
    } else if (what < 7 && !plain_.empty()) {
      Remove(random_() % plain_.size());
    } else if (what < 9 && !plain_.empty()) {
      Move(random_() % plain_.size());
    } else {
      ASSERT_TRUE(round % 2 == 0 ? MoveAllProjectObjects() : ReorganiseObjects());
      // Relocation leaves the old pointer stale, so it is read again from the project's list.
      sequence_ = project()->sequences;  // the sequence moved too
    }
    if (round % 100 == 0) {
      ASSERT_NO_FATAL_FAILURE(ExpectSameAsPlain());
    }
  }
  ASSERT_NO_FATAL_FAILURE(ExpectSameAsPlain());
}

TEST_F(EventIndexTest, RemovingEveryEventFromEitherEndEmptiesTheIndex) {
  // The second pass starts on the sequence the first one emptied, so it also shows that an index
  // can grow again from nothing.
  for (const bool fromHead : {true, false}) {
    for (int i = 0; i < 500; ++i) Insert(RandomPlain(), false);
    ASSERT_GT(EventIndexAnchorCount(*sequence_), 0);
    while (!plain_.empty()) {
      Remove(fromHead ? 0 : plain_.size() - 1);
      // Also true at size 0, so the empty list is compared as well.
      if (plain_.size() % 50 == 0) {
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsPlain());
      }
    }
    EXPECT_EQ(sequence_->events, nullptr);
    EXPECT_EQ(EventIndexAnchorCount(*sequence_), 0);
  }
}

TEST_F(EventIndexTest, AnchorsStayAboutEvenlySpacedAsTheSequenceGrows) {
  for (int i = 0; i < 4000; ++i) Insert(RandomPlain(), false);
  const int anchors = EventIndexAnchorCount(*sequence_);
  // The bounds allow an average spacing between half and twice the nominal one. If
  // kEventsPerAnchor were 40, for instance, 4000 events would need from 50 to 200 anchors.
  EXPECT_GE(anchors, 4000 / (2 * kEventsPerAnchor));
  EXPECT_LE(anchors, 4000 / (kEventsPerAnchor / 2));
  ASSERT_NO_FATAL_FAILURE(ExpectSameAsPlain());
}

TEST_F(EventIndexTest, ASequenceKeepsItsIndexFromItsFirstEventAndThroughBatches) {
  Insert(RandomPlain(), false);
  EXPECT_EQ(EventIndexAnchorCount(*sequence_), 1);
  // Appending in time order after the last event as a hint keeps it too.
  Event* last = sequence_->events;
  // Positions from 5000 lie beyond the highest random one, 4788, so each event belongs at the end
  // and push_back keeps the plain list in order.
  for (std::uint32_t i = 0; i < 500; ++i) {
    Event* event = NewEventWith(kNoteEvent, 0, 5000 + static_cast<Ticks>(i), MidiWord(0x90, 0, 90), nextId_);
    plain_.push_back(Plain{5000 + static_cast<Ticks>(i), 0, nextId_++});
    InsertEvent(sequence_, event, last);
    last = event;
  }
  EXPECT_GE(EventIndexAnchorCount(*sequence_), 500 / (2 * kEventsPerAnchor));
  ASSERT_NO_FATAL_FAILURE(ExpectSameAsPlain());
  {
    // The inner scope ends the batch before the sequence is compared.
    EventBatch batch(sequence_, EventBatch::Rules::Stored);
    for (int i = 0; i < 300; ++i) {
      const Plain plain = RandomPlain();
      batch.Add(NewEventWith(kNoteEvent, 0, plain.position, MidiWord(0x90, static_cast<std::uint8_t>(plain.key), 90),
                             plain.id));
      plain_.push_back(plain);  // after its equals, as a batch puts it
    }
    // A stable sort keeps equals in the order they were added, which is the order the batch must
    // give them.
    std::stable_sort(plain_.begin(), plain_.end(), [](const Plain& a, const Plain& b) { return ComparePlain(a, b) < 0; });
  }
  EXPECT_GE(EventIndexAnchorCount(*sequence_), 800 / (2 * kEventsPerAnchor));
  ASSERT_NO_FATAL_FAILURE(ExpectSameAsPlain());
  for (int i = 0; i < 100; ++i) Insert(RandomPlain(), i % 2 == 0);
  ASSERT_NO_FATAL_FAILURE(ExpectSameAsPlain());
}

TEST_F(EventIndexTest, ADroppedIndexIsRebuiltByALongWalkAndCopiedRecordsUseNone) {
  for (int i = 0; i < 500; ++i) Insert(RandomPlain(), false);
  // The events stay linked and only the index goes, so the inserts that follow start with a walk
  // along the list.
  ForgetEventIndex(*sequence_);
  EXPECT_EQ(EventIndexAnchorCount(*sequence_), 0);
  for (int i = 0; i < 100; ++i) Insert(RandomPlain(), false);
  EXPECT_GT(EventIndexAnchorCount(*sequence_), 0);
  ASSERT_NO_FATAL_FAILURE(ExpectSameAsPlain());

  Sequence copy = *sequence_;  // a copied record finds no index of its own
  // The index belongs to the original sequence. A copy that found it would work with anchors kept
  // for another record.
  EXPECT_EQ(EventIndexAnchorCount(copy), 0);
  ClearSequence(sequence_);
  plain_.clear();
  EXPECT_EQ(EventIndexAnchorCount(*sequence_), 0);
}

TEST_F(EventIndexTest, MoreSequencesThanIndexesAllKeepTheirOrder) {
  std::vector<Sequence*> sequences;
  for (int i = 0; i < 100; ++i) sequences.push_back(MakeSequence("Many", kEndless));
  // Going round the sequences, rather than filling one after the other, makes them compete for the
  // indexes again and again.
  for (int round = 0; round < 60; ++round) {
    for (Sequence* sequence : sequences) {
      const Plain plain = RandomPlain();
      InsertEvent(sequence, NewEventWith(kNoteEvent, 0, plain.position, MidiWord(0x90, 0, 90), plain.id), nullptr);
    }
  }
  for (Sequence* sequence : sequences) {
    int count = 0;
    for (const Event* e = sequence->events; e != nullptr; e = e->Next(), ++count) {
      if (e->Next() != nullptr) {
        // The note byte is the same for all these events, so position alone decides their order.
        ASSERT_LE(e->position, e->Next()->position);
      }
    }
    EXPECT_EQ(count, 60);
    EXPECT_TRUE(EventIndexIsSound(*sequence));
  }
}

TEST_F(EventIndexTest, ANewHeadLinkedBehindTheIndexsBackIsNoticed) {
  for (int i = 0; i < 500; ++i) Insert(RandomPlain(), false);
  ASSERT_GT(EventIndexAnchorCount(*sequence_), 0);
  Event* head = NewEventWith(kNoteEvent, 0, 0, MidiWord(0x90, 0, 90), nextId_);
  // Links the event straight into the list, past InsertEvent, so the index is not told.
  ObjectListLinkBetween(&sequence_->events, head, static_cast<Event*>(nullptr), sequence_->events);
  plain_.insert(plain_.begin(), Plain{0, 0, nextId_++});
  // The count reads 0 because the sequence's head is no longer the one the index knew, and stale
  // anchors must not be used.
  EXPECT_EQ(EventIndexAnchorCount(*sequence_), 0);
  Insert(RandomPlain(), false);
  ASSERT_NO_FATAL_FAILURE(ExpectSameAsPlain());
}

TEST_F(EventIndexTest, TheObjectCheckFindsAnAnchorUnlinkedBehindTheIndexsBack) {
  for (int i = 0; i < 500; ++i) Insert(RandomPlain(), false);
  // The search below starts at the second event and has no test for the end of the list, so it
  // relies on an anchor beyond the head.
  ASSERT_GT(EventIndexAnchorCount(*sequence_), 1);
  Event* anchor = nullptr;
  for (Event* e = sequence_->events->Next(); anchor == nullptr; e = e->Next()) {
    if ((e->indexMark & kIndexAnchor) != 0) anchor = e;
  }
  // Unlinks an anchor without telling the index. The head stays the same, so only the full check
  // can notice it.
  ObjectListRemove(&sequence_->events, anchor);
  EXPECT_FALSE(EventIndexIsSound(*sequence_));
  ForgetEventIndex(*sequence_);
  // With the index gone nothing contradicts the list any more, so the check passes again.
  EXPECT_TRUE(EventIndexIsSound(*sequence_));
  // The event is in no list now, so the test has to free it itself.
  FreeEvent(anchor);
}

}  // namespace
}  // namespace velto::test

namespace velto::test {
namespace {

// The first event at or after a position, from the anchors, is the one a
// walk from the head finds: with an index, with none, and for positions
// before, between, on and after the events.
TEST_F(EventIndexTest, TheFirstEventFromAPositionIsTheOneAWalkFinds) {
  // Three events share each position, with keys 0 to 2, and positions run from 0 to 333 * 10 =
  // 3330. The answer must be the first of its three, even where an anchor sits on a later one.
  for (int i = 0; i < 1000; ++i) Insert(Plain{static_cast<Ticks>(i / 3) * 10, i % 3, static_cast<std::uint32_t>(i)}, false);
  ASSERT_GT(EventIndexAnchorCount(*sequence_), 1);
  const auto walked = [this](Ticks position) {
    Event* e = sequence_->events;
    while (e != nullptr && e->position < position) e = e->Next();
    return e;
  };
  // The indexed pass comes first because the other one throws the index away.
  for (const bool indexed : {true, false}) {
    if (!indexed) ForgetEventIndex(*sequence_);
    // 15 falls between events and gives the first one at 20, 1600 hits a position exactly, and
    // 99999 lies past the end and gives null.
    for (const Ticks position : {-5, 0, 1, 10, 15, 1600, 1605, 3320, 3321, 99999}) {
      SCOPED_TRACE(std::to_string(position) + (indexed ? " indexed" : " walked"));
      EXPECT_EQ(FirstEventFrom(*sequence_, position), walked(position));
    }
  }
  Sequence* empty = MakeSequence("Empty", kEndless);
  EXPECT_EQ(FirstEventFrom(*empty, 0), nullptr);
}

}  // namespace
}  // namespace velto::test
