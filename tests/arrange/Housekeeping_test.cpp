// Related parts, unused sequences, the cycle around the selected parts,
// endless parts and the cleanup of tracks.
#include "ArrangeFixture.h"
#include "arrange/compositions/Housekeeping.h"
#include "arrange/compositions/Mutes.h"
#include "model/base/UserFuncCodes.h"

namespace velto::test {
namespace {

// Each test lays out a few parts, runs one housekeeping command and reads the result back from the
// song: selection flags, locators, part ends or rows. Most commands go through DoUserFunc and take
// their input from the current part or the selection, so these must be set first. CleanupTracks is
// called directly with the composition to tidy.
class HousekeepingTest : public SongTest {};

// Parts are related when they share a sequence, whatever their track or composition.
TEST_F(HousekeepingTest, SelectRelatedsSelectsThePartsOfTheSequenceInEveryComposition) {
  Part* current = NotePart(song_, 0, 0, 960, 960, 60);
  Part* same = AddPart(song_, current->sequence, 3, 960, 1920);
  Part* other = NotePart(song_, 1, 0, 960, 960, 61);
  Composition* elsewhere = MakeComposition(kSongComposition, "Else");
  Part* far = AddPart(elsewhere, current->sequence, 0, 0, 960);
  Part* unrelated = NotePart(elsewhere, 1, 0, 960, 960, 62);
  Select(other);
  Select(unrelated);
  // The current part supplies the sequence to look for; it was not selected beforehand and ends up
  // selected with the others.
  SetCurrentPart(current, false);
  EXPECT_EQ(DoUserFunc(kSelectRelatedsCode), Outcome::Done);
  EXPECT_TRUE(current->IsSelected());
  EXPECT_TRUE(same->IsSelected());
  EXPECT_TRUE(far->IsSelected());
  EXPECT_FALSE(other->IsSelected()) << "the current composition was unselected first";
  EXPECT_TRUE(unrelated->IsSelected()) << "other compositions keep their selection";
}

// The selected parts span 500 to 9000. Both ends are rounded down to multiples of 960, giving 0
// and 8640, so the last 360 ticks fall outside. The unselected part reaching 20000 has no
// influence.
TEST_F(HousekeepingTest, CycleSelectedsSetsTheLocatorsAroundThemOnWholeBeats) {
  Select(NotePart(song_, 0, 500, 4000, 960, 60));
  Select(NotePart(song_, 1, 3840, 9000, 960, 61));
  NotePart(song_, 2, 0, 20000, 960, 62);
  EXPECT_EQ(DoUserFunc(kCycleSelectedsCode), Outcome::Done);
  EXPECT_EQ(song_->leftLocator, 0);
  EXPECT_EQ(song_->rightLocator, 8640);
  EXPECT_NE(song_->cycle, 0);
}

// The first call finds no selection, the second only an endless part. Both report Done, leave the
// locators alone and don't turn the cycle on.
TEST_F(HousekeepingTest, CycleSelectedsNeedsASelectedPartWithAnEnd) {
  song_->leftLocator = 960;
  song_->rightLocator = 1920;
  EXPECT_EQ(DoUserFunc(kCycleSelectedsCode), Outcome::Done);
  Select(NotePart(song_, 0, 500, kEndless, 960, 60));
  EXPECT_EQ(DoUserFunc(kCycleSelectedsCode), Outcome::Done);
  EXPECT_EQ(song_->leftLocator, 960);
  EXPECT_EQ(song_->rightLocator, 1920);
  EXPECT_EQ(song_->cycle, 0);
}

TEST_F(HousekeepingTest, PlaySelectedsForEverMakesThemEndless) {
  Part* a = NotePart(song_, 0, 0, 960, 960, 60);
  Part* b = NotePart(song_, 1, 0, 960, 960, 61);
  Select(a);
  EXPECT_EQ(DoUserFunc(kPlaySelectedsForEverCode), Outcome::Done);
  EXPECT_EQ(a->end, kEndless);
  EXPECT_EQ(b->end, 960);
  EXPECT_STREQ(project()->undo.text, "Change part length");
}

// Used tracks close up in ascending order: 2, 5 and 9 become 0, 1 and 2, and each takes its
// player, mute and solo counts along.
TEST_F(HousekeepingTest, CleanupMovesTheUsedTracksTogetherWithTheirSetUpAndMuteGroups) {
  NotePart(song_, 2, 0, 960, 960, 60);
  NotePart(song_, 5, 960, 1920, 960, 61);
  NotePart(song_, 9, 0, 960, 960, 62);
  song_->trackPlayers[2] = 12;
  song_->trackPlayers[5] = 15;
  song_->trackPlayers[9] = 19;
  song_->trackPlayers[40] = 40;  // unused track
  SetTrackMuteCount(song_, 5, 1);
  SetTrackSoloCount(song_, 9, 2);
  SetTrackMuteCount(song_, 100, 3);
  // Each byte holds eight tracks, the highest bit first: track 9 is byte 1, mask 0x80 >> 1 = 0x40,
  // and track 7 is the lowest bit of byte 0.
  song_->muteGroups[0][1] = 0x40;  // track 9
  song_->muteGroups[0][0] = 0x01;  // track 7, unused
  CleanupTracks(song_);
  EXPECT_EQ(Rows(song_), (std::vector<PartRow>{{0, 0, 960}, {2, 0, 960}, {1, 960, 1920}}));
  EXPECT_EQ(song_->trackPlayers[0], 12);
  EXPECT_EQ(song_->trackPlayers[1], 15);
  EXPECT_EQ(song_->trackPlayers[2], 19);
  EXPECT_EQ(TrackMuteCount(song_, 1), 1);
  EXPECT_EQ(TrackSoloCount(song_, 2), 2);
  // Every track past the used ones is reset, including 40 with its player and 100 with its mute
  // count, as neither has a part.
  for (int t = 3; t < kTrackCount; ++t) {
    EXPECT_EQ(song_->trackPlayers[t], NoPlayerId) << t;
    EXPECT_EQ(TrackMuteCount(song_, t), 0) << t;
  }
  EXPECT_TRUE(MuteGroupHasTrack(song_, 0, 2)) << "the group follows its track";
  EXPECT_FALSE(MuteGroupHasTrack(song_, 0, 9));
  EXPECT_FALSE(MuteGroupHasTrack(song_, 0, 7));
  EXPECT_STREQ(project()->undo.text, "Cleanup Tracks");
}

TEST_F(HousekeepingTest, CleanupLeavesCompositionsOfOtherProjectsAlone) {
  NotePart(song_, 4, 0, 960, 960, 60);
  Project* mine = project();
  Project* other = NewProjectObject();
  ASSERT_NE(other, nullptr);
  SetCurrentProjectPointer(other);
  CleanupTracks(song_);
  // The pointer goes back before the other project is deleted, so the current project is never a
  // deleted one.
  SetCurrentProjectPointer(mine);
  DeleteProject(other);
  EXPECT_EQ(Rows(song_), (std::vector<PartRow>{{4, 0, 960}}));
}

}  // namespace
}  // namespace velto::test
