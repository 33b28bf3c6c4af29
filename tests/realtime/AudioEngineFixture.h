#pragma once
// The sampler fixture with the audio engine carved and started, the load
// guards off, and small helpers that put a signal into a strip and read the
// device outputs back.
#include <gtest/gtest.h>

#include <vector>

#include "SamplerFixture.h"
#include "realtime/backends/AudioDevice.h"
#include "realtime/RealTimeModule.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/mix/AudioInstruments.h"
#include "realtime/mix/AudioMix.h"
#include "realtime/core/AudioPlugIns.h"
#include "realtime/mix/PeakMeter.h"

namespace velto::test {

class AudioEngineTest : public SamplerTest {
 protected:
  void SetUp() override {
    SamplerTest::SetUp();
    if (HasFatalFailure()) return;
    ResetAudioEngineSettings();
    SystemTooSlowTreshold = 0;  // no GUI watchdog in tests
    AudioEngineState.store(-1);
    AudioCpuLoad.store(0.0);
    ResetAudioPlugInSeams();
    MixdownRunning.store(false);
    MixerStripMeters().section.store(0);
    for (PeakMeter& meter : MixerStripMeters().meters) InitPeakMeter(meter);
    for (PeakMeter& meter : SynthRackMeters()) InitPeakMeter(meter);
    InitPeakMeter(InputPeakMeter());
    ASSERT_EQ(InitAengModule(MakeCode("COLD")), Outcome::Done);
    ASSERT_EQ(InitAengModule(MakeCode("HOT!")), Outcome::Done);
  }

  void TearDown() override {
    ResetAudioPlugInSeams();
    ExitAengModule();
    AudioEngineState.store(-1);
    ResetAudioEngineSettings();
    SamplerTest::TearDown();
  }

  static AudioBuffer& Channel(int strip, int side) { return GroupBuffer(BufferGroup::Channels, 2 * strip + side); }
  static AudioBuffer& Device(int pair, int side) { return GroupBuffer(BufferGroup::DeviceOutputs, 2 * pair + side); }

  // The strip holds `value` on both sides for `frames` frames.
  static void FeedStrip(int strip, float value, std::int32_t frames) {
    for (int side = 0; side < 2; ++side) {
      AudioBuffer& buffer = Channel(strip, side);
      buffer.frames = frames;
      std::fill_n(buffer.data, frames, value);
      buffer.state = kBufferUnscannedSignal;
    }
  }
  // Resets every group and feeds strips before a MixSections call.
  static void ClearChannels(std::int32_t frames) { ResetBufferGroup(BufferGroup::Channels, frames); }

  // The samples of a buffer (zeros when it is not audible).
  static std::vector<float> Samples(const AudioBuffer& buffer) {
    std::vector<float> out(static_cast<std::size_t>(buffer.frames), 0.0f);
    if (IsAudible(buffer)) std::copy_n(buffer.data, buffer.frames, out.begin());
    return out;
  }
  static float At(const AudioBuffer& buffer, std::int32_t frame) {
    return IsAudible(buffer) ? buffer.data[frame] : 0.0f;
  }

  MixerStripSettings& Mixer() { return project()->mixer; }
};

}  // namespace velto::test
