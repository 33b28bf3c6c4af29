// The render cycle: hand-overs cut into engine blocks, the locked device,
// the load guards, the position clock, capture, meters and alerts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RenderFixture.h"
#include "kernel/messages/Errors.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/base/OsClock.h"
#include "kernel/base/Watchdog.h"
#include "realtime/midi/MidiInput.h"
#include "model/objects/MidiPlayerTable.h"
#include "model/objects/Project.h"
#include "realtime/player/KeyMapPlayer.h"
#include "realtime/player/OutputRings.h"
#include "platform/system/HostClock.h"
#include "support/TestTicks.h"

namespace velto::test {
namespace {

// The test clock moves only where a test moves it.
void AdvanceMicroseconds(std::uint64_t us) { platform::SetTestClock(platform::TestClockMicroseconds() + us); }
void AdvanceTicks(std::uint32_t ms) { test::SetTestTicks(test::TestTicks() + ms); }

class RenderCycleTest : public RenderTest {
 protected:
  void SetUp() override {
    test::UseTestTicks(100000);
    RenderTest::SetUp();
  }
  void TearDown() override {
    WatchdogStop();
    RenderTest::TearDown();
    test::StopTestTicks();
  }
};

TEST_F(RenderCycleTest, AHandOverIsCutIntoWholeBlocksEachWithItsPlayerStep) {
  SongTrack(kEndless);
  StartAudioPlay();
  const Ticks before = ThePlayer().tickCounter;
  RenderOutputBlock(Output(), 2560, FakeDeliver, nullptr);  // 2.5 blocks
  EXPECT_EQ(Fake().sliceFrames, (std::vector<std::int32_t>{1024, 1024, 512}));
  EXPECT_EQ(Fake().sliceOffsets, (std::vector<std::int32_t>{0, 1024, 2048}));
  EXPECT_EQ(Output().framesDone.load(), 2560u);
  EXPECT_EQ(Output().blocksDone.load(), 1u);
  EXPECT_TRUE(Output().HasDeviceRun());
  EXPECT_GT(ThePlayer().tickCounter, before);
}

TEST_F(RenderCycleTest, EachSliceHandsTheKeyboardMapperItsMidiInput) {
  // Key 60 is a Chordal key of one note through MIDI player 0.
  InitMidiPlayer(MidiPlayerAt(0));
  Part* key = &project()->keyMapParts[0x3C];
  Sequence* mapped = MakeSequence("Mapped", 3840);
  AddNoteWith(mapped, 0, 72, 100);
  key->mode = kChordalMode;
  AssignKeyMapSequence(key, mapped, MakePlayerId(kMidiPlayerKind, 0));
  FixedRing<RingEvent>& extra = TimerClockRings().Ring(OutputRingKind::Extra);
  ASSERT_TRUE(extra.Push(RingEvent{.time = 0, .destination = KeyMapPlayerId, .type = kNoteEvent, .data2 = 0, .data1 = 0x403C90, .data3 = 0}));
  ASSERT_TRUE(extra.Push(RingEvent{.time = 0, .destination = MakePlayerId(kPatchKind, 1), .type = kNoteEvent, .data2 = 0, .data1 = 1, .data3 = 0}));
  StartAudioPlay();
  RenderOutputBlock(Output(), 1024, FakeDeliver, nullptr);
  EXPECT_EQ(SoundingChordNotes(key), 1);
  EXPECT_TRUE(extra.IsEmpty());
  // The chord is the engine's, not the project's: release it so that no
  // later test meets its note.
  StopKeyMap(EventSource::User, key);
  EXPECT_EQ(SoundingChordNotes(key), 0);
}

TEST_F(RenderCycleTest, ALockedDeviceGetsSilenceAndThePlayerStandsStill) {
  SongTrack(kEndless);
  StartAudioPlay();
  ASSERT_NE(Start(MakePatch(ConstantWave(8192, 8000))), nullptr);
  Output().LockDevice(true);
  EXPECT_TRUE(Output().IsDeviceLocked());
  const Ticks before = ThePlayer().tickCounter;
  RenderOutputBlock(Output(), 2560, FakeDeliver, nullptr);
  EXPECT_EQ(Fake().sliceFrames, std::vector<std::int32_t>{2560});
  EXPECT_EQ(Fake().audibleDeliveries, 0);
  EXPECT_EQ(Fake().samples, std::vector<std::int16_t>(2 * 2560, 0));
  EXPECT_EQ(ThePlayer().tickCounter, before);
  EXPECT_EQ(FirstActiveVoice()->position, 0);
  EXPECT_EQ(Output().framesDone.load(), 2560u);
  Output().LockDevice(false);
  Output().LockDevice(false);  // never below 0
  EXPECT_FALSE(Output().IsDeviceLocked());
  RenderOutputBlock(Output(), 256, FakeDeliver, nullptr);
  EXPECT_EQ(Fake().audibleDeliveries, 1);
}

TEST_F(RenderCycleTest, ARenderEnteredAgainCountsAnUnderrun) {
  Fake().duringDelivery = [] { RenderOutputBlock(Output(), 64, FakeDeliver, nullptr); };
  RenderOutputBlock(Output(), 128, FakeDeliver, nullptr);
  EXPECT_EQ(Output().underrunCount.load(), 1u);
  EXPECT_EQ(Fake().sliceFrames, std::vector<std::int32_t>{128});
  EXPECT_TRUE(Output().renderGate.IsIdle());
}

std::uint32_t& RenderMicroseconds() {
  static std::uint32_t elapsed = 0;
  return elapsed;
}
void AdvanceClockByRender() { AdvanceMicroseconds(RenderMicroseconds()); }

// Hand-overs of 1024 frames at 44100 Hz that take `elapsed` microseconds each.
void RenderTaking(std::uint32_t elapsed, int handOvers) {
  RenderMicroseconds() = elapsed;
  Fake().duringDelivery = AdvanceClockByRender;
  for (int i = 0; i < handOvers; ++i) RenderOutputBlock(AudioOutputDevice(), 1024, FakeDeliver, nullptr);
  Fake().duringDelivery = nullptr;
}

TEST_F(RenderCycleTest, TheLoadIsSmoothedOverTwoSeconds) {
  // 23220 us for 1024 frames is the whole block's duration: 100 %.
  RenderTaking(11610, 1);
  EXPECT_NEAR(AudioCpuLoad.load(), 50.0 * 1024 / 88200, 0.01);
  RenderTaking(11610, 400);
  EXPECT_NEAR(AudioCpuLoad.load(), 50.0, 0.5);
  RenderTaking(100000, 400);  // four times too slow: limited to 100 %
  EXPECT_NEAR(AudioCpuLoad.load(), 100.0, 0.5);
}

TEST_F(RenderCycleTest, TheGuardsSwitchRenderingOffOnlyWhenAsked) {
  struct Case {
    std::int32_t cpuLimit;
    std::int32_t idleSeconds;
    std::uint32_t renderUs;     // per 1024 frames
    std::uint32_t guiIdleMs;
    std::int32_t state;
  };
  const Case cases[] = {
      {-1, 0, 23220, 60000, -1},  // neither guard
      {50, 0, 11000, 0, -1},      // below the limit
      {50, 0, 20000, 0, 48},      // above the limit
      {-1, 10, 100, 9000, -1},    // GUI idle below 10 s (the renders take 40 ms)
      {-1, 10, 100, 10000, 48},   // GUI idle 10 s
      {50, 10, 100, 10000, 48},   // the limit not reached: the idle guard acts
  };
  for (const Case& c : cases) {
    AudioEngineState.store(-1);
    AudioCpuLoad.store(0.0);
    CPUUsageLimit = c.cpuLimit;
    SystemTooSlowTreshold = c.idleSeconds;
    WatchdogStart();
    AdvanceTicks(c.guiIdleMs);
    RenderTaking(c.renderUs, 400);
    EXPECT_EQ(AudioEngineState.load(), c.state) << c.cpuLimit << " " << c.idleSeconds << " " << c.renderUs;
    WatchdogStop();
  }
}

TEST_F(RenderCycleTest, AGuardStateOfZeroIsLeftAlone) {
  CPUUsageLimit = 1;
  AudioEngineState.store(0);
  RenderTaking(23220, 50);
  EXPECT_EQ(AudioEngineState.load(), 0);
}

TEST_F(RenderCycleTest, ThePositionClockCorrectsTowardsTheDriver) {
  Output().bufferFrames.store(1024);
  Output().ResetDeviceClockAt(0);
  // 10 ms at 44100 Hz predicts 441 samples.
  Output().AdvanceDeviceClockAt(441, 10000);
  EXPECT_EQ(Output().DevicePositionAt(10000), 441u);
  EXPECT_EQ(Output().RateRemainder(), 0.0);
  Output().AdvanceDeviceClockAt(882 + 100, 20000);  // 100 above the prediction
  // correction 100 x 1024 / 88200 = 1.161
  EXPECT_EQ(Output().DevicePositionAt(20000), 883u);
  EXPECT_NEAR(Output().RateRemainder(), 0.161, 0.001);
  EXPECT_EQ(Output().DevicePositionAt(30000), 883u + 441u);
  Output().AdvanceDeviceClockAt(1324, 30000);
  EXPECT_EQ(Output().DevicePositionAt(30000), 1324u);
  Output().AdvanceDeviceClockAt(1765 - 300, 40000);  // below: -3.48
  EXPECT_EQ(Output().DevicePositionAt(40000), 1765u - 3u);
  Output().StopDevice();
  EXPECT_EQ(Output().DevicePositionAt(40000), 0u);  // not started
}

TEST_F(RenderCycleTest, ARecordBufferFillsOrWrapsByItsEndMode) {
  std::vector<float> left(64, 0.5f);
  std::vector<float> right(64, -0.25f);
  AudioBuffer buffers[2];
  for (int i = 0; i < 2; ++i) {
    buffers[i].frames = 64;
    buffers[i].capacity = 64;
    buffers[i].data = i == 0 ? left.data() : right.data();
    buffers[i].state = kBufferUnscannedSignal;
  }
  AudioBuffer* list[2] = {&buffers[0], &buffers[1]};
  struct Case {
    FourCC mode;
    std::int32_t format;
    std::size_t roomFrames;
    std::uint32_t framesDone;
    std::size_t writtenFrames;  // where the write position ends
  };
  const Case cases[] = {{kRecordStopAtEnd, kRecordFloat, 10, 10, 10},
                        {kRecordStopAtEnd, kRecordInt16, 100, 64, 64},
                        {kRecordWrapAtEnd, kRecordInt16, 10, 64, 4},  // 64 = 6 x 10 + 4
                        {MakeCode("ELSE"), kRecordFloat, 10, 64, 0}};
  for (const Case& c : cases) {
    AudioDevice& input = AudioInputDevice();
    input.framesDone.store(0);
    const std::size_t bytes = c.format == kRecordFloat ? 4 : 2;
    std::vector<std::uint8_t> area(2 * bytes * c.roomFrames, 0);
    SetRecordBuffer(input, area.data(), area.data() + area.size(), c.mode, c.format);
    DeliverCaptureBlock(input, list, 2, 64);
    EXPECT_EQ(input.framesDone.load(), c.framesDone);
    EXPECT_EQ(input.recordWrite.load() - area.data(), static_cast<std::ptrdiff_t>(2 * bytes * c.writtenFrames));
    EXPECT_EQ(input.recordStartFrame.load(), 0);
    if (c.format == kRecordInt16 && c.writtenFrames > 0) {
      std::int16_t first[2];
      std::memcpy(first, area.data(), sizeof first);
      EXPECT_EQ(first[0], 16384);  // truncate(0.5 x 32767 + 0.5)
      EXPECT_EQ(first[1], -8191);
    }
  }
  SetRecordBuffer(AudioInputDevice(), nullptr, nullptr, 0, kRecordFloat);  // the areas go now
  float meterLeft = 0.0f;
  float meterRight = 0.0f;
  ReadPeakMeter(InputPeakMeter(), meterLeft, meterRight, 0);
  EXPECT_FLOAT_EQ(meterLeft, 0.5f);
  EXPECT_FLOAT_EQ(meterRight, 0.25f);
}

TEST_F(RenderCycleTest, BlockSizesForLatencies) {
  struct Case {
    double x;
    std::int32_t block;
  };
  const Case cases[] = {{44100.0, 32}, {0.0, 16}, {-5.0, 16}, {15499.0, 16}, {64000.0, 64},
                        {100.0 * 44100.0, 1024}, {1e12, 1024}, {NAN, 16}};
  for (const Case& c : cases) EXPECT_EQ(BlockSizeForLatency(c.x), c.block) << c.x;
}

TEST_F(RenderCycleTest, MetersHoldTheirLimitAndFallToZero) {
  PeakMeter meter;
  InitPeakMeter(meter);
  PutPeakMeter(meter, 5.0f, 1.0f);
  float left = 0.0f;
  float right = 0.0f;
  ReadPeakMeter(meter, left, right, 0);
  EXPECT_FLOAT_EQ(left, 4.0f);
  EXPECT_FLOAT_EQ(right, 1.0f);
  for (int ms = 0; ms <= 2100; ms += 50) {
    AdvanceTicks(50);
    ReadPeakMeter(meter, left, right, 0);
  }
  EXPECT_EQ(left, 0.0f);
  EXPECT_EQ(right, 0.0f);
}

TEST_F(RenderCycleTest, MetersReadWithADelayShowAnEarlierSlot) {
  PeakMeter meter;
  InitPeakMeter(meter);
  test::SetTestTicks(1000);  // slot 0
  PutPeakMeter(meter, 0.5f, 0.5f);
  test::SetTestTicks(1100);  // slot 2
  PutPeakMeter(meter, 0.25f, 0.25f);
  float left = 0.0f;
  float right = 0.0f;
  ReadPeakMeter(meter, left, right, 100);  // up to slot 0
  EXPECT_FLOAT_EQ(left, 0.5f);
}

// A meter read for the first time just after a second's turn shows what was
// put at the end of the second before (the last slot), not only the slots
// from slot 0 on; with a delay, what is newer than the delayed slot waits.
TEST_F(RenderCycleTest, AMetersFirstReadShowsThePeaksOfTheSecondBefore) {
  struct Case {
    std::uint32_t putAt;
    std::int32_t delayMs;
    float shown;
  };
  const Case cases[] = {{1980, 0, 0.5f}, {1980, 20, 0.5f}, {2000, 20, 0.0f}};
  for (const Case& c : cases) {
    PeakMeter meter;
    InitPeakMeter(meter);
    test::SetTestTicks(c.putAt);
    PutPeakMeter(meter, 0.5f, 0.5f);
    test::SetTestTicks(2010);  // slot 0 of the next second
    float left = 0.0f;
    float right = 0.0f;
    ReadPeakMeter(meter, left, right, c.delayMs);
    EXPECT_FLOAT_EQ(left, c.shown) << "put at " << c.putAt << ", read " << c.delayMs << " ms behind";
  }
}

// The slots know the time only modulo a second: what was played long ago
// (the song stopped, the desk opened minutes later) shows nothing, whether
// the meter was read before or not, and an engine that ends leaves nothing.
TEST_F(RenderCycleTest, PeaksOlderThanTheRingShowNothing) {
  struct Case {
    bool readBefore;
    std::uint32_t readAt;
    float shown;
  };
  const Case cases[] = {{false, 1500, 0.5f}, {false, 61010, 0.0f}, {true, 1500, 0.5f}, {true, 61010, 0.0f}};
  for (const Case& c : cases) {
    PeakMeter meter;
    InitPeakMeter(meter);
    float left = 0.0f;
    float right = 0.0f;
    test::SetTestTicks(1000);
    if (c.readBefore) ReadPeakMeter(meter, left, right, 0);
    test::SetTestTicks(1010);
    PutPeakMeter(meter, 0.5f, 0.5f);
    test::SetTestTicks(c.readAt);
    ReadPeakMeter(meter, left, right, 0);
    EXPECT_FLOAT_EQ(left, c.shown) << "read at " << c.readAt << (c.readBefore ? ", read before" : "");
  }
  PutPeakMeter(MixerStripMeters().meters[3], 0.5f, 0.5f);
  ClearPeakMeters();
  float left = 1.0f;
  float right = 1.0f;
  ReadPeakMeter(MixerStripMeters().meters[3], left, right, 0);
  EXPECT_EQ(left, 0.0f) << "cleared";
}

TEST_F(RenderCycleTest, AlertsReportUnderrunsAndResetRequests) {
  ErrorTreshold = 0;
  Output().StopDevice();
  ASSERT_EQ(Output().StartDevice(), -1);
  EXPECT_TRUE(Output().showUnderrun);
  Output().underrunCount.store(2);
  ScriptAnswers({-1});  // closed with Esc: muted until the next start
  ServiceAudioEngineAlerts();
  EXPECT_FALSE(Output().showUnderrun);
  EXPECT_EQ(Output().underrunCount.load(), 0u);
  Output().driverRequests.store(kDriverAsksReset);
  ScriptAnswers({-1});  // Cancel
  ServiceAudioEngineAlerts();
  EXPECT_FALSE(Output().askReset);
  EXPECT_EQ(Output().driverRequests.load(), 0u);
  ErrorTreshold = 1;
}

TEST_F(RenderCycleTest, DeviceStatesRefuseWhatDoesNotFit) {
  AudioDevice& device = Output();
  EXPECT_EQ(device.OpenDevice(), 0);   // started
  EXPECT_EQ(device.CloseDevice(), 0);
  EXPECT_EQ(device.StopDevice(), -1);
  EXPECT_EQ(device.StopDevice(), 0);
  EXPECT_EQ(device.CloseDevice(), -1);
  EXPECT_EQ(device.StartDevice(), 0);
  EXPECT_NEAR(device.DeviceLatencyMs(), 1024 * 1000.0 / 44100.0, 1e-9);
  EXPECT_EQ(GetInputGain(0, 0), -1);
}

}  // namespace
}  // namespace velto::test
