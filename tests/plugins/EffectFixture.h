/*
 * Builds stereo blocks and test signals, makes effect instances in the test project and runs
 * samples through them with ProcessEffect. EffectTest::SetUp has to wire the catalogue before a
 * test calls Make, since InsertPlugIn finds effects by their code. A StereoBlock owns its samples
 * and lends out pointers through Pair, so it must outlive the call that uses them. The engine rate
 * and the previous reverb lengths outlast a single test, so they are set on the way in and again
 * on the way out.
 */
#pragma once
// A model test with the effect catalogue installed into the object model,
// the engine at a chosen rate, and blocks of stereo samples to run effects
// over.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/ModelFixture.h"
#include "plugins/effects/EffectCatalogue.h"
#include "plugins/base/PlugInInstance.h"
#include "plugins/PlugInOffers.h"
#include "plugins/effects/Reverbs.h"
#include "realtime/mix/AudioEngine.h"

namespace velto::test {

inline constexpr double kPi = 3.14159265358979323846;

// Two channels of one block: the buffers and the samples they point at.
class StereoBlock {
 public:
  // right_ is copied from left_, which works because left_ is declared first and members are
  // initialised in declaration order. Both start as zeros.
  explicit StereoBlock(std::int32_t frames) : left_(static_cast<std::size_t>(frames)), right_(left_) {
    for (AudioBuffer* b : {&leftBuffer_, &rightBuffer_}) {
      b->frames = frames;
      b->capacity = frames;
    }
    leftBuffer_.data = left_.data();
    rightBuffer_.data = right_.data();
  }
  // A copy would carry data pointers into the samples of the block it was copied from.
  StereoBlock(const StereoBlock&) = delete;
  StereoBlock& operator=(const StereoBlock&) = delete;

  StripBuffers Pair() { return {&leftBuffer_, &rightBuffer_}; }
  std::vector<float>& Left() { return left_; }
  std::vector<float>& Right() { return right_; }
  AudioBuffer& LeftBuffer() { return leftBuffer_; }
  AudioBuffer& RightBuffer() { return rightBuffer_; }
  std::int32_t Frames() const { return static_cast<std::int32_t>(left_.size()); }
  // Both sides hold the samples, marked as signal.
  void Fill(const std::vector<float>& left, const std::vector<float>& right) {
    // Assigning can move a vector's storage, so the data pointers are taken again below. The frame
    // counts stay as constructed, so both vectors must have that length.
    left_ = left;
    right_ = right;
    leftBuffer_.data = left_.data();
    rightBuffer_.data = right_.data();
    leftBuffer_.state = kBufferUnscannedSignal;
    rightBuffer_.state = kBufferUnscannedSignal;
  }
  void Fill(const std::vector<float>& both) { Fill(both, both); }
  // Zeroes the samples in place, so the data pointers stay valid. The state is the caller's choice
  // because effects may treat a scanned block differently from one only marked silent.
  void Silence(std::uint8_t state = kBufferScannedSilent) {
    std::fill(left_.begin(), left_.end(), 0.0f);
    std::fill(right_.begin(), right_.end(), 0.0f);
    leftBuffer_.state = state;
    rightBuffer_.state = state;
  }

 private:
  std::vector<float> left_;
  std::vector<float> right_;
  AudioBuffer leftBuffer_;
  AudioBuffer rightBuffer_;
};

// Packs four characters with the first in the highest byte: "INIT" becomes 0x494E4954. The text
// must have at least four characters; the cast keeps one above 127 from spreading its sign bit.
inline FourCC CodeOf(const char* code) {
  FourCC c = 0;
  for (int i = 0; i < 4; ++i) c = (c << 8) | static_cast<unsigned char>(code[i]);
  return c;
}
inline std::vector<float> Sine(double frequency, double rate, std::int32_t frames, double amplitude = 0.5) {
  std::vector<float> samples(static_cast<std::size_t>(frames));
  for (std::int32_t i = 0; i < frames; ++i) {
    samples[static_cast<std::size_t>(i)] = static_cast<float>(amplitude * std::sin(2.0 * kPi * frequency * i / rate));
  }
  return samples;
}
inline std::vector<float> Impulse(std::int32_t frames, float height = 1.0f) {
  std::vector<float> samples(static_cast<std::size_t>(frames), 0.0f);
  // Needs at least one frame.
  samples[0] = height;
  return samples;
}

class EffectTest : public ModelTest {
 protected:
  EffectTest() : ModelTest(32u << 20) {}

  void SetUp() override {
    ModelTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so it has to be checked
    // for here.
    if (HasFatalFailure()) return;
    EffectsForSoundObjects(TheSoundObjectSeams());
    SetEngineRate(44100);
    ResetPreviousReverbLengths();
  }
  void TearDown() override {
    ModelTest::TearDown();
    SetEngineRate(44100);
    ResetPreviousReverbLengths();
  }

  // A new instance of the code in the project's first free slot.
  AudioPlugIn& Make(FourCC code) {
    const std::int32_t slot = InsertPlugIn(project(), code);
    EXPECT_GE(slot, 0);
    return *project()->slots.plugIns[slot >= 0 ? slot : 0];
  }
  AudioPlugIn& Make(const char* code) { return Make(CodeOf(code)); }

  static std::string Display(const AudioPlugIn& instance, std::int32_t number) {
    char text[kParamTextSize];
    return GetEffectParamDisplay(instance, number, text);
  }

  // Runs the instance over `input` (both sides) in blocks; the left output.
  static std::vector<float> RunLeft(AudioPlugIn& instance, const std::vector<float>& input, std::int32_t block = 256) {
    std::vector<float> result;
    StereoBlock in(block);
    StereoBlock out(block);
    for (std::size_t done = 0; done < input.size(); done += static_cast<std::size_t>(block)) {
      std::vector<float> part(static_cast<std::size_t>(block), 0.0f);
      // The last block is padded with zeros and the padding is dropped from the result: 300
      // samples in blocks of 256 make two calls, the second with 44 samples and 212 zeros, and 300
      // samples come back.
      for (std::size_t i = 0; i < part.size() && done + i < input.size(); ++i) part[i] = input[done + i];
      in.Fill(part);
      out.Silence(kBufferSilent);
      const std::int32_t processed = ProcessEffect(instance, in.Pair(), out.Pair(), block);
      for (std::size_t i = 0; i < part.size() && done + i < input.size(); ++i) {
        // A return of 0 means the effect wrote no output, as when bypassed, so the input passes
        // through.
        result.push_back(processed != 0 ? out.Left()[i] : part[i]);
      }
    }
    return result;
  }
};

}  // namespace velto::test
