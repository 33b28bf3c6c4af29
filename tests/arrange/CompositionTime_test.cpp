// Inserting and deleting the cycle's time, splitting a composition at a
// position, and copying compositions.
#include "ArrangeFixture.h"
#include "arrange/compositions/CompositionTime.h"
#include "arrange/compositions/CopyComposition.h"
#include "arrange/compositions/Mutes.h"
#include "model/base/UserFuncCodes.h"

namespace velto::test {
namespace {

// Edits of a song's time are checked by listing its parts as rows of track, start and end, ordered
// by start and then by track. Inserting or deleting the cycle cuts parts at the locators and
// shifts what follows; the random test checks the pair of them by what is heard instead. The copy
// tests reuse the same fixture and compare the rows of source and target, along with the settings,
// mutes and options a copy touches.
constexpr Ticks kBar = 3840;
// Bars count from one: Bar(1) is 0, Bar(3) is 7680 and Bar(5) is 15360.
constexpr Ticks Bar(int n) { return (n - 1) * kBar; }

class CompositionTimeTest : public SongTest {
 protected:
  void Locators(Ticks left, Ticks right) {
    song_->leftLocator = left;
    song_->rightLocator = right;
  }
  // The key is 60 plus the track, so the parts differ in sound as well as in place.
  Part* OneBarLoop(int track, Ticks start, Ticks end) { return NotePart(song_, track, start, end, kBar, 60 + track); }
};

// Locators at bars 3 and 5 insert two bars. The part on track 0 is cut at bar 3 and its tail 3 to
// 9 becomes 5 to 11; the part at bar 6 moves to 8. The part on track 2 ends exactly at the left
// locator, so it is neither cut nor moved.
TEST_F(CompositionTimeTest, InsertCycleSplitsAtTheLeftLocatorAndMovesWhatFollows) {
  OneBarLoop(0, Bar(1), Bar(9));
  OneBarLoop(1, Bar(6), Bar(7));
  OneBarLoop(2, Bar(2), Bar(3));
  Locators(Bar(3), Bar(5));
  EXPECT_EQ(DoUserFunc(kInsertCycleCode), Outcome::Done);
  EXPECT_EQ(Rows(song_), (std::vector<PartRow>{{0, Bar(1), Bar(3)}, {2, Bar(2), Bar(3)}, {0, Bar(5), Bar(11)},
                                              {1, Bar(8), Bar(9)}}));
  EXPECT_STREQ(project()->undo.text, "Insert cycle");
}

// Track 0 keeps bars 1 to 3, and its rest, 5 to 9, moves to 3 to 7 as a separate part. The part on
// track 1 lies wholly inside and disappears. The endless part loses its first bar, starts at bar 3
// and stays endless.
TEST_F(CompositionTimeTest, DeleteCycleRemovesWhatLiesInsideAndClosesTheGap) {
  OneBarLoop(0, Bar(1), Bar(9));
  OneBarLoop(1, Bar(4), Bar(4) + 1920);
  OneBarLoop(2, Bar(4), kEndless);
  OneBarLoop(3, Bar(7), Bar(8));
  Locators(Bar(3), Bar(5));
  EXPECT_EQ(DoUserFunc(kDeleteCycleCode), Outcome::Done);
  EXPECT_EQ(Rows(song_), (std::vector<PartRow>{{0, Bar(1), Bar(3)}, {0, Bar(3), Bar(7)}, {2, Bar(3), kEndless},
                                              {3, Bar(5), Bar(6)}}));
  EXPECT_STREQ(project()->undo.text, "Delete cycle");
}

// Without a selection track 1 would be cut and track 2 moved as well; here both keep their places
// while track 0 alone makes room.
TEST_F(CompositionTimeTest, WithSelectedPartsOnlyTheyAreSplitAndMoved) {
  Part* moved = OneBarLoop(0, Bar(1), Bar(9));
  OneBarLoop(1, Bar(1), Bar(9));
  OneBarLoop(2, Bar(6), Bar(7));
  Select(moved);
  Locators(Bar(3), Bar(5));
  EXPECT_EQ(DoUserFunc(kInsertCycleCode), Outcome::Done);
  EXPECT_EQ(Rows(song_), (std::vector<PartRow>{{0, Bar(1), Bar(3)}, {1, Bar(1), Bar(9)}, {0, Bar(5), Bar(11)},
                                              {2, Bar(6), Bar(7)}}));
}

// Reversed, equal or endless locators give no usable range. The loop composition has valid
// locators, so there it is the type that prevents the insert. The function still reports Done each
// time.
TEST_F(CompositionTimeTest, LocatorsInTheWrongOrderOrALoopLeaveEverythingAsItIs) {
  OneBarLoop(0, Bar(1), Bar(9));
  const std::pair<Ticks, Ticks> locators[] = {{Bar(5), Bar(3)}, {Bar(3), Bar(3)}, {Bar(3), kEndless}};
  for (const auto& [left, right] : locators) {
    Locators(left, right);
    EXPECT_EQ(DoUserFunc(kInsertCycleCode), Outcome::Done);
    EXPECT_EQ(DoUserFunc(kDeleteCycleCode), Outcome::Done);
  }
  Composition* loop = MakeComposition(kLoopComposition, "Loop");
  SetCurrentComposition(loop);
  NotePart(loop, 0, 0, Bar(9), kBar, 60);
  loop->leftLocator = Bar(3);
  loop->rightLocator = Bar(5);
  EXPECT_EQ(DoUserFunc(kInsertCycleCode), Outcome::Done);
  EXPECT_EQ(Rows(song_), (std::vector<PartRow>{{0, Bar(1), Bar(9)}}));
  EXPECT_EQ(Rows(loop), (std::vector<PartRow>{{0, Bar(1), Bar(9)}}));
}

TEST_F(CompositionTimeTest, InsertingThenDeletingTheSameTimeGivesTheMusicBackForRandomArrangements) {
  // The seed is fixed, so a failing round comes back with the same arrangement on every run.
  std::uint32_t seed = 777;
  auto next = [&seed](std::uint32_t range) {
    // The low eight bits are dropped because in a generator of this kind, modulo a power of two,
    // they repeat after short periods.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<Ticks>((seed >> 8) % range);
  };
  for (int round = 0; round < 25; ++round) {
    const int parts = 1 + next(12);
    for (int i = 0; i < parts; ++i) {
      Sequence* sequence = MakeSequence("R", 240 * (1 + next(16)));
      AddNoteWith(sequence, next(static_cast<std::uint32_t>(sequence->length)), 30 + i, 10);
      AddNoteWith(sequence, next(static_cast<std::uint32_t>(sequence->length)), 31 + i, 10);
      const Ticks start = next(40) * 240;
      const Ticks end = next(5) == 0 ? kEndless : start + 120 + next(80) * 120;
      AddPart(song_, sequence, next(8), start, end);
      if (next(3) == 0) Select(song_->parts);
    }
    const Ticks a = next(40) * 240;
    // The range is at least 120 ticks long, so it is never empty or reversed.
    const Ticks b = a + 120 + next(40) * 120;
    // Finite parts end at 18960 at the latest (9360 + 9600), so the horizon covers them whole and
    // a stretch of the endless ones.
    const Ticks horizon = 30000;
    // What is heard is compared and not the rows, since the cuts made by the insert may remain as
    // extra parts that sound the same.
    const auto before = Heard(song_, 0, horizon);
    InsertCompositionTime(song_, a, b);
    DeleteCompositionTime(song_, a, b);
    EXPECT_EQ(Heard(song_, 0, horizon), before) << round;
    ExpectConsistent();
    // The head is read again on each pass because the part just freed can't be used to reach the
    // next one.
    while (Part* p = song_->parts) {
      RemovePart(p);
      FreePart(p);
    }
  }
}

// The cut at 4800 falls inside both parts, though they start at different bars, so each gives two
// pieces that meet there.
TEST_F(CompositionTimeTest, SplitAtCutsEveryPartAcrossThePosition) {
  OneBarLoop(0, Bar(1), Bar(3));
  OneBarLoop(1, Bar(2), Bar(3));
  SplitPartsAt(song_, Bar(2) + 960, false);
  EXPECT_EQ(Rows(song_), (std::vector<PartRow>{{0, Bar(1), Bar(2) + 960}, {1, Bar(2), Bar(2) + 960},
                                              {0, Bar(2) + 960, Bar(3)}, {1, Bar(2) + 960, Bar(3)}}));
}

// ---- Copy composition

class CopyCompositionTest : public CompositionTimeTest {};

// The target starts as a loop and becomes a song, but it keeps its own name and header offset.
TEST_F(CopyCompositionTest, ACopyTakesTheSettingsTrackSetUpMuteGroupsInitialEventsAndParts) {
  OneBarLoop(0, Bar(2), Bar(3));
  OneBarLoop(5, Bar(1), kEndless);
  song_->beatsPerBar = 3;
  song_->cycle = -1;
  song_->cues[1] = 4800;
  // Neither locator lies on a multiple of 960, so the copy shows them rounded down: 1000 to 960
  // and 9999 to 9600.
  song_->leftLocator = 1000;
  song_->rightLocator = 9999;
  song_->trackPlayers[5] = 4;
  SetTrackMuteCount(song_, 5, 2);
  SetTrackSoloCount(song_, 6, 1);
  song_->muteGroups[18][3] = 0x11;
  InsertEvent(&song_->initialEvents, NewEventWith(kControllerEvent, 0, 0, MidiWord(0xB0, 7, 90), 0), nullptr);
  Composition* target = MakeComposition(kLoopComposition, "Target");
  target->arrangeValues[kHeaderOffsetValue] = 100;
  CopyComposition(song_, target);
  EXPECT_STREQ(target->name, "Target");
  EXPECT_EQ(target->type, kSongComposition);
  EXPECT_EQ(target->beatsPerBar, 3);
  EXPECT_EQ(target->cycle, -1);
  EXPECT_EQ(target->cues[1], 4800);
  EXPECT_EQ(target->leftLocator, 960);
  EXPECT_EQ(target->rightLocator, 9600);
  EXPECT_EQ(target->trackPlayers[5], 4);
  EXPECT_EQ(TrackMuteCount(target, 5), 2);
  EXPECT_EQ(TrackSoloCount(target, 6), 1);
  EXPECT_EQ(target->muteGroups[18][3], 0x11);
  EXPECT_EQ(target->arrangeValues[kHeaderOffsetValue], 100);
  ASSERT_NE(target->initialEvents.events, nullptr);
  EXPECT_EQ(Rows(target), Rows(song_));
  EXPECT_EQ(CurrentComposition(), song_) << "a given target switches Select immediately off";
  EXPECT_EQ(SelectCopyAtOnce, 0);
}

// Tracks 1 and 3 and the part on track 2 are silent, which leaves tracks 4 and 6. The earlier of
// these starts at bar 3, so everything moves two bars forward in time: 3 to 5 becomes 1 to 3, and
// the endless part goes from bar 4 to bar 2.
TEST_F(CopyCompositionTest, WhatYouHearSkipsMutedTracksAndPartsAndStartsAtZero) {
  OneBarLoop(1, Bar(1), Bar(2));
  Part* muted = OneBarLoop(2, Bar(2), Bar(3));
  OneBarLoop(3, Bar(2), Bar(4));
  OneBarLoop(4, Bar(3), Bar(5));
  OneBarLoop(6, Bar(4), kEndless);
  ToggleTrackMutes(song_, 1, 1);
  ToggleTrackMutes(song_, 3, 3);
  SetPartMute(muted, true);
  CopyWhatYouHear = -1;
  Composition* target = MakeComposition(kSongComposition, "Heard");
  // A given target switches the option off: set it again for the copy.
  CopyComposition(song_, target);
  // All five parts arrive, the muted ones too, because the option was off by the time the parts
  // were copied.
  EXPECT_EQ(Rows(target).size(), 5u);
  ClearComposition(target);
  // The first copy may have brought this mute along; setting it to zero lets the last check prove
  // that the second copy sets it.
  SetTrackMuteCount(target, 1, 0);
  CopyWhatYouHear = -1;
  SelectCopyAtOnce = 0;
  // Through the program's own path: the options as the dialog leaves them.
  CopyCompositionInto(song_, target);
  EXPECT_EQ(Rows(target), (std::vector<PartRow>{{4, 0, Bar(3)}, {6, Bar(2), kEndless}}));
  EXPECT_EQ(TrackMuteCount(target, 1), 1) << "the track mutes themselves are copied";
}

TEST_F(CopyCompositionTest, TheSameCompositionIsRefusedAndOverwritingIsAsked) {
  OneBarLoop(0, Bar(1), Bar(2));
  CopyComposition(song_, song_);
  EXPECT_TRUE(Showed("Please, don't select the same composition"));
  Composition* target = MakeComposition(kSongComposition, "Full");
  OneBarLoop(0, Bar(1), Bar(2));
  NotePart(target, 9, 0, 960, 960, 99);
  // Answers are queued before the call because the question is asked and answered inside it.
  Answers().push_back(1);  // No
  CopyComposition(song_, target);
  EXPECT_TRUE(Showed("Overwrite Full ?"));
  EXPECT_TRUE(Showed("Copy aborted"));
  EXPECT_EQ(Rows(target), (std::vector<PartRow>{{9, 0, 960}}));
  Answers().push_back(0);  // Yes
  CopyComposition(song_, target);
  // The row on track 9 has gone: a confirmed copy replaces the target's parts and doesn't add to
  // them.
  EXPECT_EQ(Rows(target), Rows(song_));
}

}  // namespace
}  // namespace velto::test
