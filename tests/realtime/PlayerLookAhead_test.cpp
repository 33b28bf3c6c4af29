// The player's look-ahead, which the timer-clocked engine sleeps by: for
// songs of every kind it never promises a quiet period in which the player
// then sends something or wraps its cycle, and it finds the very period in
// which the player acts next (unless something waits further ahead than the
// wheels reach: then the player files it again, which counts as acting).
#include <string>

#include "RealTimeFixture.h"

namespace velto::test {
namespace {

constexpr std::int32_t kLimit = 8;

struct LookAheadCase {
  std::string name;
  std::int32_t tempo = 120'000;
  bool metronome = false;
  bool clock = false;
  bool cycle = false;
  Ticks partStart = 0;
  bool exact = true;  // no event nor note-off further than the wheels reach
  // Notes (position, length) on the song's one track.
  std::vector<std::pair<Ticks, Ticks>> notes;
};

class PlayerLookAheadTest : public RealTimeTest, public testing::WithParamInterface<LookAheadCase> {
 protected:
  void SetUpSong(const LookAheadCase& song) {
    Composition* composition = MakeComposition(kSongComposition, "Song");
    Sequence* sequence = MakeSequence("S", kEndless);
    for (const auto& [position, length] : song.notes) AddNoteWith(sequence, position, 60, length);
    AddSongPart(composition, sequence, 0, song.partStart, kEndless);
    project()->tempo = song.tempo;
    project()->metronomeEvent.player = 0;
    project()->metronomeEvent.data = MidiWord(0x99, 37, 100);
    project()->metronomeEvent.length = 30;
    project()->metronomeOn = song.metronome ? -1 : 0;
    if (song.clock) {
      MakeMidiPlayer(3, 0, 0);
      project()->clockPlayer = 3;
      for (int i = 0; i < 24; ++i) project()->clockTable[i] = i * 40 + (i % 2 == 1 ? 15 : 0);  // swung
    }
    if (song.cycle) {
      composition->cycle = -1;
      SetCycle(composition, 960, 2880);
    }
  }
};

// One call of PlayerTick per timer period, as the tick makes them; a call
// acts when it sends something or the song position leaves the tick count.
TEST_P(PlayerLookAheadTest, QuietPeriodsAreQuietAndTheNextActingOneIsFound) {
  DisableAudio = 1;
  SetUpSong(GetParam());
  SetPlayerClockBase(ThePlayer());
  PositionPlayer(0);
  ThePlayer().source = EventSource::Timer;
  ThePlayer().playing.store(-1);
  constexpr int kPeriods = 3000;
  std::vector<std::int32_t> quiet;
  std::vector<bool> acted;
  for (int period = 0; period < kPeriods; ++period) {
    quiet.push_back(QuietPlayerUnits(ThePlayer(), kLimit));
    const std::size_t sent = Sent().size();
    const Ticks song = ThePlayerPartState().songPosition, counter = ThePlayer().tickCounter;
    PlayerTick(ThePlayer(), 1);
    const bool wrapped = ThePlayerPartState().songPosition - song != ThePlayer().tickCounter - counter;
    acted.push_back(Sent().size() != sent || wrapped);
  }
  int actingCalls = 0, skipped = 0;
  for (int period = 0; period + kLimit < kPeriods; ++period) {
    for (int call = period; call < period + quiet[period]; ++call) {
      ASSERT_FALSE(acted[call]) << "period " << period << " promised " << quiet[period] << ", call " << call << " acted";
    }
    if (GetParam().exact && quiet[period] < kLimit) {
      EXPECT_TRUE(acted[period + quiet[period]]) << "period " << period;
    }
    actingCalls += acted[period] ? 1 : 0;
    skipped += quiet[period] > 0 ? 1 : 0;
  }
  EXPECT_GT(actingCalls, 0);
  // A period's call comes for nothing only next to one that acts.
  EXPECT_GE(skipped, kPeriods - kLimit - 2 * actingCalls * kLimit);
}

INSTANTIATE_TEST_SUITE_P(
    Songs, PlayerLookAheadTest,
    testing::Values(
        LookAheadCase{.name = "SparseNotes", .notes = {{0, 100}, {500, 7}, {961, 1000}, {2400, 1}}},
        LookAheadCase{.name = "Metronome", .metronome = true, .notes = {{10, 5}}},
        LookAheadCase{.name = "SwungMidiClock", .clock = true, .notes = {{1000, 3}}},
        LookAheadCase{.name = "Cycle", .cycle = true, .notes = {{0, 10}, {960, 40}, {1900, 10}, {2870, 9}, {2879, 1}}},
        LookAheadCase{.name = "LatePartStart", .partStart = 1200, .notes = {{0, 200}, {1, 1}}},
        LookAheadCase{.name = "FastTempo", .tempo = 400'000, .notes = {{0, 96}, {100, 3}, {1500, 1400}}},
        LookAheadCase{.name = "SlowTempo", .tempo = 30'000, .notes = {{0, 1}, {5, 1}, {200, 100}}},
        LookAheadCase{.name = "FarEvents", .exact = false, .notes = {{0, 3000}, {4000, 1}, {4200, 2000}}}),
    [](const testing::TestParamInfo<LookAheadCase>& info) { return info.param.name; });

// A held player promises nothing: the GUI may be changing what comes next.
using PlayerHeldLookAheadTest = RealTimeTest;

TEST_F(PlayerHeldLookAheadTest, AHeldPlayerHasNoQuietPeriods) {
  SongTrack(kEndless);
  PositionPlayer(0);
  ThePlayer().playing.store(-1);
  PlayerTick(ThePlayer(), 1024);  // past the part's start
  EXPECT_GT(QuietPlayerUnits(ThePlayer(), kLimit), 0);
  HoldRealTime(true);
  EXPECT_EQ(QuietPlayerUnits(ThePlayer(), kLimit), 0);
  HoldRealTime(false);
}

}  // namespace
}  // namespace velto::test
