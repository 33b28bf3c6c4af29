// The engine's threads meeting the GUI thread: the timer thread ticking the
// player (or releasing what a render thread scheduled) while the GUI holds
// the player, edits parts under the hold, posts to both mailboxes and reads
// the published positions. Runs under ThreadSanitizer.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "RealTimeFixture.h"
#include "platform/system/HostClock.h"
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
  ASSERT_TRUE(WaitFor([] { return RealTimeTimerResting(); })) << "waited for the stopped timer to rest";
  ASSERT_EQ(StartPlay(EventSource::User), Outcome::Done);
  ASSERT_TRUE(WaitFor([] { return !RealTimeTimerResting(); })) << "waited for play to wake the timer";
  const bool played = WaitFor([] {
    EXPECT_FALSE(RealTimeTimerResting() && IsPlaying());
    return PlayedEnough();
  });
  StopPlay(EventSource::User);
  EXPECT_TRUE(played) << "waited for 200 ticks and 5 notes; saw " << PublishedPlayerPositions().tickCounter
                      << " ticks, " << SentCount() << " notes";
  EXPECT_TRUE(WaitFor([] { return RealTimeTimerResting(); })) << "waited for the timer to rest after the stop";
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
  ASSERT_TRUE(played) << "waited for 1920 ticks; saw " << ticks;
  EXPECT_LT(calls, periods / 2) << calls << " calls in " << periods << " periods";
  EXPECT_GE(sent, ticks / 120 * 2 - 2);
  EXPECT_EQ(PendingNoteOffs(), 0);
}

// Where each short message left, as the output's frame then, and when on
// the steady clock (timer thread).
struct SendFrames {
  static constexpr int kMost = 4096;
  std::array<std::uint32_t, kMost> frames{};
  std::array<std::uint64_t, kMost> micros{};
  std::atomic<int> count{0};
  static SendFrames& Of() {
    static SendFrames sends;
    return sends;
  }
  static void Record() {
    SendFrames& sends = Of();
    const int at = sends.count.load(std::memory_order_relaxed);
    if (at >= kMost) return;
    sends.frames[static_cast<std::size_t>(at)] = AudioOutputDevice().GetDevicePosition();
    sends.micros[static_cast<std::size_t>(at)] = platform::MonotonicMicroseconds();
    sends.count.store(at + 1, std::memory_order_release);
  }
};

// When each of the timer's periods began (timer thread, through the period
// hook): a gap far longer than the engine's longest sleep between periods
// is a timer thread the machine did not run when its own sleep ended.
struct TimerPeriods {
  static constexpr int kMost = 1 << 16;
  std::array<std::uint64_t, kMost> micros{};
  std::atomic<int> count{0};
  static TimerPeriods& Of() {
    static TimerPeriods periods;
    return periods;
  }
  static void Record() {
    TimerPeriods& periods = Of();
    const int at = periods.count.load(std::memory_order_relaxed);
    if (at >= kMost) return;
    periods.micros[static_cast<std::size_t>(at)] = platform::MonotonicMicroseconds();
    periods.count.store(at + 1, std::memory_order_release);
  }
  // Whether the timer went without a period for longer than `longest`
  // somewhere between `from` and `to` (steady microseconds).
  bool StarvedBetween(std::uint64_t from, std::uint64_t to, std::uint64_t longest) const {
    if (to <= from) return false;
    const int recorded = count.load(std::memory_order_acquire);
    std::uint64_t previous = from;
    for (int i = 0; i < recorded; ++i) {
      const std::uint64_t at = micros[static_cast<std::size_t>(i)];
      if (at <= from) continue;
      if (std::min(at, to) - previous > longest) return true;
      if (at >= to) return false;
      previous = at;
    }
    return to - previous > longest;
  }
};

// Audio-clocked play through a back-end that renders on a thread of its own
// (as JACK's): a render thread of the test's plays the player a block per
// cycle of the output's frame clock, as a driver calls it, until `messages`
// short messages were sent and the scheduled ones are all out.
class AudioClockedPlay {
 public:
  static constexpr std::int32_t kBlock = 256;
  static constexpr std::int32_t kRate = 44100;

  struct Message {
    std::uint32_t stamp;            // the output frame it was scheduled for
    std::uint32_t scheduled;        // the output's frame when it was scheduled
    std::uint32_t sent;             // the output's frame when it left
    std::uint64_t scheduledMicros;  // the steady clock when it was scheduled
    std::uint64_t sentMicros;       // the steady clock when it left
  };

  AudioClockedPlay() {
    backEnd_.opens = true;
    backEnd_.needsPolls = false;
    AudioOutDriverType = kDriverJack;
    std::snprintf(AudioOutDeviceName, sizeof AudioOutDeviceName, "%s", "Test output");
    SendFrames::Of().count.store(0);
    TimerPeriods::Of().count.store(0);
    RealTimeTest::Midi().onShort = &SendFrames::Record;
    SetTimerPeriodHook(&TimerPeriods::Record);
  }
  ~AudioClockedPlay() {
    StopRealTime(1);  // closes the output before its back-end goes
    SetTimerPeriodHook(nullptr);
    RealTimeTest::Midi().onShort = nullptr;
  }
  AudioClockedPlay(const AudioClockedPlay&) = delete;
  AudioClockedPlay& operator=(const AudioClockedPlay&) = delete;

  // Plays; false when the messages did not all come, with what it waited
  // for in Why().
  bool Play(int messages, std::uint32_t latency) {
    if (StartRealTime() != 1 || !AudioOutputDevice().IsDeviceStarted()) return Fails("the engine did not start");
    AudioOutputDevice().bufferFrames.store(kBlock);
    AudioOutputDevice().latencyFrames.store(latency);
    if (Failed(StartPlay(EventSource::User))) return Fails("play did not start");
    std::atomic<bool> stop{false};
    const std::uint64_t callsBefore = RealTimeTimerCalls();
    const std::uint64_t startUs = platform::MonotonicMicroseconds();
    std::thread render([&] { Render(stop); });
    const bool played = WaitFor([&] { return RealTimeTest::SentCount() >= messages; });
    stop.store(true);
    render.join();
    const bool sentAll = WaitFor([] { return ScheduledEventRing().IsEmpty(); });
    periods = static_cast<double>(platform::MonotonicMicroseconds() - startUs) / (1000.0 * TimerResolution);
    calls = static_cast<double>(RealTimeTimerCalls() - callsBefore);
    const int sent = SendFrames::Of().count.load(std::memory_order_acquire);
    StopPlay(EventSource::User);
    StopRealTime(1);
    if (!played) {
      return Fails("waited for " + std::to_string(messages) + " messages; " +
                   std::to_string(RealTimeTest::SentCount()) + " were sent");
    }
    if (!sentAll) return Fails("waited for the scheduled messages to be all sent");
    if (static_cast<std::size_t>(sent) != scheduled_.size()) {
      return Fails(std::to_string(scheduled_.size()) + " messages scheduled, " + std::to_string(sent) + " sent");
    }
    for (int i = 0; i < sent; ++i) {
      const auto at = static_cast<std::size_t>(i);
      played_.push_back({scheduled_[at].stamp, scheduled_[at].scheduled, SendFrames::Of().frames[at],
                         scheduled_[at].scheduledMicros, SendFrames::Of().micros[at]});
    }
    return true;
  }

  const std::string& Why() const { return why_; }
  const std::vector<Message>& Messages() const { return played_; }
  double periods = 0;
  double calls = 0;
  // The share of the render thread's own wakes that came more than two
  // timer periods late: a machine that starves it starves the timer too,
  // and then lateness says nothing of the engine.
  double LateWakeShare() const { return wakes_ == 0 ? 0.0 : static_cast<double>(lateWakes_) / wakes_; }

 private:
  void Render(const std::atomic<bool>& stop) {
    AudioDevice& output = AudioOutputDevice();
    // The clock starts with the first cycle, as a driver's does.
    output.ResetDeviceClock();
    const auto cycle = std::chrono::microseconds(kBlock * 1000000LL / kRate);
    auto next = std::chrono::steady_clock::now();
    for (std::uint32_t done = 0; !stop.load(); done += kBlock) {
      output.AdvanceDeviceClock(done);
      ResetOutputRings(AudioClockRings(), kRingsAll);
      PlayerTick(ThePlayer(), kBlock);
      const std::uint32_t base = output.framesDone.load() + output.latencyFrames.load() +
                                 static_cast<std::uint32_t>(Midi2AudioShift);
      const std::uint32_t now = output.GetDevicePosition();
      const std::uint64_t nowMicros = platform::MonotonicMicroseconds();
      AudioClockRings().Ring(OutputRingKind::Midi).ForEachUnread([&](const RingEvent& entry) {
        scheduled_.push_back({base + static_cast<std::uint32_t>(entry.time), now, 0, nowMicros, 0});
      });
      FeedScheduledEvents(ThePlayer());
      output.framesDone.fetch_add(kBlock);
      next += cycle;
      std::this_thread::sleep_until(next);
      ++wakes_;
      if (std::chrono::steady_clock::now() - next > std::chrono::milliseconds(2 * TimerResolution)) ++lateWakes_;
    }
  }

  bool Fails(std::string why) {
    why_ = std::move(why);
    return false;
  }

  FakeAudioBackEnd backEnd_{kDriverJack};
  std::string why_;
  std::vector<Message> scheduled_;  // render thread until it ends
  std::vector<Message> played_;
  int wakes_ = 0;      // render thread until it ends
  int lateWakes_ = 0;  // render thread until it ends
};

// The frames in one timer period, and the middle of a list.
std::int32_t PeriodFrames() { return AudioClockedPlay::kRate * TimerResolution / 1000; }
std::int32_t Median(std::vector<std::int32_t> values) {
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// The timer sleeps through most of the periods, yet sends every message at
// or after its frame (less half a period), and nearly every one within two
// periods of it (or of being scheduled, when that came later), as a timer
// of a period each does, but for the odd late wake of a busy machine.
TEST_F(EngineThreadsTest, WithAudioTheTimerSleepsUntilTheNextScheduledMessage) {
  AudioClockedPlay play;
  SongWithLoop(60);
  ASSERT_TRUE(play.Play(40, AudioClockedPlay::kBlock / 2)) << play.Why();
  EXPECT_LT(play.calls, play.periods / 2) << play.calls << " calls in " << play.periods << " periods";
  const std::int32_t period = PeriodFrames();
  int late = 0;
  for (const AudioClockedPlay::Message& message : play.Messages()) {
    const std::uint32_t due = message.stamp - static_cast<std::uint32_t>(period / 2);
    EXPECT_GE(static_cast<std::int32_t>(message.sent - due), -1) << "a message left before its frame";
    // A render thread late on a busy machine schedules it after its frame.
    const std::uint32_t ready = static_cast<std::int32_t>(message.scheduled - due) > 0 ? message.scheduled : due;
    if (static_cast<std::int32_t>(message.sent - ready) > 2 * period) ++late;
  }
  const auto sent = static_cast<int>(play.Messages().size());
  if (late > sent / 4 && play.LateWakeShare() > 0.1) {
    GTEST_SKIP() << "the machine starved the test's own render thread (" << play.LateWakeShare() * 100
                 << " % of its wakes more than two periods late): lateness cannot be judged";
  }
  EXPECT_LE(late, sent / 4) << late << " of " << sent << " messages left more than two periods late";
}

// MIDI scheduled for a frame the sleeping timer would come back after (here
// for the frame being played) wakes it: most messages leave within a period
// of being scheduled, not at the end of the timer's sleep.
TEST_F(EngineThreadsTest, WithAudioMidiDueBeforeTheTimerComesBackWakesIt) {
  AudioClockedPlay play;
  SongWithLoop(60);
  Midi2AudioShift = -AudioClockedPlay::kBlock;
  ASSERT_TRUE(play.Play(40, 0)) << play.Why();
  // Only the waits through which the timer thread ran whenever its own
  // sleep ended say whether a message woke it: while playing, the engine
  // sleeps at most 16 ms between periods, so a far longer gap is the
  // machine's, not a wake the engine missed.
  const std::uint64_t starvedMicros = 40000;
  std::vector<std::int32_t> waits;
  int starved = 0;
  for (const AudioClockedPlay::Message& message : play.Messages()) {
    if (TimerPeriods::Of().StarvedBetween(message.scheduledMicros, message.sentMicros, starvedMicros)) {
      ++starved;
      continue;
    }
    waits.push_back(static_cast<std::int32_t>(message.sent - message.scheduled));
  }
  const auto sent = static_cast<int>(play.Messages().size());
  if (static_cast<int>(waits.size()) < sent / 2) {
    GTEST_SKIP() << "the machine starved the timer thread (no period for over " << starvedMicros / 1000
                 << " ms) while " << starved << " of " << sent
                 << " messages waited: how soon the timer woke cannot be judged";
  }
  if (Median(waits) >= PeriodFrames() && play.LateWakeShare() > 0.1) {
    GTEST_SKIP() << "the machine starved the test's own render thread (" << play.LateWakeShare() * 100
                 << " % of its wakes more than two periods late): how soon the timer woke cannot be judged";
  }
  EXPECT_LT(Median(waits), PeriodFrames()) << "frames from scheduled to sent, of the " << waits.size() << " of "
                                           << sent << " messages through whose wait the timer thread ran";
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
