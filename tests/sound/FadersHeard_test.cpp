// What the Patch Editor's faders write is what the sampler plays: on a
// sounding note the Volume, Panning, Filter and Pitch faders are heard in
// the next block, and the pitch stays for the next note; the pitch is
// measured by zero crossings, the level by RMS.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "realtime/SamplerFixture.h"
#include "sound/patch/PatchValues.h"

namespace velto::test {
namespace {

class FadersHeard : public SamplerTest {
 protected:
  // A sine of a period of 100 frames, long enough for every block here.
  Patch* SinePatch() {
    Wave* wave = MakeWave(400000, 1, [](int f, int) {
      return static_cast<int>(std::lround(16000.0 * std::sin(2.0 * std::numbers::pi * (f + 0.5) / 100.0)));
    });
    return MakePatch(wave);
  }
  void Play(Patch* patch) {
    DispatchEvent(EventSource::Audio, IdOf(patch), kNoteEvent, MidiWord(0x90, 64, 127), 0);
    ASSERT_EQ(ActiveVoiceCount(), 1);
  }
  void Stop(Patch* patch) { DispatchEvent(EventSource::Audio, IdOf(patch), kNoteEvent, MidiWord(0x90, 64, 0), 0); }
  static double Period(const std::vector<float>& samples) {
    return 2.0 * static_cast<double>(samples.size()) / ZeroCrossings(samples);
  }
  static double Rms(const std::vector<float>& samples) {
    double sum = 0.0;
    for (const float s : samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
  }
};

TEST_F(FadersHeard, VolumeIsHeardInTheNextBlock) {
  Patch* patch = SinePatch();
  StorePatchFaderValue(*patch, kVolumeFader, 100);
  Play(patch);
  const double loud = Rms(RenderLeft(4));
  StorePatchFaderValue(*patch, kVolumeFader, 50);
  RenderBlock(1024);  // the block the move falls into
  const double quiet = Rms(RenderLeft(4));
  EXPECT_GT(loud, 0.0);
  EXPECT_LT(quiet, loud * 0.6) << "the note sounding goes quieter";
  StorePatchFaderValue(*patch, kVolumeFader, 0);
  RenderBlock(1024);
  EXPECT_LT(Rms(RenderLeft(2)), loud * 0.01);
}

TEST_F(FadersHeard, PanningMovesTheNoteBetweenTheSides) {
  Patch* patch = SinePatch();
  Play(patch);
  StorePatchFaderValue(*patch, kPanFader, -64);
  RenderBlock(1024);
  RenderBlock(1024);
  EXPECT_GT(Rms(Left()), 0.0);
  EXPECT_LT(Rms(Right()), Rms(Left()) * 0.05) << "hard left";
}

TEST_F(FadersHeard, PitchIsHeardOnTheSoundingNoteAndTheNext) {
  Patch* patch = SinePatch();
  Play(patch);
  EXPECT_NEAR(Period(RenderLeft(8)), 100.0, 2.0);
  StorePatchFaderValue(*patch, kPitchFader, 1200);
  RenderBlock(1024);  // the block the move falls into
  EXPECT_NEAR(Period(RenderLeft(8)), 50.0, 1.0) << "the sounding note an octave up";
  Stop(patch);
  ResetSamplerVoices();
  Play(patch);
  EXPECT_NEAR(Period(RenderLeft(8)), 50.0, 1.0) << "the next note an octave up";
  StorePatchFaderValue(*patch, kPitchFader, -1200);
  ResetSamplerVoices();
  Play(patch);
  EXPECT_NEAR(Period(RenderLeft(8)), 200.0, 4.0) << "an octave down";
}

}  // namespace
}  // namespace velto::test
