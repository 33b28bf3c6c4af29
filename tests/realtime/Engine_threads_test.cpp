// The engine's threads meeting the GUI thread: the timer thread ticking the
// player (or releasing what a render thread scheduled) while the GUI holds
// the player, edits parts under the hold, posts to both mailboxes and reads
// the published positions. Runs under ThreadSanitizer.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "RealTimeFixture.h"
#include "platform/HostClock.h"
#include "realtime/player/Transport.h"
#include "support/FakeAudioBackEnd.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

class EngineThreadsTest : public RealTimeTest {
 protected:
  void SetUp() override {
    RealTimeTest::SetUp();
    RealTimePriority = 0;
  }

  Composition* SongWithLoop(int key) {
    Composition* song = MakeComposition(kSongComposition, "Song");
    Sequence* sequence = MakeSequence("Loop", 240);
    AddNoteWith(sequence, 0, key, 100);
    AddNoteWith(sequence, 120, key + 1, 60);
    AddSongPart(song, sequence, 0, 0, kEndless);
    return song;
  }

  // The engine has played far enough for the checks: more than 200 ticks
  // published and a few notes sent.
  static bool PlayedEnough() { return PublishedPlayerPositions().tickCounter > 200 && SentCount() > 4; }

  // GUI work while the engine runs: holds, part edits under the hold,
  // mailbox posts and reads of the published positions; at least a few
  // rounds, then until the engine has played enough (or a generous limit).
  void WorkOnTheGuiThread(Composition* song) {
    const auto limit = std::chrono::steady_clock::now() + kGenerousLimit;
    Ticks lastSeen = 0;
    int round = 0;
    while (round < 20 || (!PlayedEnough() && std::chrono::steady_clock::now() < limit)) {
      Sequence* sequence = MakeSequence("Edit", 480);
      HoldRealTime(true);
      AddNoteWith(sequence, 0, 40 + round % 20, 30);
      Part* part = AddSongPart(song, sequence, 1 + round % 100, 0, kEndless);
      HoldRealTime(false);
      HoldPartPlay(part, true);
      HoldPartPlay(part, false);
      Event* taken = nullptr;
      TakeRecordedEvents(EventSource::User, &taken);
      PostToMailbox(ThePlayer().mailbox, PlayVoiceArguments{});
      const Ticks seen = PublishedPlayerPositions().tickCounter;
      EXPECT_GE(seen, lastSeen);
      lastSeen = seen;
      ++round;
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
  }
};

TEST_F(EngineThreadsTest, TheTimerPlaysWhileTheGuiHoldsEditsAndPosts) {
  DisableAudio = 1;
  Composition* song = SongWithLoop(60);
  ASSERT_EQ(StartRealTime(), 1);
  HoldRealTime(true);
  PositionPlayer(0);
  ThePlayer().playing.store(-1);
  HoldRealTime(false);
  WorkOnTheGuiThread(song);
  StopRealTime(1);
  EXPECT_GT(ThePlayer().tickCounter, 200);
  EXPECT_GT(SentCount(), 4);
  EXPECT_EQ(PendingNoteOffs(), 0);
}

// The GUI asks for the player to be driven again and again while the timer
// steps it. The published tick count is read relaxed, which orders nothing,
// so any write of what the GUI reads would be reported by ThreadSanitizer.
TEST_F(EngineThreadsTest, TheGuiSetsThePlayerDrivenWhileTheTimerStepsIt) {
  DisableAudio = 1;
  SongWithLoop(60);
  ASSERT_EQ(StartRealTime(), 1);
  HoldRealTime(true);
  PositionPlayer(0);
  ThePlayer().playing.store(-1);
  HoldRealTime(false);
  const bool polled = SpinFor([] {
    SetPlayerDriven(true);
    return PublishedPlayerPositions().tickCounter >= 20;
  });
  StopRealTime(1);
  ASSERT_TRUE(polled) << PublishedPlayerPositions().tickCounter << " ticks stepped";
  EXPECT_EQ(ThePlayer().source, EventSource::Timer);
  EXPECT_FALSE(ThePlayer().mailbox.serverRunning.load());
}

// Stopped with nothing to do, the timer rests; play wakes it, and it does
// not rest for as long as the music plays; after the stop it rests again.
TEST_F(EngineThreadsTest, TheTimerRestsWhileStoppedAndNotWhilePlaying) {
  DisableAudio = 1;
  SongWithLoop(60);
  ASSERT_EQ(StartRealTime(), 1);
  ASSERT_TRUE(WaitFor([] { return RealTimeTimerResting(); }));
  ASSERT_EQ(StartPlay(EventSource::User), Outcome::Done);
  ASSERT_TRUE(WaitFor([] { return !RealTimeTimerResting(); }));
  const bool played = WaitFor([] {
    EXPECT_FALSE(RealTimeTimerResting() && IsPlaying());
    return PlayedEnough();
  });
  StopPlay(EventSource::User);
  EXPECT_TRUE(played);
  EXPECT_TRUE(WaitFor([] { return RealTimeTimerResting(); }));
  StopRealTime(1);
  EXPECT_EQ(PendingNoteOffs(), 0);
}

// Timer-clocked play of a sparse song: the timer sleeps through most of the
// periods between the notes, yet the player steps through every one of them
// and every note goes out (a note and its note-off every 120 ticks).
TEST_F(EngineThreadsTest, TheTimerSleepsThroughThePeriodsBetweenTheNotes) {
  DisableAudio = 1;
  SongWithLoop(60);
  ASSERT_EQ(StartRealTime(), 1);
  ASSERT_EQ(StartPlay(EventSource::User), Outcome::Done);
  const std::uint64_t callsBefore = RealTimeTimerCalls();
  const std::uint64_t startUs = platform::MonotonicMicroseconds();
  const Ticks from = PublishedPlayerPositions().tickCounter;
  const bool played = WaitFor([&] { return PublishedPlayerPositions().tickCounter - from > 1920; });
  const double periods =
      static_cast<double>(platform::MonotonicMicroseconds() - startUs) / (1000.0 * TimerResolution);
  const double calls = static_cast<double>(RealTimeTimerCalls() - callsBefore);
  const Ticks ticks = PublishedPlayerPositions().tickCounter - from;
  const int sent = SentCount();
  StopPlay(EventSource::User);
  StopRealTime(1);
  ASSERT_TRUE(played);
  EXPECT_LT(calls, periods / 2) << calls << " calls in " << periods << " periods";
  EXPECT_GE(sent, ticks / 120 * 2 - 2);
  EXPECT_EQ(PendingNoteOffs(), 0);
}

// The output device runs on a back-end of the test's: its position moves
// with the clock, and a thread of the test renders as the driver's would.
TEST_F(EngineThreadsTest, ARenderThreadSchedulesWhatTheTimerReleases) {
  FakeAudioBackEnd backEnd(kDriverJack);
  backEnd.opens = true;
  AudioOutDriverType = kDriverJack;
  std::snprintf(AudioOutDeviceName, sizeof AudioOutDeviceName, "%s", "Test output");
  struct StopsFirst {
    ~StopsFirst() { StopRealTime(1); }  // closes the output before its back-end goes
  } stopsFirst;
  Composition* song = SongWithLoop(70);
  ASSERT_EQ(StartRealTime(), 1);
  AudioDevice& output = AudioOutputDevice();
  ASSERT_TRUE(output.IsDeviceStarted());
  HoldRealTime(true);
  PositionPlayer(0);
  ThePlayer().source = EventSource::Audio;
  ThePlayer().playing.store(-1);
  HoldRealTime(false);
  SetPlayerDriven(true);

  std::atomic<bool> stop{false};
  std::thread render([&] {
    while (!stop.load()) {
      ResetOutputRings(AudioClockRings(), kRingsAll);
      PlayerTick(ThePlayer(), 256);
      FeedScheduledEvents(ThePlayer());
      output.framesDone.fetch_add(256);
      std::this_thread::sleep_for(std::chrono::microseconds(5800));  // 256 frames at 44.1 kHz
    }
  });
  WorkOnTheGuiThread(song);
  stop.store(true);
  render.join();
  SetPlayerDriven(false);
  StopRealTime(1);
  EXPECT_GT(ThePlayer().tickCounter, 200);
  EXPECT_GT(SentCount(), 4);
}

}  // namespace
}  // namespace velto::test
