// Collecting what marked parts play, merging the selected parts into one
// and splitting a part at and across loop boundaries.
#include "ArrangeFixture.h"
#include "arrange/parts/MergeSplit.h"
#include "arrange/parts/PartCopies.h"
#include "model/base/ModelSettings.h"
#include "model/base/UserFuncCodes.h"

namespace velto::test {
namespace {

// Runs parts with known notes through collecting, merging and splitting, and compares the song's
// rows and notes with what they should be. LoopPart makes a part whose keys 60 to 62 tell its
// three notes apart, NotesOf lists the positions and keys of a sequence, and Heard gives the same
// kind of list for the song as played, which has to survive a split or merge. Tests that loop over
// cases remove and free their parts in each round, because a part left over would count in the
// next one.
class MergeSplitTest : public SongTest {
 protected:
  // Note positions (with keys) of a sequence.
  static std::vector<std::pair<Ticks, int>> NotesOf(const Sequence* sequence) {
    std::vector<std::pair<Ticks, int>> notes;
    for (const Event* e = sequence->events; e != nullptr; e = e->Next()) {
      notes.emplace_back(e->position, MidiWordByte(e->data, 1));
    }
    return notes;
  }
  // A part on `track` playing a 3840-tick loop of notes at 0, 1000 and 2000.
  Part* LoopPart(int track, Ticks start, Ticks end) {
    Sequence* sequence = MakeSequence("Loop", 3840);
    for (int i = 0; i < 3; ++i) AddNoteWith(sequence, i * 1000, 60 + i, 100);
    song_->trackPlayers[track] = 0;
    return AddPart(song_, sequence, track, start, end);
  }
};

TEST_F(MergeSplitTest, CollectingPlaysEachMarkedPartPassAfterPassInTheRange) {
  const struct {
    Ticks start;
    Ticks end;
    Ticks from;
    Ticks to;
    std::vector<std::pair<Ticks, int>> notes;
  } cases[] = {
      {0, 7680, 0, 7680, {{0, 60}, {1000, 61}, {2000, 62}, {3840, 60}, {4840, 61}, {5840, 62}}},
      {0, 7680, 1000, 4000, {{0, 61}, {1000, 62}, {2840, 60}}},
      {0, 5000, 0, 99999, {{0, 60}, {1000, 61}, {2000, 62}, {3840, 60}, {4840, 61}}},  // the part's end
      {960, 100000, 76800, 80000, {{960, 60}, {1960, 61}, {2960, 62}}},  // passes 0 to 19 end before
      {0, 3840, 3840, 7680, {}},
  };
  for (const auto& c : cases) {
    Part* part = LoopPart(0, c.start, c.end);
    Mark(part);
    // Positions are counted from the start of the range: from 1000 to 4000, the notes at 1000,
    // 2000 and 3840 become 0, 1000 and 2840. In the case from 76800, pass 20 starts at 960 + 20 *
    // 3840 = 77760 and so gives 960; the last note of pass 19, at 75920, lies before the range.
    Sequence* collected = CollectMarkedPartEvents(song_, c.from, c.to);
    // A marked part that does not reach into the range gives an empty sequence. Null is the answer
    // only when nothing is marked, as checked after the loop.
    ASSERT_NE(collected, nullptr);
    EXPECT_EQ(NotesOf(collected), c.notes) << c.from;
    EXPECT_EQ(collected->length, kEndless);
    EXPECT_STREQ(collected->name, "Loop");
    RemovePart(part);
    FreePart(part);
  }
  EXPECT_EQ(CollectMarkedPartEvents(song_, 0, 100), nullptr) << "nothing marked";
}

TEST_F(MergeSplitTest, ASequenceLengthOfZeroOrLessPlaysOnceInsteadOfForEver) {
  for (Ticks length : {0, -3840}) {
    Part* part = LoopPart(0, 0, 50000);
    // Stepping on by 0 or backwards would never reach the end of the range, so such a sequence has
    // to count as a single pass. With no later pass to start from, the split makes two parts and
    // not three.
    part->sequence->length = length;
    Mark(part);
    Sequence* collected = CollectMarkedPartEvents(song_, 0, 50000);
    ASSERT_NE(collected, nullptr);
    EXPECT_EQ(NotesOf(collected).size(), 3u) << length;
    SplitPart(part, 1500);
    EXPECT_EQ(Rows(song_), (std::vector<PartRow>{{0, 0, 1500}, {0, 1500, 50000}})) << length;
    while (song_->parts != nullptr) {
      Part* p = song_->parts;
      RemovePart(p);
      FreePart(p);
    }
  }
}

TEST_F(MergeSplitTest, MergingMakesOnePartOfANewUnpooledSequenceOnTheFirstTrack) {
  Part* a = NotePart(song_, 2, 0, 3840, 960, 60);
  // The last argument puts key 70 at 100 ticks into its sequence, so it is heard at 1920 + 100 =
  // 2020. The other part's loop of 960 is written out four times, at 0, 960, 1920 and 2880. The
  // merged part runs from the earliest start to the latest end.
  Part* b = NotePart(song_, 5, 1920, 7680, kEndless, 70, 100);
  Select(a);
  Select(b);
  EXPECT_EQ(DoUserFunc(kMergeSelectedsCode), Outcome::Done);
  ASSERT_EQ(Rows(song_), (std::vector<PartRow>{{2, 0, 7680}}));
  const Part* merged = song_->parts;
  EXPECT_EQ(merged->player, OwnPlayerId);
  EXPECT_EQ(merged->sequence->flags & kInSequencePool, 0);
  EXPECT_TRUE(IsMarked(merged));
  EXPECT_EQ(NotesOf(merged->sequence),
            (std::vector<std::pair<Ticks, int>>{{0, 60}, {960, 60}, {1920, 60}, {2020, 70}, {2880, 60}}));
  EXPECT_STREQ(project()->undo.text, "Merge Parts");
}

// The offsets are worked into the notes and limited there: 60 - 70 is held at 0 and 100 + 40 at
// 127. 100 - 127 stops at 1, because a note-on with velocity 0 would be a note off.
TEST_F(MergeSplitTest, TheMergedNotesCarryEachPartsTransposeAndVelocityOffset) {
  const struct {
    int transpose;
    int velocityOffset;
    int key;
    int velocity;
  } cases[] = {
      {12, 0, 72, 100},    // an octave higher, as the part played it
      {-70, 20, 0, 120},   // limited at the lowest key
      {100, 40, 127, 127}, // limited at the top
      {0, -127, 60, 1},    // quieter, but still a note
  };
  for (const auto& c : cases) {
    Part* part = NotePart(song_, 2, 0, 3840, 960, 60);
    SetPartTranspose(part, c.transpose);
    SetPartVelocityOffset(part, c.velocityOffset);
    Select(part);
    MergeSelectedParts();
    ASSERT_EQ(Rows(song_), (std::vector<PartRow>{{2, 0, 3840}})) << c.transpose;
    Part* merged = song_->parts;
    // The merged part's own offsets have to be 0, or they would be applied a second time in
    // playing.
    EXPECT_EQ(PartTranspose(merged), 0);
    EXPECT_EQ(PartVelocityOffset(merged), 0);
    const Event* first = merged->sequence->events;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(MidiWordByte(first->data, 1), c.key) << c.transpose;
    EXPECT_EQ(MidiWordByte(first->data, 2), c.velocity) << c.velocityOffset;
    RemovePart(merged);
    FreePart(merged);
  }
}

TEST_F(MergeSplitTest, MergingWithAnEndlessPartOrNothingSelectedDoesNothing) {
  Part* a = NotePart(song_, 0, 0, 960, 960, 60);
  Part* b = NotePart(song_, 1, 0, kEndless, 960, 61);
  // Nothing is selected yet. The command reports Done here and with the endless part too, so only
  // the rows show that it did nothing.
  EXPECT_EQ(DoUserFunc(kMergeSelectedsCode), Outcome::Done);
  Select(a);
  Select(b);
  EXPECT_EQ(DoUserFunc(kMergeSelectedsCode), Outcome::Done);
  EXPECT_EQ(Rows(song_), (std::vector<PartRow>{{0, 0, 960}, {1, 0, kEndless}}));
}

TEST_F(MergeSplitTest, RunningOutOfMemoryWhileMergingLosesNothingAlsoWithoutUndo) {
  // Without automatic undo there is no snapshot to go back to, so the merge itself has to keep the
  // parts whole when memory runs out.
  AutoUndo = 0;
  for (int room = 0; room < 12; ++room) {
    Part* a = NotePart(song_, 0, 0, 960, 240, 60);
    Part* b = NotePart(song_, 1, 960, 1920, 240, 61);
    const auto before = Heard(song_, 0, 1920);
    Select(a);
    Select(b);
    // Fill the memory, then give back `room` event blocks.
    std::vector<Event*> filler;
    while (Event* e = NewEvent(false)) filler.push_back(e);
    for (int i = 0; i < room; ++i) {
      FreeEvent(filler.back());
      filler.pop_back();
    }
    MergeSelectedParts();
    while (!filler.empty()) {
      FreeEvent(filler.back());
      filler.pop_back();
    }
    ResetOutOfMemoryThrottle();
    ASSERT_TRUE(TheObjectMemory().Reorganize()) << "the holes of the filler join again";
    EXPECT_EQ(Heard(song_, 0, 1920), before) << room;
    const std::size_t parts = Rows(song_).size();
    // Two parts mean that the merge gave up, one that it went through. Either will do as long as
    // the same notes are heard.
    EXPECT_TRUE(parts == 1 || parts == 2) << room;
    while (Part* p = song_->parts) {
      RemovePart(p);
      FreePart(p);
    }
  }
  AutoUndo = -1;
}

TEST_F(MergeSplitTest, SplittingOnALoopBoundaryMakesTwoPartsOfTheSameSequence) {
  Part* part = LoopPart(0, 0, 15360);
  Sequence* loop = part->sequence;
  // 7680 is exactly two passes of 3840, so the second part can start the same sequence from its
  // top.
  SplitPart(part, 7680);
  ASSERT_EQ(Rows(song_), (std::vector<PartRow>{{0, 0, 7680}, {0, 7680, 15360}}));
  EXPECT_EQ(song_->parts->Next()->sequence, loop);
  EXPECT_TRUE(IsMarked(song_->parts) && IsMarked(song_->parts->Next()));
}

TEST_F(MergeSplitTest, SplittingInsideAPassPutsThatPassIntoAPartOfItsOwn) {
  Part* part = LoopPart(0, 0, 15360);
  Sequence* loop = part->sequence;
  const auto before = Heard(song_, 0, 15360);
  // A part plays its sequence from the top, so one that starts at 5000, inside the pass from 3840
  // to 7680, cannot use the loop itself. The rest of that pass gets its own sequence, with the
  // note at 5840 - 5000 = 840, and the loop goes on from 7680.
  SplitPart(part, 5000);
  ASSERT_EQ(Rows(song_), (std::vector<PartRow>{{0, 0, 5000}, {0, 5000, 7680}, {0, 7680, 15360}}));
  const Part* middle = song_->parts->Next();
  EXPECT_NE(middle->sequence, loop);
  EXPECT_EQ(NotesOf(middle->sequence), (std::vector<std::pair<Ticks, int>>{{840, 62}}));
  EXPECT_EQ(middle->Next()->sequence, loop);
  EXPECT_EQ(Heard(song_, 0, 15360), before);
}

TEST_F(MergeSplitTest, TheMiddleOfATransposedPartCarriesTheTransposeInItsNotes) {
  Part* part = LoopPart(0, 0, 15360);
  SetPartTranspose(part, 5);
  SetPartVelocityOffset(part, -10);
  const auto before = Heard(song_, 0, 15360);
  SplitPart(part, 5000);
  ASSERT_EQ(Rows(song_), (std::vector<PartRow>{{0, 0, 5000}, {0, 5000, 7680}, {0, 7680, 15360}}));
  const Part* middle = song_->parts->Next();
  // The middle part's notes already hold the offsets, 62 + 5 = 67 and 100 - 10 = 90, so its own
  // are 0. The last part still shares the loop and has to keep 5 and -10.
  EXPECT_EQ(PartTranspose(middle), 0);
  EXPECT_EQ(PartVelocityOffset(middle), 0);
  EXPECT_EQ(NotesOf(middle->sequence), (std::vector<std::pair<Ticks, int>>{{840, 67}}));
  EXPECT_EQ(MidiWordByte(middle->sequence->events->data, 2), 90);
  EXPECT_EQ(PartTranspose(middle->Next()), 5);
  EXPECT_EQ(PartVelocityOffset(middle->Next()), -10);
  EXPECT_EQ(Heard(song_, 0, 15360), before);
}

TEST_F(MergeSplitTest, SplittingAtTheEdgesOrOutsideDoesNothing) {
  for (Ticks x : {0, 15360, -5, 20000}) {
    Part* part = LoopPart(0, 0, 15360);
    SplitPart(part, x);
    EXPECT_EQ(Rows(song_), (std::vector<PartRow>{{0, 0, 15360}})) << x;
    RemovePart(part);
    FreePart(part);
  }
}

TEST_F(MergeSplitTest, SplitThenMergeGivesTheSameEventsForRandomParts) {
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t range) {
    // The fixed seed gives the same parts on each run. The lowest bits of such a generator repeat
    // after a few steps, so the shift drops them.
    seed = seed * 1103515245u + 12345u;
    return static_cast<Ticks>((seed >> 8) % range);
  };
  for (int round = 0; round < 40; ++round) {
    Sequence* sequence = MakeSequence("R", 480 + next(8) * 240);
    const int notes = 1 + next(6);
    for (int i = 0; i < notes; ++i) AddNoteWith(sequence, next(static_cast<std::uint32_t>(sequence->length)), 40 + i, 50);
    const Ticks start = next(20) * 120;
    const Ticks end = start + 240 + next(60) * 97;
    Part* part = AddPart(song_, sequence, 0, start, end);
    SetPartTranspose(part, static_cast<int>(next(25)) - 12);
    const auto before = Heard(song_, 0, end);
    // The draw gives 0 to end - start - 2, so x lies strictly inside the part, where a split takes
    // effect. A part is at least 240 long, which keeps the range above 0 for the remainder in
    // next.
    const Ticks x = start + 1 + next(static_cast<std::uint32_t>(end - start - 1));
    SplitPart(part, x);
    EXPECT_EQ(Heard(song_, 0, end), before) << round;
    SelectAllParts(song_, -1);
    MergeSelectedParts();
    ASSERT_EQ(Rows(song_), (std::vector<PartRow>{{0, start, end}})) << round;
    auto merged = NotesOf(song_->parts->sequence);
    // The merged notes count from the start of the part, while Heard counts from tick 0 of the
    // song.
    for (auto& note : merged) note.first += start;
    EXPECT_EQ(merged, before) << round;
    Part* last = song_->parts;
    RemovePart(last);
    FreePart(last);
  }
}

}  // namespace
}  // namespace velto::test
