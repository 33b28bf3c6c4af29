#include "RealTimeFixture.h"
#include "kernel/messages/Errors.h"
#include "kernel/messages/MessageBox.h"
#include "platform/system/HostClock.h"
#include "support/FakeAudioBackEnd.h"

namespace velto::test {
namespace {

class EngineTest : public RealTimeTest {
 protected:
  void SetUp() override {
    RealTimeTest::SetUp();
    platform::UseTestClock(true);
    RealTimePriority = 0;
  }
  void TearDown() override {
    RealTimeTest::TearDown();
    EndTimerPeriod();
    platform::UseTestClock(false);
    ClearScriptedAnswers();
  }

  // Timer-clocked play from the song's start.
  void StartTimerClockedPlay() {
    DisableAudio = 1;
    ASSERT_EQ(StartRealTime(), 1);
    PositionPlayer(0);
    ThePlayer().playing.store(-1);
  }
};

// The output device running on a back-end of the test's, at 44.1 kHz and
// `latency` frames behind the render; on the test clock it has played what
// the time since its start is worth.
class RunningOutput {
 public:
  explicit RunningOutput(std::uint32_t latency) : startUs_(platform::MonotonicMicroseconds()) {
    backEnd_.opens = true;
    AudioDevice& output = AudioOutputDevice();
    output.settings = AudioDeviceSettings{};
    EXPECT_EQ(output.OpenDevice(), -1);
    EXPECT_EQ(output.StartDevice(), -1);
    output.latencyFrames.store(latency);
  }
  ~RunningOutput() {
    AudioDevice& output = AudioOutputDevice();
    output.StopDevice();
    output.CloseDevice();
    output.latencyFrames.store(0);
  }
  RunningOutput(const RunningOutput&) = delete;
  RunningOutput& operator=(const RunningOutput&) = delete;

  void PlayedTo(std::uint32_t frame) const {
    platform::SetTestClock(startUs_ + (static_cast<std::uint64_t>(frame) * 1'000'000 + 44'099) / 44'100);
  }

 private:
  FakeAudioBackEnd backEnd_{kDriverJack};
  std::uint64_t startUs_;
};

TEST_F(EngineTest, StartingTwiceChangesNothingAndStoppingAStoppedEngineAnswers0) {
  DisableAudio = 1;
  EXPECT_EQ(StopRealTime(1), 0);
  EXPECT_EQ(StartRealTime(), 1);
  EXPECT_EQ(TimerState(), kTimerRunning);
  EXPECT_EQ(StartRealTime(), 1);
  StopRealTime(1);  // answers what closing the output did: no output was open
  EXPECT_FALSE(RealTimeStarted());
  EXPECT_EQ(TimerState(), kTimerInstalled);  // the period stays raised
  EXPECT_EQ(StartRealTime(), 1);
  EXPECT_EQ(TimerState(), kTimerRunning);
  StopRealTime(0);
  EXPECT_EQ(TimerState(), 0u);
}

TEST_F(EngineTest, ATimerPeriodBelowTheSystemMinimumRunsNoTick) {
  DisableAudio = 1;
  TimerResolution = 0;
  ScriptAnswers({-1});
  EXPECT_EQ(StartRealTime(), 1);
  EXPECT_EQ(LastShownBox().text, "Couldn't install timer");
  EXPECT_TRUE(RealTimeStarted());
  EXPECT_EQ(TimerState(), 0u);
}

TEST_F(EngineTest, TimerClockedPlayAdvancesOnePeriodPerTimerCallback) {
  StartTimerClockedPlay();
  // 250 periods of 2 ms make 960 ticks at 120 BPM; the ticks that fall due
  // in a period play at the start of the next one.
  platform::AdvanceTestClock(500'000);
  EXPECT_EQ(ThePlayerPartState().songPosition, 957);
  EXPECT_EQ(PublishedPlayerPositions().songPosition, 956);  // published before each tick
}

TEST_F(EngineTest, ALateTickCatchesUpWithSeveralPlayerSteps) {
  StartTimerClockedPlay();
  StopTimer();                          // no callback while the clock moves on
  platform::AdvanceTestClock(20'000);   // ten periods late
  RealTimeTick();
  EXPECT_EQ(ThePlayerPartState().songPosition, 35);  // tick 0, then 9 x 3.84 ticks
  platform::AdvanceTestClock(3'600'000'000ull);  // an hour asleep: no flood of steps, no stall
  RealTimeTick();
  platform::AdvanceTestClock(2'000);
  RealTimeTick();
  EXPECT_LT(ThePlayerPartState().songPosition, 60);
  EXPECT_GT(ThePlayerPartState().songPosition, 35);
}

TEST_F(EngineTest, TheMicrosecondClockRunsThroughItsWrap) {
  platform::UseTestClock(true, (1ull << 32) - 3'000);
  StartTimerClockedPlay();
  platform::AdvanceTestClock(20'000);
  EXPECT_EQ(ThePlayerPartState().songPosition, 35);
}

TEST_F(EngineTest, AudioClockedMidiIsReleasedWhenTheOutputReachesIt) {
  const RunningOutput output(100);
  Sequence* sequence = SongTrack(kEndless);
  AddNoteWith(sequence, 0, 60, 10);
  StartAudioPlay();
  PlayBlocks(1);
  FeedScheduledEvents(ThePlayer());
  ASSERT_EQ(ScheduledEventRing().Count(), 2u);  // the note and its note-off
  EXPECT_EQ(ScheduledEventRing().Front().time, 100);
  output.PlayedTo(0);  // half a 2 ms period at 44.1 kHz is 44 frames: not yet
  ReleaseScheduledEvents();
  EXPECT_TRUE(Sent().empty());
  output.PlayedTo(60);
  ReleaseScheduledEvents();
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0].word, MidiWord(0x90, 60, 100));
  EXPECT_EQ(PublishedPlayerPositions().songPosition, 0);
  output.PlayedTo(2000);
  ReleaseScheduledEvents();
  EXPECT_EQ(Sent().size(), 2u);
  EXPECT_GT(PublishedPlayerPositions().songPosition, 40);
}

TEST_F(EngineTest, StoppingDropsScheduledNotesButSendsTheirNoteOffs) {
  Sequence* sequence = SongTrack(kEndless);
  AddNoteWith(sequence, 0, 60, 10);
  StartAudioPlay();
  PlayBlocks(1);
  FeedScheduledEvents(ThePlayer());
  StopPlayer(EventSource::User);
  EXPECT_TRUE(ScheduledEventRing().IsEmpty());
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0].word, MidiWord(0x90, 60, 0));
}

TEST_F(EngineTest, APostToAMailboxWithoutARunningServerNeverWaitsForever) {
  Event* taken = reinterpret_cast<Event*>(1);
  TakeRecordedEvents(EventSource::User, &taken);  // no timer: served in place
  EXPECT_EQ(taken, nullptr);
  TimerMailbox().serverRunning.store(true);       // claims to run, but nothing serves
  platform::SetTestClockStep(1'000);               // the wait sees time pass
  EXPECT_EQ(PostToMailbox(TimerMailbox(), TakeRecordedEventsArguments{.where = &taken}), 0);
  EXPECT_EQ(TimerMailbox().command.load(), 0u);
  TimerMailbox().serverRunning.store(false);
}

TEST_F(EngineTest, TheTimerServesItsMailboxOnItsTick) {
  DisableAudio = 1;
  ASSERT_EQ(StartRealTime(), 1);
  TimerMailbox().arguments = PostInstrumentEventArguments{};
  TimerMailbox().command.store(kPostInstrumentEvent);
  platform::AdvanceTestClock(2'000);
  EXPECT_EQ(TimerMailbox().command.load(), 0u);
}

// A stalled timer thread catches up below the limit for real clock jumps.
TEST_F(EngineTest, AfterAStallTheNotesDueMeanwhileAreSent) {
  const struct {
    std::uint64_t stallUs;
    Ticks position;  // where the player stands after the stall
  } cases[] = {{202'000, 385}, {1'000'000, 1917}, {1'900'000, 3645}};  // ticks due in a period play at the next
  for (const auto& c : cases) {
    Sequence* sequence = SongTrack(kEndless);
    AddNoteWith(sequence, 384, 60, 10);
    DisableAudio = 1;
    ASSERT_EQ(StartRealTime(), 1);
    PositionPlayer(0);
    ThePlayer().playing.store(-1);
    Sent().clear();
    StopTimer();  // the timer thread stalls while the clock moves on
    platform::AdvanceTestClock(c.stallUs);
    RealTimeTick();
    EXPECT_NEAR(ThePlayerPartState().songPosition, c.position, 2) << c.stallUs;
    ASSERT_FALSE(Sent().empty()) << c.stallUs;
    EXPECT_EQ(Sent()[0].word, MidiWord(0x90, 60, 100)) << c.stallUs;
    StopRealTime(0);
    ThePlayer().playing.store(0);
    ClearComposition(CurrentComposition());
  }
}

TEST_F(EngineTest, TheStopLeavesThePositionStampsToTheTick) {
  ASSERT_EQ(StartRealTime(), 1);  // audio-clocked without an output: its position stays 0
  ASSERT_EQ(TimerState(), kTimerRunning);
  PositionStampRing().Push({100, 1, 1, 0});
  PositionStampRing().Push({200, 2, 2, 0});
  StopPlayer(EventSource::User);
  EXPECT_EQ(PositionStampRing().Count(), 2u);  // the GUI did not read them
  platform::AdvanceTestClock(2000);  // one tick
  EXPECT_TRUE(PositionStampRing().IsEmpty());
  StopRealTime(0);
}

}  // namespace
}  // namespace velto::test
