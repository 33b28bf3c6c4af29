// The command "Insert part".
#include "model/edits/InsertSequencePart.h"

#include "ModelFixture.h"
#include "model/objects/Undo.h"

namespace velto::test {
namespace {

using InsertSequencePartTest = ModelTest;

// Track 0 is taken up to 960, so the part goes to track 1. A 1/16 is 240 ticks here, and the
// sequence's 1000 rounds up to 5 * 240 = 1200.
TEST_F(InsertSequencePartTest, ASongPartStartsAtThePositionAndEndsSnappedUpOnAFreeTrack) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  Sequence* taken = MakeSequence("Taken", 960);
  AddPart(song, taken, 0, 0, 960);
  Sequence* sequence = MakeSequence("S", 1000);
  Event* a = AddNote(sequence, 0, 60);
  Event* b = AddNote(sequence, 100, 62);
  // Both events agree on player 5 and the call passes NoPlayerId, so the part and its track take
  // that player from the events.
  a->player = b->player = 5;
  // Muted beforehand to show that inserting the part clears the mute on its track.
  song->muteSolo[1][0] = 1;
  Part* part = InsertSequencePart(sequence, -1, -1, NoPlayerId);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->track, 1);
  EXPECT_EQ(part->start, 0);
  EXPECT_EQ(part->end, 1200);  // the next 1/16 at or after 1000
  EXPECT_EQ(part->player, 5u);
  EXPECT_EQ(song->trackPlayers[1], 5u);
  EXPECT_EQ(song->muteSolo[1][0], 0);
  EXPECT_EQ(CurrentPart(), part);
  EXPECT_STREQ(project()->undo.text, "Insert part");
}

TEST_F(InsertSequencePartTest, ALoopPartIsEndlessFromTheComposersTrackAndDifferingPlayersGiveTheOwnPlayer) {
  Composition* loop = MakeComposition(kLoopComposition, "Loop");
  TheModelSeams().gui.loopComposerTrack = [] { return 3; };
  Sequence* sequence = MakeSequence("S", 960);
  AddNote(sequence, 0, 60)->player = 1;
  AddNote(sequence, 10, 61)->player = 2;
  // The 480 and 960 have no effect in a loop composition: the part still runs from 0 to endless.
  Part* part = InsertSequencePart(sequence, 480, 960, NoPlayerId);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->composition, loop);
  EXPECT_EQ(part->track, 3);
  EXPECT_EQ(part->start, 0);
  EXPECT_EQ(part->end, kEndless);
  EXPECT_EQ(part->player, OwnPlayerId);
}

// MakeSequence creates no composition, so none is current.
TEST_F(InsertSequencePartTest, WithoutACurrentCompositionNothingIsInserted) {
  EXPECT_EQ(InsertSequencePart(MakeSequence("S", 960), 0, 960, 0), nullptr);
}

}  // namespace
}  // namespace velto::test
