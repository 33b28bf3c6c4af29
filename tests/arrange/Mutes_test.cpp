// Track mutes, part mutes, solo and the mute groups, what is recorded of
// them, and what the player plays while they change.
#include "ArrangeFixture.h"
#include "arrange/compositions/Mutes.h"
#include "model/base/UserFuncCodes.h"

namespace velto::test {
namespace {

// Exercises mute and solo counts of tracks and parts through direct calls and user commands, and
// checks what is recorded of the changes and which keys the player sends meanwhile. The tests
// share the fixture's song and the global recording state. In the recording tests
// RecordWithTrackMutes switches recording on and sets the time, the calls under test change the
// counts, and TakeRecorded switches recording off and hands back the events as plain rows that can
// be compared.
class MutesTest : public SongTest {
 protected:
  // Ends the recording and reads what the recorder holds.
  struct Recorded {
    int type;
    Ticks time;
    int track;
    int value;
    bool operator==(const Recorded&) const = default;
  };
  // Draining moves what still waits in the record rings into the recorder's list, which the loop
  // then walks; without it the rows could lack the latest events.
  static std::vector<Recorded> TakeRecorded() {
    RecordMode.store(kRecordOff);
    DrainRecordRings(EventSource::User);
    std::vector<Recorded> rows;
    for (const Event* e = RecordedEvents(); e != nullptr; e = e->Next()) {
      // A mute event holds its track in the first data byte and its value in the second: track 7
      // being muted gives 7 and 255.
      rows.push_back({e->type, e->position, MidiWordByte(e->data, 0), MidiWordByte(e->data, 1)});
    }
    return rows;
  }
  // The published position becomes the time of the recorded events, so a toggle after a call with
  // 5000 is stored at 5000. The setting is forced to 1 here; a test that wants it off has to clear
  // it afterwards.
  static void RecordWithTrackMutes(Ticks tickCount) {
    RecordTrackMutes = 1;
    RecordMode.store(kRecordMidi);
    PublishPositions(tickCount, tickCount, 0);
  }
};

// A toggle moves a count other than 0 one step towards 0, and 0 goes up to 1. So 2 becomes 1 and
// the track stays muted, while -3 becomes -2 and it stays audible. With a solo count of 1 the mute
// count still rises to 1, but the track does not count as muted.
TEST_F(MutesTest, ToggleCountsMutesUpAndDownAndLeavesSolosAlone) {
  const struct {
    int mute;
    int solo;
    int muteAfter;
    bool mutedAfter;
  } cases[] = {
      {0, 0, 1, true}, {1, 0, 0, false}, {2, 0, 1, true}, {-1, 0, 0, false}, {0, 1, 1, false}, {-3, 0, -2, false},
  };
  for (const auto& c : cases) {
    SetTrackMuteCount(song_, 4, c.mute);
    SetTrackSoloCount(song_, 4, c.solo);
    ToggleTrackMutes(song_, 4, 4);
    EXPECT_EQ(TrackMuteCount(song_, 4), c.muteAfter) << c.mute;
    EXPECT_EQ(TrackSoloCount(song_, 4), c.solo);
    EXPECT_EQ(IsTrackMuted(song_, 4), c.mutedAfter) << c.mute << " " << c.solo;
  }
}

TEST_F(MutesTest, ToggleRangesAreLimitedToTheTracks) {
  // Clipped to 126 and 127; the next call, from -5 to 1, is clipped to 0 and 1.
  ToggleTrackMutes(song_, 126, 300);
  ToggleTrackMutes(song_, -5, 1);
  ToggleTrackMutes(song_, 9, 8);  // first after last: nothing
  for (int t : {0, 1, 126, 127}) EXPECT_EQ(TrackMuteCount(song_, t), 1) << t;
  for (int t : {2, 8, 9, 125}) EXPECT_EQ(TrackMuteCount(song_, t), 0) << t;
}

// The recorded value tells the direction of the step and not the resulting state: track 3 goes
// from 2 to 1 and gives 0, track 7 goes from 0 to 1 and gives 255.
TEST_F(MutesTest, AToggleWhileRecordingIsRecordedWithItsDirection) {
  SetTrackMuteCount(song_, 3, 2);
  RecordWithTrackMutes(5000);
  ToggleTrackMutes(song_, 3, 3);  // stays muted with count 1: recorded as unmuting
  ToggleTrackMutes(song_, 7, 7);
  EXPECT_EQ(TrackMuteCount(song_, 3), 1);
  EXPECT_EQ(TakeRecorded(), (std::vector<Recorded>{{kTrackMuteEvent, 5000, 3, 0}, {kTrackMuteEvent, 5000, 7, 255}}));
}

TEST_F(MutesTest, NothingIsRecordedWithoutTheSettingOrARecording) {
  RecordWithTrackMutes(100);
  // Both conditions are needed, so each is taken away in turn: first the setting while recording
  // runs, then the recording while the setting is on.
  RecordTrackMutes = 0;
  ToggleTrackMutes(song_, 1, 1);
  RecordMode.store(kRecordOff);
  RecordTrackMutes = 1;
  ToggleTrackMutes(song_, 2, 2);
  EXPECT_TRUE(TakeRecorded().empty());
}

// Track t has bit 0x80 >> (t % 8) in byte t / 8: track 0 gives 0x80 in byte 0, track 9 gives 0x40
// in byte 1. Only counts above 0 set a bit, so track 127 with -1 leaves byte 15 at 0 in spite of
// the 0xFF put there before.
TEST_F(MutesTest, StoringAGroupSetsOneBitPerMutedTrackMostSignificantFirst) {
  SetTrackMuteCount(song_, 0, 1);
  SetTrackMuteCount(song_, 9, 3);
  SetTrackMuteCount(song_, 10, 0);
  SetTrackSoloCount(song_, 10, 1);  // solos do not count
  SetTrackMuteCount(song_, 127, -1);
  song_->muteGroups[0][15] = 0xFF;  // stale bits are cleared
  StoreOrRecallMuteGroup(kStoreMuteGroup, song_, 0);
  std::uint8_t expected[16] = {};
  expected[0] = 0x80;
  expected[1] = 0x40;
  EXPECT_EQ(std::vector<std::uint8_t>(song_->muteGroups[0], song_->muteGroups[0] + 16),
            std::vector<std::uint8_t>(expected, expected + 16));
  EXPECT_TRUE(MuteGroupHasTrack(song_, 0, 9));
}

TEST_F(MutesTest, RecallSetsTheTracksUpToTheHighestUsedOneAndClearsTheirSolos) {
  // This part makes track 5 the highest used one, which is where the recall stops.
  NotePart(song_, 5, 0, 960, 960, 60);
  song_->muteGroups[2][0] = 0x24;  // tracks 2 and 5
  song_->muteGroups[2][0] |= 0x01;  // track 7: above the highest used track
  for (int t = 0; t < 8; ++t) SetTrackSoloCount(song_, t, 1);
  // A recall replaces the count instead of stepping it: track 0 has no bit in the group and drops
  // from 4 straight to 0.
  SetTrackMuteCount(song_, 0, 4);
  StoreOrRecallMuteGroup(kRecallMuteGroup, song_, 2);
  const int mutes[8] = {0, 0, 1, 0, 0, 1, 0, 0};
  for (int t = 0; t <= 5; ++t) {
    EXPECT_EQ(TrackMuteCount(song_, t), mutes[t]) << t;
    EXPECT_EQ(TrackSoloCount(song_, t), 0) << t;
  }
  EXPECT_EQ(TrackMuteCount(song_, 7), 0) << "above the highest track: kept";
  EXPECT_EQ(TrackSoloCount(song_, 7), 1);
}

// Unlike a toggle, which records 255 for muting, a recall records the track's masked bit: 0x10 for
// track 3 is stored as 16. Tracks without a bit are recorded too, with 0, hence four events for
// tracks 0 to 3.
TEST_F(MutesTest, ARecallWhileRecordingRecordsEachTracksMaskValue) {
  NotePart(song_, 3, 0, 960, 960, 60);
  song_->muteGroups[0][0] = 0x10;  // track 3
  RecordWithTrackMutes(7777);
  StoreOrRecallMuteGroup(kRecallMuteGroup, song_, 0);
  const std::vector<Recorded> recorded = TakeRecorded();
  ASSERT_EQ(recorded.size(), 4u);
  EXPECT_EQ(recorded[3], (Recorded{kTrackMuteEvent, 7777, 3, 16}));
  EXPECT_EQ(recorded[0], (Recorded{kTrackMuteEvent, 7777, 0, 0}));
}

TEST_F(MutesTest, TheTwelveGroupCommandsUseSlotsZeroToEightAndSixteenToEighteen) {
  const struct {
    const char* code;
    int slot;
  } cases[] = {{"ARM1", 0}, {"ARM9", 8}, {"ARMA", 16}, {"ARMB", 17}, {"ARMC", 18}};
  NotePart(song_, 1, 0, 960, 960, 60);
  for (const auto& c : cases) {
    SetTrackMuteCount(song_, 1, 1);
    // The shift state of the current event picks the direction: -1 stores the group, 0 recalls it.
    // It has to be set before the command runs.
    CurrentEvent.shift = -1;
    ASSERT_EQ(DoUserFunc(CodeOf(c.code)), Outcome::Done);
    EXPECT_EQ(song_->muteGroups[c.slot][0], 0x40) << c.code;
    // Unmuted between store and recall, so that the count of 1 checked below can only come from
    // the group.
    SetTrackMuteCount(song_, 1, 0);
    CurrentEvent.shift = 0;
    EXPECT_EQ(DoUserFunc(CodeOf(c.code)), Outcome::Done);
    EXPECT_EQ(TrackMuteCount(song_, 1), 1) << c.code << " recalled";
  }
}

// Solo raises the count of the other parts, here 0, 1, 2, and unsolo takes one step back to 1.
// Inverse mute turns any count above 0 into 0 and 0 into 1, so 3 becomes 0 and then 1. Unmute does
// not step either: it takes 2 straight to 0.
TEST_F(MutesTest, SoloAndUnsoloNestAndInverseMuteMakesAnyMutedPartAudible) {
  Part* a = NotePart(song_, 0, 0, 960, 960, 60);
  Part* b = NotePart(song_, 1, 0, 960, 960, 61);
  Part* c = NotePart(song_, 2, 0, 960, 960, 62);
  Select(a);
  EXPECT_EQ(DoUserFunc(kSoloSelectedsCode), Outcome::Done);
  EXPECT_EQ(DoUserFunc(kSoloSelectedsCode), Outcome::Done);
  EXPECT_EQ(DoUserFunc(kUnsoloSelectedsCode), Outcome::Done);
  EXPECT_EQ(PartMuteCount(a), 0);
  EXPECT_EQ(PartMuteCount(b), 1);
  EXPECT_EQ(PartMuteCount(c), 1);
  SetPartMuteCount(a, 3);
  EXPECT_EQ(DoUserFunc(kInverseMuteSelectedsCode), Outcome::Done);
  EXPECT_EQ(PartMuteCount(a), 0);
  EXPECT_EQ(DoUserFunc(kInverseMuteSelectedsCode), Outcome::Done);
  EXPECT_EQ(PartMuteCount(a), 1);
  EXPECT_EQ(DoUserFunc(kMuteSelectedsCode), Outcome::Done);
  EXPECT_EQ(PartMuteCount(a), 2);
  EXPECT_EQ(DoUserFunc(kUnmuteSelectedsCode), Outcome::Done);
  EXPECT_EQ(PartMuteCount(a), 0);
  // The header part is no ordinary part of the list, yet clearing all mutes has to reach it as
  // well.
  SetPartMuteCount(&song_->initialPart, 1);
  EXPECT_EQ(DoUserFunc(kAllMutesOffCode), Outcome::Done);
  EXPECT_EQ(PartMuteCount(b), 0);
  EXPECT_EQ(PartMuteCount(c), 0);
  EXPECT_EQ(PartMuteCount(&song_->initialPart), 0);
}

TEST_F(MutesTest, PartCommandsLeaveLoopsAloneButAllMutesOffClearsThemToo) {
  Composition* loop = MakeComposition(kLoopComposition, "Loop");
  SetCurrentComposition(loop);
  Part* a = NotePart(loop, 0, 0, kEndless, 960, 60);
  Part* b = NotePart(loop, 1, 0, kEndless, 960, 61);
  Select(a);
  SetPartMuteCount(b, 2);
  EXPECT_EQ(DoUserFunc(kSoloSelectedsCode), Outcome::Done);
  EXPECT_EQ(DoUserFunc(kMuteSelectedsCode), Outcome::Done);
  EXPECT_EQ(PartMuteCount(a), 0);
  EXPECT_EQ(PartMuteCount(b), 2);
  EXPECT_EQ(DoUserFunc(kAllMutesOffCode), Outcome::Done);
  EXPECT_EQ(PartMuteCount(b), 0);
}

TEST_F(MutesTest, WithoutACurrentCompositionTheCommandsDoNothing) {
  SetCurrentComposition(nullptr);
  for (const char* code : {"ARSL", "ARUS", "ARMO", "ARMT", "ARUM", "ARIM", "ARM1"}) {
    EXPECT_EQ(DoUserFunc(CodeOf(code)), Outcome::Done) << code;
  }
}

// Both loops are 480 ticks long, so each PlayTicks(480) plays one pass, and a change made between
// two calls is heard in the next pass.
TEST_F(MutesTest, ThePlayerFollowsTrackMutesSolosAndPartMutesAsTheyChange) {
  NotePart(song_, 0, 0, kEndless, 480, 60);
  Part* second = NotePart(song_, 1, 0, kEndless, 480, 70);
  StartTimerPlay();
  PlayTicks(480);  // pass 1: both
  ToggleTrackMutes(song_, 0, 0);
  PlayTicks(480);  // pass 2: track 0 muted
  SetTrackSoloCount(song_, 0, 1);
  SetPartMute(second, true);
  PlayTicks(480);  // pass 3: the solo lets track 0 through, the part of track 1 is muted
  ClearAllPartMutes();
  // Takes the mute count of track 0 from 1 back to 0. Its solo count stays 1, and key 70 still
  // sounds in pass 4: a solo lifts the mute of its own track but does not silence the others in
  // the player.
  ToggleTrackMutes(song_, 0, 0);
  PlayTicks(480);  // pass 4: both again
  EXPECT_EQ(KeysSent(), (std::vector<int>{60, 70, 70, 60, 60, 70}));
}

}  // namespace
}  // namespace velto::test
