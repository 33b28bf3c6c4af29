// A timer thread that wakes late, as on a busy machine: the engine's timer
// is stalled now and then, once for longer than the player catches up,
// while the timer-clocked player plays a song of three tracks and the GUI
// thread hands messages to the same port. Notes may leave late, but never
// out of the song's order, and a message the GUI sends once it saw a song
// position leaves after every note before that position.
#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "RealTimeFixture.h"
#include "realtime/player/Transport.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

// The stalls: as play starts, long enough that the player then catches up
// the first four notes in one period; past the second bar's middle, longer
// than the two seconds the player catches up (it then goes on from the time
// it woke); before the last two notes, to catch them up together; and a
// short one every few periods.
struct StallPlan {
  std::atomic<int> calls{0};
  std::atomic<int> stage{0};
  static StallPlan& Of() {
    static StallPlan plan;
    return plan;
  }
  static void Stall() {
    StallPlan& plan = Of();
    const int call = plan.calls.fetch_add(1, std::memory_order_relaxed);
    const Ticks position = PublishedPlayerPositions().songPosition;
    const int stage = plan.stage.load(std::memory_order_relaxed);
    std::chrono::milliseconds stall{call % 7 == 3 ? 15 : 0};
    if (stage == 0 && IsPlaying()) {
      stall = std::chrono::milliseconds(700);
    } else if (stage == 1 && position >= 1500) {
      stall = std::chrono::milliseconds(2100);
    } else if (stage == 2 && position >= 2000) {
      stall = std::chrono::milliseconds(600);
    } else {
      if (stall.count() > 0) std::this_thread::sleep_for(stall);
      return;
    }
    plan.stage.store(stage + 1, std::memory_order_relaxed);
    std::this_thread::sleep_for(stall);
  }
};

// A message the GUI handed to the port, and the song position it had seen.
struct Marker {
  std::uint32_t word;
  Ticks seen;
};

class LateTimerTest : public RealTimeTest {
 protected:
  void TearDown() override {
    SetTimerPeriodHook(nullptr);
    RealTimeTest::TearDown();
  }
};

bool IsNoteOn(std::uint32_t word) { return (MidiWordByte(word, 0) & 0xF0) == 0x90 && MidiWordByte(word, 2) != 0; }

TEST_F(LateTimerTest, NotesLeaveInTheSongsOrderHoweverLateTheTimerWakes) {
  DisableAudio = 1;
  const std::vector<std::array<int, 2>> song = MakeThreeTrackSong();
  StallPlan::Of().calls.store(0);
  StallPlan::Of().stage.store(0);
  SetTimerPeriodHook(&StallPlan::Stall);
  ASSERT_EQ(StartRealTime(), 1);
  ASSERT_EQ(StartPlay(EventSource::User), Outcome::Done);
  // The GUI hands a controller to the port whenever it sees the song move on.
  std::vector<Marker> markers;
  Ticks last = -1;
  const bool played = WaitFor([&] {
    const Ticks seen = PublishedPlayerPositions().songPosition;
    if (seen != last && markers.size() < 120) {
      const auto word = MidiWord(0xB0, 0x66, static_cast<std::uint8_t>(markers.size()));
      SendMidiToPort(0, word);
      markers.push_back({word, seen});
      last = seen;
    }
    return seen > song.back()[0];
  });
  StopPlay(EventSource::User);
  StopRealTime(1);  // the timer thread has ended: what it sent is ours to read
  ASSERT_TRUE(played);
  EXPECT_EQ(StallPlan::Of().stage.load(), 3) << "not every stall came";

  std::vector<int> keys;
  std::vector<std::size_t> noteAt;  // where each note-on left, in the sent list
  std::vector<std::size_t> markerAt(markers.size(), Sent().size());
  for (std::size_t i = 0; i < Sent().size(); ++i) {
    const std::uint32_t word = Sent()[i].word;
    if (IsNoteOn(word)) {
      keys.push_back(MidiWordByte(word, 1));
      noteAt.push_back(i);
    } else if ((MidiWordByte(word, 0) & 0xF0) == 0xB0 && MidiWordByte(word, 1) == 0x66) {
      markerAt[MidiWordByte(word, 2)] = i;
    }
  }
  std::vector<int> expected;
  for (const auto& note : song) expected.push_back(note[1]);
  ASSERT_EQ(keys, expected);
  for (std::size_t m = 0; m < markers.size(); ++m) {
    ASSERT_LT(markerAt[m], Sent().size()) << "message " << m << " never left";
    for (std::size_t n = 0; n < song.size(); ++n) {
      if (song[n][0] >= markers[m].seen) break;
      EXPECT_LT(noteAt[n], markerAt[m]) << "the note of tick " << song[n][0] << " left after a message the GUI sent at "
                                        << markers[m].seen;
    }
  }
}

}  // namespace
}  // namespace velto::test
