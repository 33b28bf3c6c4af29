// Cycled Record on a real JACK server (dummy back-end): a second client
// plays notes at exact frames over three passes of a one-bar cycle while
// the window's polls collect them; the take holds every note where the
// engine stamped it, folded into the cycle.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "RecordFunctionFixture.h"
#include "realtime/JackPeer.h"
#include "realtime/midi/MidiInput.h"
#include "realtime/player/PlaybackProject.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

// What the engine did with each note that came in: its word, the engine
// tick count it was recorded at and where the song stood then.
struct Stamped {
  std::uint32_t word;
  Ticks tick;
  Ticks song;
};
std::array<Stamped, 64>& Stamps() {
  static std::array<Stamped, 64> stamps;
  return stamps;
}
std::atomic<int>& StampCount() {
  static std::atomic<int> count{0};
  return count;
}

// Runs on the timer thread, which also moves the player: the tick count it
// reads is the one the recording stamps the event with.
void StampAndPlay(const MidiInputRecord& record) {
  const PublishedPositions positions = PublishedPlayerPositions();
  PlayMidiInput(record);
  const int n = StampCount().load(std::memory_order_relaxed);
  if (record.type != kNoteEvent || n >= static_cast<int>(Stamps().size())) return;
  Stamps()[static_cast<std::size_t>(n)] = {MidiWord(record.payload[0], record.payload[1], record.payload[2]),
                                           positions.tickCounter, positions.songPosition - positions.compositionOrigin};
  StampCount().store(n + 1, std::memory_order_release);
}

class CycledRecordOverJackTest : public JackPeerTest {
 protected:
  void SetUp() override {
    JackPeerTest::SetUp();
    HandedTake::Listen();
  }
  void TearDown() override {
    SetMidiInputHook(nullptr);
    HandedTake::Forget();
    JackPeerTest::TearDown();
  }
};

TEST_F(CycledRecordOverJackTest, NotesOfThreePassesLandWhereTheEngineStampedThem) {
  StartEngineWithClockedPeer();
  if (Stopped()) return;
  InitMidiPlayer(MidiPlayerAt(0));
  for (PlayerId& route : project()->midiInputRouting) route = MidiInputPlayerId;
  project()->countIn = 0;
  SetProjectTempo(240000);  // a bar a second
  Composition* song = MakeComposition(kSongComposition, "Song");
  SetCurrentComposition(song);
  constexpr Ticks kBar = 4 * kTicksPerBeat;
  song->leftLocator = 0;
  song->rightLocator = kBar;
  song->cycle = -1;
  SetRecordQuantise(false);
  StampCount().store(0);
  SetMidiInputHook(StampAndPlay);
  LocateTo(0);

  CycledRecordHooks hooks;
  RecordFunctionSession session(0, kBar, hooks, NoteLengths::Played, true);
  ASSERT_TRUE(session.Ready());
  ASSERT_TRUE(IsPlaying());

  // Three notes a pass, each 100 ms long, a different key every time.
  struct Sending {
    std::chrono::milliseconds at;
    std::uint32_t word;
  };
  std::vector<Sending> plan;
  for (int pass = 0; pass < 3; ++pass) {
    for (int i = 0; i < 3; ++i) {
      const auto key = static_cast<std::uint8_t>(60 + 3 * pass + i);
      const std::chrono::milliseconds on(1000 * pass + 150 + 300 * i + 40 * pass);
      plan.push_back({on, MidiWord(0x90, key, 100)});
      plan.push_back({on + std::chrono::milliseconds(100), MidiWord(0x80, key, 0)});
    }
  }
  // The clocked peer plays the notes at their frames on the server's clock,
  // so a test thread held up by a loaded machine cannot stretch a note past
  // the cycle's end. The test thread is the GUI here: it polls as the
  // window does.
  const std::uint32_t rate = clocked_.SampleRate();
  const std::uint32_t start = clocked_.FrameNow();
  for (const Sending& sending : plan) {
    const auto frames = static_cast<std::uint32_t>(sending.at.count() * rate / 1000);
    ASSERT_TRUE(clocked_.SendAt(sending.word, start + frames));
  }
  while (clocked_.SentCount() < static_cast<int>(plan.size())) {
    ASSERT_TRUE(session.Poll());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(WaitFor([] { return StampCount().load(std::memory_order_acquire) >= 18; }));
  ASSERT_TRUE(WaitFor([&] {
    session.Poll();
    int notes = 0;
    for (const Event* e = session.Recording().events; e != nullptr; e = e->Next()) ++notes;
    return notes >= 9;
  }));
  session.Finish();
  StopPlay(EventSource::User);

  // Where each note belongs: where the song stood in the cycle when it was
  // played, and the distance in engine ticks to its note-off. A note that
  // came when the song stood on the right locator, before the jump back,
  // belongs at the cycle's start.
  std::vector<RecordedNote> expected;
  const int stamped = StampCount().load(std::memory_order_acquire);
  for (int i = 0; i < stamped; ++i) {
    const Stamped& on = Stamps()[static_cast<std::size_t>(i)];
    if ((MidiWordByte(on.word, 0) & 0xF0) != 0x90 || MidiWordByte(on.word, 2) == 0) continue;
    for (int j = i + 1; j < stamped; ++j) {
      const Stamped& off = Stamps()[static_cast<std::size_t>(j)];
      if (MidiWordByte(off.word, 1) != MidiWordByte(on.word, 1)) continue;
      expected.push_back({on.song % kBar, MidiWordByte(on.word, 1), static_cast<std::uint32_t>(off.tick - on.tick), 0});
      break;
    }
  }
  ASSERT_EQ(expected.size(), 9u);
  EXPECT_GT(Stamps()[static_cast<std::size_t>(stamped - 1)].tick - Stamps()[0].tick, 2 * kBar)
      << "the notes were played over three passes";
  EXPECT_EQ(song->parts, nullptr) << "the temporary part went";
  EXPECT_EQ(HandedTake::Start(), 0) << "the take starts where the cycle does";
  const std::vector<RecordedNote> recorded = HandedTake::Notes();
  ASSERT_EQ(recorded.size(), 9u);
  for (const RecordedNote& want : expected) {
    SCOPED_TRACE(testing::PrintToString(want));
    bool found = false;
    for (const RecordedNote& got : recorded) {
      if (got.key != want.key) continue;
      found = true;
      EXPECT_LE(std::abs(got.position - want.position), 1);
      EXPECT_LE(std::abs(static_cast<std::int64_t>(got.length) - want.length), 1);
    }
    EXPECT_TRUE(found);
  }
}

}  // namespace
}  // namespace velto::test
