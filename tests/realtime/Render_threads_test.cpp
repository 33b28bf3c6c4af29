// The render cycle on its own thread while the GUI thread edits through the
// engine's holds, locks, rings and mailboxes and a timer thread serves the
// timer mailbox and reads the position clock.
#include <atomic>
#include <thread>

#include "RenderFixture.h"
#include "realtime/core/Mailbox.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

std::atomic<int>& InstrumentEvents() {
  static std::atomic<int> count{0};
  return count;
}

bool DescribeSynth(AudioPlugIn*, InstrumentInfo& info) {
  info = {static_cast<std::int32_t>(MakeCode("Thrd")), 2, 1, 2, true, false};
  return true;
}
void CountEvents(AudioPlugIn*, const InstrumentMidiEvent*, std::int32_t count) { InstrumentEvents() += count; }
void ConstantOutputs(AudioPlugIn*, float* const*, float* const* outputs, std::int32_t frames, bool) {
  for (int o = 0; o < 2; ++o) std::fill_n(outputs[o], frames, 0.125f);
}

// The render thread below renders as fast as it can for the whole test:
// its deliveries are counted, not kept (kept, they grew to hundreds of
// megabytes of samples no check reads).
void CountAudibleDeliveries(AudioBuffer* const* buffers, std::int32_t count, void*, std::int32_t, std::int32_t) {
  if (count >= 2 && (IsAudible(*buffers[0]) || IsAudible(*buffers[1]))) ++Fake().audibleDeliveries;
}

class RenderThreadsTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    InstrumentEvents() = 0;
    AudioPlugInSeams seams = TheAudioPlugInSeams();
    seams.describeInstrument = DescribeSynth;
    seams.instrumentEvents = CountEvents;
    seams.processInstrument = ConstantOutputs;
    InstallAudioPlugInSeams(seams);
    project()->slots.plugIns[2] = &synth_;
    project()->slots.synthRack[0] = kSynthRackEntry | 2u;
  }
  void TearDown() override {
    project()->slots.plugIns[2] = nullptr;
    project()->slots.synthRack[0] = 0;
    RenderTest::TearDown();
  }

  AudioPlugIn synth_{};
};

TEST_F(RenderThreadsTest, TheGuiEditsWhileTheRenderPlays) {
  Wave* wave = ConstantWave(20000, 3000);
  wave->locators[0].frame = 0;
  Patch* patch = MakePatch(wave);
  patch->loopStart = 0;
  Sequence* song = SongTrack(kEndless);
  CurrentComposition()->trackPlayers[0] = IdOf(patch);
  for (int i = 0; i < 64; ++i) AddNoteWith(song, i * 120, 60 + i % 12, 100);
  StartAudioPlay(0);
  TimerMailbox().serverTag.store(EventSource::Timer);
  TimerMailbox().serverRunning.store(true);

  std::atomic<bool> done{false};
  std::atomic<int> handOvers{0};
  std::thread render([&] {
    while (!done.load()) {
      RenderOutputBlock(Output(), 700, CountAudibleDeliveries, nullptr);
      Output().AdvanceDeviceClock(Output().framesDone.load());
      handOvers.fetch_add(1);
    }
  });
  std::thread timer([&] {
    while (!done.load()) {
      ServeMailbox(TimerMailbox(), EventSource::Timer);
      ReleaseScheduledEvents();
      std::this_thread::yield();
    }
  });

  for (int round = 0; round < 200; ++round) {
    DispatchUserEvent(IdOf(patch), kNoteEvent, MidiWord(0x90, static_cast<std::uint8_t>(40 + round % 40), 90), 0);
    DispatchUserEvent(SynthRackPlayerId(0, 0), kNoteEvent, MidiWord(0x90, 60, 100), 0);
    HoldPatchPlay(patch, true);
    patch->volume = static_cast<std::uint8_t>(80 + round % 40);
    HoldPatchPlay(patch, false);
    HoldRealTime(true);
    HoldRealTime(false);
    if (round % 10 == 9) {
      Output().LockDevice(true);
      Output().WaitUntilRenderIdle();
      project()->mixer.pads[kChannelsSection][0].mainVolume = 0.5f + 0.001f * static_cast<float>(round);
      MixerStripMeters().section.store(round % 3);
      Output().LockDevice(false);
    }
    if (round % 25 == 24) {
      ResetAudioEngine();
      AudioEngineState.store(-1);
    }
    float left = 0.0f;
    float right = 0.0f;
    ReadPeakMeter(MixerStripMeters().meters[0], left, right, 20);
    ReadPeakMeter(SynthRackMeters()[0], left, right, 20);
    EXPECT_GE(AudioCpuLoad.load(), 0.0);
    std::this_thread::yield();
  }
  // A render thread stuck behind a lock would keep this waiting: bounded,
  // and the threads end either way before the test fails.
  const bool rendered = SpinFor([&] { return handOvers.load() >= 50; });
  done.store(true);
  render.join();
  timer.join();
  TimerMailbox().serverRunning.store(false);
  ASSERT_TRUE(rendered) << handOvers.load() << " blocks rendered";

  EXPECT_GT(Fake().audibleDeliveries, 0);
  EXPECT_GT(InstrumentEvents().load(), 0);
  EXPECT_TRUE(Output().renderGate.IsIdle());
  ResetAudioEngine();
  EXPECT_EQ(ActiveVoiceCount(), 0);
  EXPECT_EQ(AudioEngineLockCount(), 0);
}

}  // namespace
}  // namespace velto::test
