/*
 * Exercises how parts hang in two structures at once: a composition's list, sorted by start and
 * then track, and the chain of the sequence they play, where the newest comes first. The tests
 * add, move, resize and remove parts through the model functions, then read the links, the cursors
 * kept for the left locator, and the player's shared record of the next part to start. One test
 * checks the chains against plain vectors over random edits while the objects are moved in memory.
 * The last one hooks the real-time seams to see whether a key's link to its sequence changes only
 * while the hold is on.
 */
#include "ModelFixture.h"

#include <random>
#include <vector>

namespace velto::test {
namespace {

using PartTest = ModelTest;

TEST_F(PartTest, EffectiveStartAndEndStayAtOrAboveZeroAndEndlessStaysEndless) {
  Part part{};
  InitPart(&part);
  EXPECT_EQ(part.player, OwnPlayerId);
  EXPECT_EQ(part.end, 960);
  EXPECT_EQ(part.options, kNotesStopAtPartEnd);
  part.start = 480;
  // The shift moves both ends: 480 - 959 is -479, which PartStart raises to 0. An endless end
  // ignores the shift, while the end of 500 set below gives -459 and is raised to 0 too.
  part.shift = -959;
  part.end = kEndless;
  EXPECT_EQ(PartStart(&part), 0);
  EXPECT_EQ(PartEnd(&part), kEndless);
  part.end = 500;
  EXPECT_EQ(PartEnd(&part), 0);
}

TEST_F(PartTest, PartsSortByStartThenTrackAndJoinTheirSequencesChain) {
  Composition* c = MakeComposition(kSongComposition, "Song");
  Sequence* s = MakeSequence("S", 960);
  // Added out of order on purpose. The start decides first, so the part on track 0 at 960 comes
  // last; the equal starts fall back on the track, 2 before 5. The sequence's chain ignores time,
  // and the part added last heads it.
  Part* five = AddPart(c, s, 5, 0, 960);
  Part* two = AddPart(c, s, 2, 0, 960);
  Part* late = AddPart(c, s, 0, 960, 1920);
  EXPECT_EQ(c->parts, two);
  EXPECT_EQ(two->Next(), five);
  EXPECT_EQ(five->Next(), late);
  EXPECT_EQ(s->parts, late);
  EXPECT_EQ(SequenceUsage(s, false), 3);
}

TEST_F(PartTest, AnEqualStartBehindAnotherDoesNotReplaceTheNextPart) {
  Composition* c = MakeComposition(kSongComposition, "Song");
  Sequence* s = MakeSequence("S", 960);
  // The next part to start is judged from the song position, so it is set before the first part is
  // added.
  ThePlayerPartState().songPosition = 0;
  Part* first = AddPart(c, s, 1, 960, 1920);
  EXPECT_EQ(ThePlayerPartState().nextPart, first);
  AddPart(c, s, 2, 960, 1920);
  EXPECT_EQ(ThePlayerPartState().nextPart, first);
  Part* earlier = AddPart(c, s, 9, 480, 1920);
  EXPECT_EQ(ThePlayerPartState().nextPart, earlier);
  // The player's record must give up this part before FreePart, or it would keep a pointer to a
  // freed record. It falls back to the part at 960.
  RemovePart(earlier);
  FreePart(earlier);
  EXPECT_EQ(ThePlayerPartState().nextPart, first);
  EXPECT_EQ(ThePlayerPartState().nextPartTime, 960);
}

TEST_F(PartTest, RestartCursorWrapsToTheNextPassWhenThePassHasNoEventLeft) {
  Composition* c = MakeComposition(kSongComposition, "Song");
  c->leftLocator = 4000;  // offset 160 into the third pass of 1920
  Sequence* s = MakeSequence("S", 1920);
  Event* first = AddNote(s, 100, 60);
  Part* part = AddPart(c, s, 0, 0, kEndless);
  EXPECT_EQ(part->restartCursor, first);
  // The event at 100 lies before offset 160, so its next chance is the fourth pass, which begins
  // at 5760, and it would sound at 5860.
  EXPECT_EQ(part->restartBase, 3840 + 1920);
  SetPartLength(part, 5000);  // the wrapped cursor would play after the end
  // 5860 lies beyond the new end of 5000, so there is no event to restart with. The part itself
  // still reaches past the locator at 4000 and stays the first one after it; only the length of
  // 3000 below ends it too early for that.
  EXPECT_EQ(part->restartCursor, nullptr);
  EXPECT_EQ(c->firstPartAfterLeft, part);
  SetPartLength(part, 3000);
  EXPECT_EQ(c->firstPartAfterLeft, nullptr);
}

TEST_F(PartTest, ASequenceOfLengthZeroNeverDividesByZero) {
  Composition* c = MakeComposition(kSongComposition, "Song");
  c->leftLocator = 1000;
  Sequence* s = MakeSequence("S", 1920);
  AddNote(s, 1500, 60);
  // The pass that holds the locator is found from the sequence length, which must not be used as a
  // divisor when it is 0. The cursor then stands on the first event.
  s->length = 0;
  Part* part = AddPart(c, s, 0, 0, 3840);
  EXPECT_EQ(part->restartCursor, s->events);
  s->length = 1920;
}

TEST_F(PartTest, PartPlayerFollowsTheTrackPlayerAndTheSongsOwnPlayerRule) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  Composition* loop = MakeComposition(kLoopComposition, "Loop");
  Sequence* s = MakeSequence("S", 960);
  Part* inSong = AddPart(song, s, 4, 0, 960);
  Part* inLoop = AddPart(loop, s, 4, 0, 960);
  inSong->player = 7;
  inLoop->player = 7;
  // A track set to OwnPlayerId leaves the choice to the part. Only the song does so here and
  // yields 7; the loop answers OwnPlayerId although its part names 7 as well. A real player on the
  // track overrides the part's.
  song->trackPlayers[4] = OwnPlayerId;
  loop->trackPlayers[4] = OwnPlayerId;
  EXPECT_EQ(PartPlayer(inSong), 7u);
  EXPECT_EQ(PartPlayer(inLoop), OwnPlayerId);
  song->trackPlayers[4] = 0x01000003;
  EXPECT_EQ(PartPlayer(inSong), 0x01000003u);
}

TEST_F(PartTest, MovingAPartBetweenSequencesAndRemovingTheCurrentPart) {
  Composition* c = MakeComposition(kSongComposition, "Song");
  Sequence* a = MakeSequence("A", 960);
  Sequence* b = MakeSequence("B", 960);
  Part* part = AddPart(c, a, 0, 0, 960);
  // Changing the sequence has to leave the old chain as well as enter the new one; a part left in
  // both would be reached through a sequence it no longer plays.
  SetPartSequence(part, b);
  EXPECT_EQ(a->parts, nullptr);
  EXPECT_EQ(b->parts, part);
  SetCurrentPart(part, true);
  EXPECT_TRUE(part->IsSelected());
  // Removal clears the current part and the chain link, so nothing checked here still points at
  // the record when it is freed.
  RemovePart(part);
  EXPECT_EQ(CurrentPart(), nullptr);
  EXPECT_EQ(b->parts, nullptr);
  FreePart(part);
}

// Moving a part in time re-sorts it and keeps everything else: its place in
// the sequence's chain, the current part, the next part to start.
TEST_F(PartTest, MovingAPartInTimeResortsItAndKeepsItsChainAndCurrency) {
  Composition* c = MakeComposition(kSongComposition, "Song");
  Sequence* s = MakeSequence("S", 960);
  ThePlayerPartState().songPosition = 0;
  Part* first = AddPart(c, s, 0, 0, 960);
  Part* middle = AddPart(c, s, 0, 960, 1920);
  Part* last = AddPart(c, s, 0, 1920, kEndless);
  SetCurrentPart(first, true);
  // The end moves along with the start, 960 + 3840 = 4800. An endless part keeps its end, so
  // moving the last one by -1920 changes its start alone and puts it first in the song.
  MovePartInTime(first, 3840, middle);
  MovePartInTime(last, -1920, nullptr);
  EXPECT_EQ(c->parts, last);
  EXPECT_EQ(last->Next(), middle);
  EXPECT_EQ(middle->Next(), first);
  EXPECT_EQ(first->start, 3840);
  EXPECT_EQ(first->end, 4800);
  EXPECT_EQ(last->start, 0);
  EXPECT_EQ(last->end, kEndless);
  EXPECT_EQ(CurrentPart(), first);
  EXPECT_EQ(SequenceUsage(s, false), 3);
  // The song position is 0, so the part now starting at 0 takes over as the next one.
  EXPECT_EQ(ThePlayerPartState().nextPart, last);
}

}  // namespace
}  // namespace velto::test

namespace velto::test {
namespace {

// The parts of a sequence's chain, first to last.
std::vector<const Part*> Chain(const Sequence* sequence) {
  std::vector<const Part*> chain;
  for (const Part* p = sequence->parts; p != nullptr; p = p->nextOfSequence) chain.push_back(p);
  return chain;
}

TEST_F(PartTest, RandomRemovalsAndMovesKeepEveryChainAsAPlainListWould) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  Sequence* sequences[3] = {MakeSequence("A", 960), MakeSequence("B", 960), MakeSequence("C", 960)};
  // Parts are told apart by their start; the plain lists hold the starts.
  std::vector<Ticks> plain[3];
  // The fixed seed repeats the same edits on every run, so a failing round can be reproduced.
  std::mt19937 random(41);
  for (int i = 0; i < 300; ++i) {
    const int s = static_cast<int>(random() % 3);
    // Starts are 960 apart and no two are equal, which is what lets a start identify one part.
    ASSERT_NE(AddPart(song, sequences[s], i % kTrackCount, i * 960, i * 960 + 960), nullptr);
    plain[s].insert(plain[s].begin(), i * 960);  // a new part heads its chain
  }
  // Captures the song by reference because the pointer is renewed after a move of the objects. The
  // search has no end check: the start must come from a plain list, which holds only parts still
  // in the song.
  const auto partAt = [&song](Ticks start) {
    Part* p = song->parts;
    while (p->start != start) p = p->Next();
    return p;
  };
  for (int round = 0; round < 200; ++round) {
    const int s = static_cast<int>(random() % 3);
    if (plain[s].empty()) continue;
    const std::size_t n = random() % plain[s].size();
    Part* part = partAt(plain[s][n]);
    plain[s].erase(plain[s].begin() + static_cast<std::ptrdiff_t>(n));
    if (round % 2 == 0) {
      RemovePart(part);
      FreePart(part);
    } else {
      // The target may be the sequence the part is already in. The plain list then moves it to the
      // front, so SetPartSequence is expected to do the same.
      const int to = static_cast<int>(random() % 3);
      SetPartSequence(part, sequences[to]);
      plain[to].insert(plain[to].begin(), part->start);
    }
    if (round % 50 == 0) {
      // Every object may now have a new address, so the sequences and the song are fetched again
      // from the project. The sequences are read in the order they were made.
      ASSERT_TRUE(MoveAllProjectObjects());
      sequences[0] = project()->sequences;
      sequences[1] = sequences[0]->Next();
      sequences[2] = sequences[1]->Next();
      song = project()->compositions;
    }
    // Compares the untouched chains as well, since a wrong unlink could damage a neighbour's
    // chain.
    for (int k = 0; k < 3; ++k) {
      std::vector<Ticks> starts;
      for (const Part* p : Chain(sequences[k])) starts.push_back(p->start);
      ASSERT_EQ(starts, plain[k]) << "sequence " << k << " after round " << round;
    }
  }
}

TEST_F(PartTest, RemovingACopiedRecordOutsideTheChainLeavesTheChainAlone) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  Sequence* sequence = MakeSequence("A", 960);
  Part* first = AddPart(song, sequence, 0, 0, 960);
  Part* second = AddPart(song, sequence, 1, 0, 960);
  ASSERT_EQ(Chain(sequence), (std::vector<const Part*>{second, first}));
  Part* copy = NewPart();
  ASSERT_NE(copy, nullptr);
  *copy = *first;  // its links name the chain it is not in
  copy->next = nullptr;
  copy->previous = nullptr;
  copy->composition = nullptr;
  // The copy names second as its predecessor and nothing after it. Unlinking by those links alone
  // would end the chain at second and lose first, so the neighbours must be seen to point back at
  // the record before they are changed.
  UnlinkPartFromSequence(copy);
  FreePart(copy);
  EXPECT_EQ(Chain(sequence), (std::vector<const Part*>{second, first}));
  EXPECT_EQ(first->previousOfSequence, second);
}

// The engine walks a sequence's chain and plays a key's part under the hold
// only: a deleted sequence's keys must let go of it while the hold is held,
// and leave the schedule too.
struct HoldWatch {
  static inline int depth = 0;
  static inline bool linked = true;
  static inline bool changedUnheld = false;
  static inline Part* key = nullptr;
  static inline Sequence* played = nullptr;
  static inline int unscheduledHeld = 0;

  // Call this once the key is linked as head of the sequence's chain, because the watch starts
  // from linked = true. The state is static since the hooks are plain functions with no object to
  // carry it.
  static void Watch(Part* part, Sequence* sequence) {
    depth = 0;
    linked = true;
    changedUnheld = false;
    unscheduledHeld = 0;
    key = part;
    played = sequence;
    TheModelSeams().realTime.holdRealTime = Hold;
    TheModelSeams().realTime.unschedulePart = Unschedule;
  }
  static bool Linked() { return key->sequence == played && played->parts == key; }
  // Compares the link with the last look. A change counts against the depth in force now, so this
  // has to run before the depth changes.
  static void Look() {
    if (Linked() != linked && depth == 0) changedUnheld = true;
    linked = Linked();
  }
  static void Hold(bool on) {
    // Looks first: on taking the hold this catches a change made before it, and on releasing it
    // the change is still judged as held.
    Look();
    depth += on ? 1 : -1;
  }
  static void Unschedule(Part* part) {
    if (part == key && depth > 0) ++unscheduledHeld;
  }
};

TEST_F(PartTest, ADeletedSequencesKeyboardKeyLetsGoOfItUnderTheHold) {
  Sequence* sequence = MakeSequence("Mapped", 960);
  AddNote(sequence, 0, 60);
  Part* key = &project()->keyMapParts[36];
  key->sequence = sequence;
  LinkPartToSequence(key);
  UpdatePartCursor(key);
  // Gives the key a playing position, so the deletion has a cursor into the freed events to clear.
  key->playCursor = sequence->events;
  HoldWatch::Watch(key, sequence);

  DeleteSequence(sequence);
  // Catches a change made after the last release, which no further Hold call would notice.
  HoldWatch::Look();

  EXPECT_FALSE(HoldWatch::changedUnheld);
  EXPECT_FALSE(HoldWatch::linked);
  EXPECT_EQ(HoldWatch::depth, 0);
  EXPECT_EQ(HoldWatch::unscheduledHeld, 1);
  EXPECT_EQ(key->sequence, nullptr);
  EXPECT_EQ(key->playCursor, nullptr);
  EXPECT_EQ(key->restartCursor, nullptr);
  // The key belongs to the project's keyboard map, not to the sequence, so it outlives the
  // deletion and keeps its composition.
  EXPECT_EQ(key->composition, &project()->keyMap);
}

}  // namespace
}  // namespace velto::test
