// The sampler's voices against a plain frame-by-frame voice written here:
// every interpolation, mono and stereo, pitches above and below the wave's,
// a short loop wrapped many times a block and the filter on. The engine may
// compute frames in any order or in blocks; what comes out must be the same
// to the last bit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "SamplerFixture.h"
#include "realtime/sampler/SamplerVoice.h"

namespace velto::test {
namespace {

// One channel of a voice, frame by frame, with every edge rule spelt out.
class PlainVoice {
 public:
  PlainVoice(const std::vector<std::int16_t>& samples, int channels, std::int32_t loopStart, int interpolation,
             std::int32_t step, std::int32_t level, std::int32_t coefficient)
      : samples_(samples), channels_(channels), end_(static_cast<std::int32_t>(samples.size()) / channels),
        loopStart_(loopStart), interpolation_(interpolation), step_(step), level_(level), coefficient_(coefficient) {}

  // The frame's value of each channel, then moves on.
  std::vector<std::int32_t> Next() {
    std::vector<std::int32_t> values;
    for (int c = 0; c < channels_; ++c) {
      std::int32_t v = static_cast<std::int32_t>(static_cast<std::int64_t>(Interpolated(c)) * (level_ >> 4) >> 14);
      if (coefficient_ < kFilterOff) v = Filtered(v, c);
      values.push_back(v);
    }
    phase_ += step_;
    position_ += phase_ >> 20;
    phase_ &= kPhaseOne - 1;
    if (position_ >= end_) {
      position_ = loopStart_;
      looped_ = true;
    }
    return values;
  }

 private:
  std::int32_t At(std::int32_t frame, int c) const { return samples_[static_cast<std::size_t>(frame * channels_ + c)]; }
  // Frames past the end come from the loop, the one before the start is 0
  // until the voice has looped, then the one before the loop is the last.
  std::int32_t Around(std::int32_t frame, int c) const {
    if (frame >= end_) return At(loopStart_ + (frame - end_) % (end_ - loopStart_), c);
    if (frame < (looped_ ? loopStart_ : 0)) return looped_ ? At(end_ - 1, c) : 0;
    return At(frame, c);
  }
  std::int32_t Interpolated(int c) const {
    const std::int32_t x0 = At(position_, c);
    if (interpolation_ == 0 || phase_ == 0) return x0;
    if (interpolation_ == 1) return x0 + (((Around(position_ + 1, c) - x0) * (phase_ >> 10)) >> 10);
    const auto xm1 = static_cast<float>(Around(position_ - 1, c));
    const auto xf = static_cast<float>(x0);
    const auto x1 = static_cast<float>(Around(position_ + 1, c));
    const auto x2 = static_cast<float>(Around(position_ + 2, c));
    const float t = static_cast<float>(phase_) / static_cast<float>(kPhaseOne);
    const float c3 = ((xf - x1) * 3.0f - xm1 + x2) / 2.0f;
    const float c2 = (2.0f * x1 + xm1) - (5.0f * xf + x2) / 2.0f;
    const float c1 = (x1 - xm1) / 2.0f;
    return static_cast<std::int32_t>(xf + ((c3 * t + c2) * t + c1) * t);
  }
  std::int32_t Filtered(std::int32_t v, int c) {
    std::int32_t& out = output_[c];
    std::int32_t& vel = velocity_[c];
    vel += static_cast<std::int32_t>((static_cast<std::int64_t>(v) - out - vel) * coefficient_ >> 12);
    std::int32_t f = vel + out;
    if (f > 32767 || f < -32768) {
      f = std::clamp(f, -32768, 32767);
      vel = f - out;
    }
    out = f;
    return f;
  }

  const std::vector<std::int16_t>& samples_;
  int channels_;
  std::int32_t end_, loopStart_;
  int interpolation_;
  std::int32_t step_, level_, coefficient_;
  std::int32_t position_ = 0, phase_ = 0;
  bool looped_ = false;
  std::int32_t output_[2] = {0, 0}, velocity_[2] = {0, 0};
};

class SamplerReferenceTest : public SamplerTest {};

TEST_F(SamplerReferenceTest, VoicesComeOutAsThePlainVoiceComputesThem) {
  const struct {
    int channels;
    int interpolation;
    float ratio;
    std::int32_t loopStart;  // of a 3,000-frame wave
    int filter;
  } cases[] = {
      {1, 2, 1.37f, 2963, 70},  {2, 2, 0.61f, 2990, 40},  {1, 1, 3.9f, 2000, 127},
      {2, 1, 1.0f, 2997, 100},  {1, 0, 0.26f, 2999, 10},  {1, 2, 7.3f, 1500, 127},
      {2, 2, 2.0f, 2998, 90},
  };
  constexpr std::int32_t kFrames = 3000;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, interpolation " << c.interpolation << ", ratio "
                                    << c.ratio << ", loop from " << c.loopStart);
    ResetSamplerVoices();
    std::vector<std::int16_t> samples(static_cast<std::size_t>(kFrames * c.channels));
    std::uint32_t noise = 12345;
    for (std::int16_t& s : samples) {
      noise = noise * 1103515245u + 12345u;
      s = static_cast<std::int16_t>(noise >> 16);  // the whole range, edges of the filter's clamp too
    }
    Wave* wave = MakeWave(kFrames, c.channels, [&](int f, int ch) { return samples[static_cast<std::size_t>(f * c.channels + ch)]; });
    ASSERT_NE(wave, nullptr);
    wave->locators[1].frame = c.loopStart;
    Patch* patch = MakePatch(wave);
    patch->loopStart = 1;
    patch->interpolation = static_cast<std::int8_t>(c.interpolation);
    patch->filter = static_cast<std::int8_t>(c.filter);
    SamplerVoice* voice = Start(patch, c.ratio);
    ASSERT_NE(voice, nullptr);
    const std::int32_t step = voice->increment;
    std::vector<float> left, right;
    for (int block = 0; block < 6; ++block) {
      RenderBlock(block % 2 == 0 ? 1024 : 333);  // blocks end anywhere in the loop
      const std::vector<float> l = Left(), r = Right();
      left.insert(left.end(), l.begin(), l.end());
      right.insert(right.end(), r.begin(), r.end());
    }
    PlainVoice plain(samples, c.channels, c.loopStart, c.interpolation, step, voice->level, FilterCoefficient(c.filter));
    int mismatches = 0;
    for (std::size_t i = 0; i < left.size() && mismatches < 5; ++i) {
      const std::vector<std::int32_t> v = plain.Next();
      const float expectedLeft = static_cast<float>(v[0]) / 32768.0f;
      const float expectedRight = static_cast<float>(v.back()) / 32768.0f;
      if (left[i] != expectedLeft || right[i] != expectedRight) {
        ++mismatches;
        ADD_FAILURE() << "frame " << i << ": " << left[i] * 32768.0f << "/" << right[i] * 32768.0f << " instead of "
                      << v[0] << "/" << v.back();
      }
    }
  }
}

// Filtered voices are finished two at a time; every voice must still come
// out as it does alone: odd counts, a stereo voice among mono ones, pans,
// and a voice that ends inside a block while another waits for its partner.
TEST_F(SamplerReferenceTest, VoicesPlayedTogetherSumToEachPlayedAlone) {
  struct Setting {
    int channels;
    float ratio;
    int filter;
    int pan;
    bool loop;
  };
  const Setting settings[] = {{1, 1.37f, 70, -40, true}, {1, 0.8f, 127, 0, false}, {2, 2.0f, 40, 20, true},
                              {1, 3.1f, 90, 64, true},   {1, 1.0f, 127, -64, true}};
  constexpr std::int32_t kFrames = 2000;
  std::vector<Patch*> patches;
  for (const Setting& setting : settings) {
    std::uint32_t noise = static_cast<std::uint32_t>(patches.size()) * 7919u + 1u;
    Wave* wave = MakeWave(kFrames, setting.channels, [&noise](int, int) {
      noise = noise * 1103515245u + 12345u;
      return static_cast<std::int16_t>(noise >> 16) / 2;
    });
    ASSERT_NE(wave, nullptr);
    Patch* patch = MakePatch(wave);
    ASSERT_NE(patch, nullptr);
    if (setting.loop) {
      wave->locators[1].frame = kFrames / 2;
      patch->loopStart = 1;
    }
    patch->interpolation = 2;
    patch->filter = static_cast<std::int8_t>(setting.filter);
    patch->pan = static_cast<std::int8_t>(setting.pan);
    patches.push_back(patch);
  }
  // Both sides of strip 0 over four blocks, as whole sample values.
  const auto render = [&](const std::vector<std::size_t>& playing) {
    ResetSamplerVoices();
    for (const std::size_t i : playing) EXPECT_NE(Start(patches[i], settings[i].ratio), nullptr);
    std::vector<std::int64_t> out;
    for (int block = 0; block < 4; ++block) {
      RenderBlock(block % 2 == 0 ? 1024 : 517);
      const std::vector<float> l = Left(), r = Right();
      for (std::size_t f = 0; f < l.size(); ++f) {
        out.push_back(std::llround(l[f] * 32768.0f));
        out.push_back(std::llround(r[f] * 32768.0f));
      }
    }
    return out;
  };
  std::vector<std::size_t> all;
  std::vector<std::int64_t> expected;
  for (std::size_t i = 0; i < patches.size(); ++i) {
    const std::vector<std::int64_t> alone = render({i});
    expected.resize(alone.size(), 0);
    for (std::size_t k = 0; k < alone.size(); ++k) expected[k] += alone[k];
    all.push_back(i);
  }
  EXPECT_EQ(render(all), expected);
}

}  // namespace
}  // namespace velto::test
