#pragma once
// The real-time fixture with the sampler module carved and started, eight
// channel strips of float buffers to render into, and small builders of
// waves and patches.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "realtime/core/AudioBuffer.h"
#include "RealTimeFixture.h"
#include "realtime/sampler/Sampler.h"
#include "realtime/sampler/SamplerTables.h"

namespace velto::test {

class SamplerTest : public RealTimeTest {
 protected:
  void SetUp() override {
    RealTimeTest::SetUp();
    if (HasFatalFailure()) return;
    ResetSamplerSettings();
    ASSERT_EQ(InitAdioModule(MakeCode("COLD")), Outcome::Done);
    ASSERT_EQ(InitAdioModule(MakeCode("HOT!")), Outcome::Done);
    storage_.assign(2 * kChannelStripCount * kMaxEngineBlockFrames, 0.0f);
    for (int i = 0; i < 2 * kChannelStripCount; ++i) {
      AudioBuffer& buffer = buffers_[static_cast<std::size_t>(i)];
      buffer = AudioBuffer{};
      buffer.capacity = kMaxEngineBlockFrames;
      buffer.data = storage_.data() + static_cast<std::size_t>(i) * kMaxEngineBlockFrames;
    }
    for (int strip = 0; strip < kChannelStripCount; ++strip) {
      strips_[static_cast<std::size_t>(strip)] = {&buffers_[static_cast<std::size_t>(2 * strip)],
                                                  &buffers_[static_cast<std::size_t>(2 * strip + 1)]};
    }
  }

  void TearDown() override {
    ResetSamplerVoices();
    ExitAdioModule();
    ResetSamplerSettings();
    RealTimeTest::TearDown();
  }

  // A linked wave of `frames` frames whose sample of (frame, channel) is given.
  Wave* MakeWave(std::int32_t frames, int channels, const std::function<int(int, int)>& sample,
                 std::int32_t rate = 44100) {
    Wave* wave = NewWave(project(), "W", frames * channels * 2);
    if (wave == nullptr) return nullptr;
    wave->channels = static_cast<std::uint8_t>(channels);
    wave->sampleRate = rate;
    auto* data = reinterpret_cast<std::int16_t*>(wave->Samples());
    for (std::int32_t f = 0; f < frames; ++f) {
      for (int c = 0; c < channels; ++c) data[f * channels + c] = static_cast<std::int16_t>(sample(f, c));
    }
    return wave;
  }
  Wave* ConstantWave(std::int32_t frames, int value, int channels = 1) {
    return MakeWave(frames, channels, [value](int, int) { return value; });
  }

  // A patch on the wave at unity volume, centred, without filter.
  Patch* MakePatch(Wave* wave) {
    Patch* patch = NewPatch(project(), true);
    if (patch == nullptr) return nullptr;
    patch->wave = wave;
    patch->volume = 100;
    return patch;
  }
  static PlayerId IdOf(const Patch* patch) { return MakePlayerId(kPatchKind, patch->word); }

  static SamplerVoice* Start(Patch* patch, float ratio = 1.0f, float gain = 1.0f, char mode = kPlayRegion) {
    return StartVoice(EventSource::Audio, patch, ratio, gain, mode);
  }

  // One block as the mix will ask for it: every strip buffer starts silent.
  void RenderBlock(std::int32_t frames) {
    for (AudioBuffer& buffer : buffers_) {
      buffer.state = kBufferSilent;
      buffer.frames = frames;
    }
    PlayVoiceEvents(frames, strips_);
  }

  // The strip's samples of the last block (zeros for a silent buffer).
  std::vector<float> Side(int strip, int side) const {
    const AudioBuffer& buffer = buffers_[static_cast<std::size_t>(2 * strip + side)];
    std::vector<float> out(static_cast<std::size_t>(buffer.frames), 0.0f);
    if (buffer.state != kBufferSilent) std::memcpy(out.data(), buffer.data, out.size() * sizeof(float));
    return out;
  }
  std::vector<float> Left(int strip = 0) const { return Side(strip, 0); }
  std::vector<float> Right(int strip = 0) const { return Side(strip, 1); }

  // `blocks` blocks of `frames`, the left side of strip 0 joined.
  std::vector<float> RenderLeft(int blocks, std::int32_t frames = 1024) {
    std::vector<float> all;
    for (int b = 0; b < blocks; ++b) {
      RenderBlock(frames);
      const std::vector<float> left = Left();
      all.insert(all.end(), left.begin(), left.end());
    }
    return all;
  }

  static float Peak(const std::vector<float>& samples, std::size_t from = 0) {
    float peak = 0.0f;
    for (std::size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
  }

  static int ZeroCrossings(const std::vector<float>& samples) {
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
      if ((samples[i - 1] < 0.0f) != (samples[i] < 0.0f)) ++crossings;
    }
    return crossings;
  }

  std::vector<float> storage_;
  std::array<AudioBuffer, 2 * kChannelStripCount> buffers_{};
  ChannelStrips strips_{};
};

}  // namespace velto::test
