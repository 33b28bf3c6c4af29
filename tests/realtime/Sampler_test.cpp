/*
 * Checks what the sampler's voices render and how they are started, stolen, released and freed.
 * Most tests build a constant, ramp or periodic wave, put a patch on it, start a voice directly or
 * through a note event, then render blocks and compare the strip buffers with values worked out by
 * hand. Voices stay active from one block to the next, so tests that loop over cases reset them at
 * the start of each case. Waves are made longer than the rendered stretch wherever the end of the
 * wave is not what is being tested.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "SamplerFixture.h"
#include "realtime/core/Mailbox.h"

namespace velto::test {
namespace {

// The largest 16-bit sample as a float: output is the sample divided by 32768, so full scale stays
// just below 1.
constexpr float kFull = 32767.0f / 32768.0f;

// ---- level, volume, velocity and pan

struct LevelCase {
  int volume;
  float gain;
  float expected;
};

TEST_F(SamplerTest, ConstantFullScaleWaveComesOutAtTheGainOfVolumeAndVelocity) {
  // Volume acts as (volume / 100) squared, times the start gain: 90 gives 0.81 and 127 gives
  // 1.6129. The last is above full scale and must come out unclamped.
  const LevelCase cases[] = {{100, 1.0f, kFull}, {90, 1.0f, 0.81f * kFull}, {100, 0.5f, 0.5f * kFull},
                             {127, 1.0f, 1.6129f * kFull}, {0, 1.0f, 0.0f}};
  Wave* wave = ConstantWave(8192, 32767);
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.volume);
    ResetSamplerVoices();
    Patch* patch = MakePatch(wave);
    patch->volume = static_cast<std::uint8_t>(c.volume);
    ASSERT_NE(Start(patch, 1.0f, c.gain), nullptr);
    RenderBlock(1024);
    const std::vector<float> left = Left();
    const std::vector<float> right = Right();
    for (std::size_t i = 0; i < left.size(); i += 97) {
      // The tolerance leaves room for the level being a fixed-point integer and the scaled sample
      // a whole number.
      ASSERT_NEAR(left[i], c.expected, 2e-4f);
      ASSERT_EQ(left[i], right[i]);
    }
  }
}

TEST_F(SamplerTest, UnityGainPassesSamplesUnchanged) {
  // Neighbouring frames differ, so a skipped or repeated frame shows: frame 540 is 9980, and frame
  // 541 wraps to -9984.
  Patch* patch = MakePatch(MakeWave(4096, 1, [](int f, int) { return (f * 37) % 20001 - 10000; }));
  ASSERT_NE(Start(patch), nullptr);
  RenderBlock(1024);
  const std::vector<float> left = Left();
  // Exact comparison works because a 16-bit value divided by 32768 and multiplied back loses
  // nothing in float.
  for (int f = 0; f < 1024; ++f) ASSERT_EQ(left[static_cast<std::size_t>(f)] * 32768.0f, (f * 37) % 20001 - 10000);
}

struct PanCase {
  int pan;
  float left;
  float right;
};

TEST_F(SamplerTest, PanAttenuatesOnlyTheFarSide) {
  // The far side gets 1 - |pan| / 64, so pan -32 leaves 0.5 on the right, while the near side
  // keeps its full gain.
  const PanCase cases[] = {{-64, 1.0f, 0.0f}, {-32, 1.0f, 0.5f}, {0, 1.0f, 1.0f}, {32, 0.5f, 1.0f}, {64, 0.0f, 1.0f}};
  Wave* wave = ConstantWave(4096, 16384);
  for (const PanCase& c : cases) {
    SCOPED_TRACE(c.pan);
    ResetSamplerVoices();
    Patch* patch = MakePatch(wave);
    patch->pan = static_cast<std::int8_t>(c.pan);
    ASSERT_NE(Start(patch), nullptr);
    RenderBlock(256);
    EXPECT_FLOAT_EQ(Left()[100], 0.5f * c.left);
    EXPECT_FLOAT_EQ(Right()[100], 0.5f * c.right);
  }
}

TEST_F(SamplerTest, StereoWavesKeepTheirChannelsAndPlayIntoThePatchOutput) {
  Patch* patch = MakePatch(MakeWave(4096, 2, [](int, int c) { return c == 0 ? 8192 : -16384; }));
  patch->output = 5;
  ASSERT_NE(Start(patch), nullptr);
  RenderBlock(512);
  EXPECT_FLOAT_EQ(Left(5)[10], 0.25f);
  EXPECT_FLOAT_EQ(Right(5)[10], -0.5f);
  // Buffers lie in left and right pairs, so strip 5 starts at index 10. Strip 0 must stay silent,
  // or the patch's output was ignored.
  EXPECT_EQ(buffers_[10].state, kBufferUnscannedSignal);
  EXPECT_EQ(buffers_[0].state, kBufferSilent);
}

TEST_F(SamplerTest, VolumeChangedWhileSoundingActsAtTheNextSlice) {
  Patch* patch = MakePatch(ConstantWave(8192, 32767));
  ASSERT_NE(Start(patch), nullptr);
  RenderBlock(256);
  // The sounding voice has to pick up the patch's new volume: (50 / 100) squared is 0.25, reached
  // from the first frame of the next block without a ramp.
  patch->volume = 50;
  RenderBlock(256);
  EXPECT_NEAR(Left()[0], 0.25f, 1e-3f);
}

// ---- pitch

struct PitchCase {
  int key;
  std::int32_t waveRate;
  std::uint32_t pitchRatio;
  float bend;
  double period;  // output frames
  std::int32_t increment;  // stored frame step in 20.20 fixed point
};

TEST_F(SamplerTest, PitchFollowsKeyWaveRatePatchTuningAndBend) {
  // Key 64 plays the wave at its own pitch and 12 keys make an octave. Key 76 therefore steps 2.0
  // frames, stored as 0x200000, and the 100-frame period shrinks to 50. A 22050 Hz wave halves the
  // step. A bend of 2 also halves the period, but leaves the increment at 0x100000.
  const PitchCase cases[] = {
      {64, 44100, kUnitPitch, 1.0f, 100.0, 0x100000},     {76, 44100, kUnitPitch, 1.0f, 50.0, 0x200000},
      {52, 44100, kUnitPitch, 1.0f, 200.0, 0x80000},      {64, 22050, kUnitPitch, 1.0f, 200.0, 0x80000},
      {64, 44100, 2 * kUnitPitch, 1.0f, 50.0, 0x200000},  {64, 44100, kUnitPitch, 2.0f, 50.0, 0x100000},
  };
  for (const PitchCase& c : cases) {
    SCOPED_TRACE(c.key * 1000 + static_cast<int>(c.period));
    ResetSamplerVoices();
    // The half-frame offset keeps each sample of the sine away from 0, so a sign change always
    // falls between two samples and is counted once.
    Wave* wave = MakeWave(40000, 1, [](int f, int) {
      return static_cast<int>(std::lround(16000.0 * std::sin(2.0 * std::numbers::pi * (f + 0.5) / 100.0)));
    }, c.waveRate);
    Patch* patch = MakePatch(wave);
    patch->pitchRatio = c.pitchRatio;
    patch->bendFactor = c.bend;
    // The note goes through the event path rather than Start, so that the key is turned into a
    // pitch ratio by the code under test.
    DispatchEvent(EventSource::Audio, IdOf(patch), kNoteEvent, MidiWord(0x90, static_cast<std::uint8_t>(c.key), 127), 0);
    ASSERT_EQ(ActiveVoiceCount(), 1);
    const std::vector<float> out = RenderLeft(10);
    // A period has two crossings. 10240 frames at period 100 give about 205 of them, and 20480 /
    // 205 = 99.9, well inside the 2% allowed for the cut-off ends.
    const double measured = 2.0 * static_cast<double>(out.size()) / ZeroCrossings(out);
    EXPECT_NEAR(measured, c.period, c.period * 0.02);
    // The bend changes the frame step, never the stored increment.
    EXPECT_EQ(FirstActiveVoice()->increment, c.increment);
  }
}

TEST_F(SamplerTest, PortamentoGlidesFromThePreviousNoteOncePerSlice) {
  Patch* patch = MakePatch(ConstantWave(200000, 1000));
  patch->portamento = 100;  // 4410 frames
  // This voice only leaves a pitch to glide from. That pitch has to survive the reset below.
  ASSERT_NE(Start(patch, 1.0f), nullptr);
  ResetSamplerVoices();
  SamplerVoice* voice = Start(patch, 2.0f);
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(voice->increment, static_cast<std::int32_t>(kUnitPitch));
  RenderBlock(1024);
  // One block covers 1024 of the 4410 glide frames, so the step has gone from 1.0 to about 1.232
  // on its way to 2.0.
  EXPECT_NEAR(voice->increment, kUnitPitch + kUnitPitch * 1024.0 / 4410.0, 2.0);
  // Five blocks make 5120 frames, more than the glide's 4410. The step must land exactly on its
  // target and the slope go back to 0, or the pitch would run on.
  for (int b = 0; b < 4; ++b) RenderBlock(1024);
  EXPECT_EQ(voice->increment, static_cast<std::int32_t>(2 * kUnitPitch));
  EXPECT_EQ(voice->glideSlope, 0.0f);

  patch->portamento = 0;
  ResetSamplerVoices();
  // Without portamento the voice starts at its own pitch at once, whatever was played before.
  EXPECT_EQ(Start(patch, 0.5f)->increment, static_cast<std::int32_t>(kUnitPitch / 2));
}

// ---- interpolation on a ramp

struct InterpolationCase {
  // -1 leaves the choice to the patch, while 0, 2 and 5 win over it.
  int global;
  int patch;
  std::vector<int> expected;  // first output samples at half speed
};

TEST_F(SamplerTest, InterpolationTypesGiveTheirValuesOnARamp) {
  // At half speed every second output frame lies midway between two wave frames. The cubic's first
  // midpoint has neighbours 0, 0, 100 and 200, which gives 43.75, cut to 43. Further on, the ramp
  // is straight on both sides and the midpoint is exact.
  const InterpolationCase cases[] = {
      {-1, 0, {0, 0, 100, 100, 200, 200}},
      {-1, 1, {0, 50, 100, 150, 200, 250}},
      {-1, 2, {0, 43, 100, 150, 200, 250}},  // no frame before the start: 0
      {0, 2, {0, 0, 100, 100, 200, 200}},    // the setting holds over the patch
      {2, 0, {0, 43, 100, 150, 200, 250}},
      {5, 0, {0, 50, 100, 150, 200, 250}},   // other values: linear
  };
  Wave* wave = MakeWave(1000, 1, [](int f, int) { return f * 100; });
  for (const InterpolationCase& c : cases) {
    SCOPED_TRACE(c.global * 10 + c.patch);
    ResetSamplerVoices();
    // The setting is a global that outlives the case, so each case sets it, -1 included.
    InterpolationType = c.global;
    Patch* patch = MakePatch(wave);
    patch->interpolation = static_cast<std::int8_t>(c.patch);
    ASSERT_NE(Start(patch, 0.5f), nullptr);
    RenderBlock(64);
    const std::vector<float> left = Left();
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(left[i] * 32768.0f, c.expected[i]) << i;
  }
}

TEST_F(SamplerTest, CubicNeighboursWrapIntoTheLoop) {
  // Loop over frames 4..7 of a ramp 0, 100, ... : near the end the next
  // frames come from the loop start, after a wrap the previous from the end.
  Wave* wave = MakeWave(8, 1, [](int f, int) { return f * 100; });
  wave->locators[1].frame = 4;
  Patch* patch = MakePatch(wave);
  // Loop points are locator numbers, not frames: locator 1 was put at frame 4 above.
  patch->loopStart = 1;
  patch->interpolation = 2;
  ASSERT_NE(Start(patch, 0.5f), nullptr);
  // Output frame k lies at k / 2 until the wrap. Frame 15 is at 7.5, frame 16 reaches 8 and goes
  // back to 4, and frame 17 is at 4.5.
  RenderBlock(32);
  const std::vector<float> left = Left();
  // Frame 7 at t = 0.5: x-1 = 600, x0 = 700, x1 = 400 (loop start), x2 = 500.
  EXPECT_EQ(left[15] * 32768.0f, 550.0f);
  // Frame 4 after the wrap at t = 0.5: x-1 = 700 (last frame), x0 = 400, x1 = 500, x2 = 600.
  EXPECT_EQ(left[17] * 32768.0f, 425.0f);
}

// The frames of a voice inside its region, computed as the sampler defines
// them one by one: the cubic through the four neighbours in float, then the
// level (a 64-bit product). Full-scale noise at an odd pitch step, at levels
// whose factor has low bits and at the largest level, held and releasing,
// mono and stereo: the sampler's block-wise, vectorised frames must be these
// exactly.
struct ExactCubicCase {
  int channels;
  int volume;
  float gain;
  bool releasing;
};

TEST_F(SamplerTest, CubicFramesInsideTheRegionAreTheFormulasExactly) {
  const ExactCubicCase cases[] = {{1, 127, 1.0f, false}, {1, 100, 0.3f, false}, {1, 127, 8.0f, false},
                                  {1, 90, 0.77f, true},  {2, 127, 1.0f, false}, {2, 110, 0.6f, true}};
  for (const ExactCubicCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, volume " << c.volume << ", gain " << c.gain
                                    << (c.releasing ? ", releasing" : ""));
    ResetSamplerVoices();
    std::uint32_t noise = 12345;
    // The noise covers the whole 16-bit range. 2048 rendered frames at this pitch use about 2,810
    // of the 60,000, so the four neighbours never reach the end.
    Wave* wave = MakeWave(60000, c.channels, [&noise](int, int) {
      noise = noise * 1103515245u + 12345u;
      return static_cast<int>(noise >> 16) - 32768;
    });
    const auto* samples = reinterpret_cast<const std::int16_t*>(wave->Samples());
    Patch* patch = MakePatch(wave);
    patch->volume = static_cast<std::uint8_t>(c.volume);
    patch->interpolation = 2;
    // A release of 10 lasts 441 frames, so 5000 lasts 220,500. The 1536 frames rendered after the
    // release use under 1% of it, and the voice is still sounding in the compared block.
    patch->release = 5000;
    SamplerVoice* voice = Start(patch, 1.3719f, c.gain);
    ASSERT_NE(voice, nullptr);
    RenderBlock(512);  // away from the region's start; the level and release are set
    if (c.releasing) {
      ReleaseVoice(voice);
      RenderBlock(512);
      // With a step of 0 the releasing cases would only repeat the held ones.
      ASSERT_GT(voice->releaseStep, 0);
    }
    // Copied before the compared block, because rendering moves these fields on. The loop below
    // then advances its own copies.
    std::int32_t position = voice->position, phase = voice->phase, level = voice->level;
    const std::int32_t step = voice->increment, releaseStep = c.releasing ? voice->releaseStep : 0;
    RenderBlock(1024);
    const std::vector<float> left = Left();
    for (std::size_t k = 0; k < left.size(); ++k) {
      const auto at = [&](int offset) {
        // Samples are interleaved, so a frame offset is multiplied by the channel count. Channel 0
        // is the one the left side plays.
        return static_cast<float>(samples[static_cast<std::ptrdiff_t>(position + offset) * c.channels]);
      };
      const float xm1 = at(-1), x0 = at(0), x1 = at(1), x2 = at(2);
      const float t = static_cast<float>(phase) / static_cast<float>(kPhaseOne);
      const float c3 = ((x0 - x1) * 3.0f - xm1 + x2) / 2.0f;
      const float c2 = (2.0f * x1 + xm1) - (5.0f * x0 + x2) / 2.0f;
      const float c1 = (x1 - xm1) / 2.0f;
      // The cubic is cut to a whole number before the level is applied. Scaling the float first
      // would give other low bits.
      const auto value = static_cast<std::int32_t>(x0 + ((c3 * t + c2) * t + c1) * t);
      // A full-scale sample times a factor above 65536, four times unity, no longer fits 32 bits.
      // The cast cuts towards 0 but the shift rounds down, so negative values depend on this exact
      // order.
      const auto scaled = static_cast<std::int32_t>(static_cast<std::int64_t>(value) * (level >> 4) >> 14);
      ASSERT_EQ(left[k] * 32768.0f, static_cast<float>(scaled)) << "frame " << k;
      // The level falls after the frame has used it, so the first releasing frame still has the
      // old level.
      level -= releaseStep;
      phase += step;
      // Phase holds the fraction in its low 20 bits and whole frames carry into position: 0.8 +
      // 1.3719 = 2.1719 moves on two frames and keeps 0.1719. Masking before the carry would lose
      // them.
      position += phase >> 20;
      phase &= kPhaseOne - 1;
    }
  }
}

// ---- loops, regions and release

TEST_F(SamplerTest, LoopedRegionPlaysPastTheWavesEndUntilReleased) {
  Wave* wave = ConstantWave(1000, 16384);
  wave->locators[3].frame = 200;
  Patch* patch = MakePatch(wave);
  patch->loopStart = 3;
  patch->release = 10;  // 441 frames
  SamplerVoice* voice = Start(patch);
  ASSERT_NE(voice, nullptr);
  const std::vector<float> played = RenderLeft(5);
  // 5120 frames from a 1000-frame wave need several wraps. A minimum of exactly 0.5 shows that
  // none of them leaves a gap.
  EXPECT_EQ(*std::min_element(played.begin(), played.end()), 0.5f);
  EXPECT_TRUE(voice->looped);

  ReleaseVoice(voice);
  const std::vector<float> released = RenderLeft(1);
  EXPECT_LT(released[200], released[100]);
  EXPECT_LT(released[100], released[0]);
  // The release takes 441 frames, so the rest of the block must be silent and the voice already
  // free at its end.
  EXPECT_EQ(Peak(released, 442), 0.0f);
  EXPECT_EQ(ActiveVoiceCount(), 0);
}

TEST_F(SamplerTest, RegionWithoutLoopPlaysOnceAndFreesItsVoice) {
  Wave* wave = ConstantWave(1000, 16384);
  wave->locators[0].frame = 100;
  wave->locators[1].frame = 600;
  Patch* patch = MakePatch(wave);
  // The region runs from locator 0 to locator 1, frames 100 to 600. The end is exclusive, so
  // output frames 0 to 499 sound and frame 500 is silent.
  patch->start = 0;
  patch->loopEnd = 1;  // no loop start: the region plays once
  ASSERT_NE(Start(patch), nullptr);
  const std::vector<float> left = RenderLeft(1);
  EXPECT_EQ(left[499], 0.5f);
  EXPECT_EQ(Peak(left, 500), 0.0f);
  EXPECT_EQ(ActiveVoiceCount(), 0);
}

TEST_F(SamplerTest, ShortReleaseEndsWithinItsFrames) {
  Patch* patch = MakePatch(ConstantWave(100000, 16384));
  patch->release = 1;  // 44.1 frames
  SamplerVoice* voice = Start(patch);
  RenderBlock(128);
  ReleaseVoice(voice);
  RenderBlock(128);
  // The voice has ended inside the block, but its slot still holds the step, which is the whole
  // level spread over 44.1 frames.
  EXPECT_EQ(voice->releaseStep, std::lround(kUnityLevel / 44.1));
  EXPECT_EQ(Peak(Left(), 45), 0.0f);
  // After 40 of 44.1 frames about 9% of the level is left, so the release must not cut off early.
  EXPECT_GT(Left()[40], 0.0f);
  EXPECT_EQ(ActiveVoiceCount(), 0);
}

TEST_F(SamplerTest, SelectionModesPlayTheSelectionAndFallBackToTheRegion) {
  // The value tells where a voice reads: 1000 before frame 300, 2000 from there on.
  Wave* wave = MakeWave(1000, 1, [](int f, int) { return f < 300 ? 1000 : 2000; });
  Patch* patch = MakePatch(wave);
  // Without a selection mode L plays the patch's region.
  SamplerVoice* voice = Start(patch, 1.0f, 1.0f, kLoopSelection);
  ASSERT_NE(voice, nullptr);
  // The voice records the mode it really plays, not the one asked for.
  EXPECT_EQ(voice->mode, kPlayRegion);
  EXPECT_EQ(voice->position, 0);
  ResetSamplerVoices();

  wave->selectionStart = 300;
  wave->selectionEnd = 400;
  ASSERT_NE(Start(patch, 1.0f, 1.0f, kPlaySelectionOnce), nullptr);
  std::vector<float> left = RenderLeft(1);
  EXPECT_EQ(left[0] * 32768.0f, 2000.0f);
  // The selection's 100 frames play once, and its end frame is not part of it.
  EXPECT_EQ(Peak(left, 100), 0.0f);
  ResetSamplerVoices();

  ASSERT_NE(Start(patch, 1.0f, 1.0f, kLoopSelection), nullptr);
  left = RenderLeft(1);
  // By output frame 1000 the 100-frame selection has wrapped ten times. A voice that left it would
  // be silent here, since the wave has only 1000 frames.
  EXPECT_EQ(left[1000] * 32768.0f, 2000.0f);
}

// ---- allocation and stealing

TEST_F(SamplerTest, SeventeenthMonoNoteStealsTheOldestVoice) {
  Patch* patch = MakePatch(ConstantWave(50000, 100));
  std::vector<SamplerVoice*> started;
  for (int i = 0; i < kVoiceCount; ++i) started.push_back(Start(patch, 1.0f + i * 0.01f));
  RenderBlock(64);
  ASSERT_EQ(ActiveVoiceCount(), kVoiceCount);
  SamplerVoice* newest = Start(patch, 2.0f);
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest, started.front());  // the oldest voice was taken
  // The newest voice comes first among the active ones, even in a slot taken from an older voice.
  EXPECT_EQ(FirstActiveVoice(), newest);
  RenderBlock(64);
  EXPECT_EQ(ActiveVoiceCount(), kVoiceCount);
  // Sixteen voices of 100 add up to 1600; a stolen voice that kept sounding would make it 1700.
  EXPECT_FLOAT_EQ(Left()[10] * 32768.0f, 1600.0f);
}

TEST_F(SamplerTest, NinthStereoVoiceStopsTheOldestAtTheNextRender) {
  Patch* patch = MakePatch(MakeWave(50000, 2, [](int, int) { return 100; }));
  std::vector<SamplerVoice*> started;
  for (int i = 0; i < 9; ++i) started.push_back(Start(patch));
  // Starting alone does not enforce the stereo limit, so nine voices are active until the next
  // render trims them to eight.
  ASSERT_EQ(ActiveVoiceCount(), 9);
  RenderBlock(64);
  EXPECT_EQ(ActiveVoiceCount(), 8);
  EXPECT_FALSE(started.front()->InUse());
  for (int i = 1; i < 9; ++i) EXPECT_TRUE(started[static_cast<std::size_t>(i)]->InUse());
}

TEST_F(SamplerTest, NoteOffReleasesTheKeysVoiceThroughThePatchHandler) {
  Patch* patch = MakePatch(ConstantWave(50000, 100));
  patch->release = 1;
  DispatchEvent(EventSource::Audio, IdOf(patch), kNoteEvent, MidiWord(0x90, 60, 100), 0);
  // The key table stores the voice index plus one, so that 0 can mean no voice.
  ASSERT_EQ(patch->keyVoices[60], FirstActiveVoice()->index + 1);
  // A note-on with velocity 0 counts as a note-off.
  DispatchEvent(EventSource::Audio, IdOf(patch), kNoteEvent, MidiWord(0x90, 60, 0), 0);
  // The key is let go at once, while its voice sounds on until the release has run out in the next
  // block.
  EXPECT_EQ(patch->keyVoices[60], 0);
  RenderBlock(128);
  EXPECT_EQ(ActiveVoiceCount(), 0);
}

// ---- events at their frames

TEST_F(SamplerTest, NoteStartsExactlyAtItsFrameInsideTheBlock) {
  Patch* patch = MakePatch(ConstantWave(50000, 16384));
  // The number after the ring is the event's frame in the coming block. Nothing sounds until
  // RenderBlock reaches it.
  WriteOutputRing(AudioClockRings(), 300, IdOf(patch), kNoteEvent, MidiWord(0x90, 64, 127), 0, 0);
  WriteOutputRing(AudioClockRings(), 700, IdOf(patch), kNoteEvent, MidiWord(0x90, 64, 0), 0, 0);
  patch->release = 1;
  RenderBlock(1024);
  const std::vector<float> left = Left();
  EXPECT_EQ(Peak(std::vector<float>(left.begin(), left.begin() + 300)), 0.0f);
  EXPECT_EQ(left[300], 0.5f);
  EXPECT_EQ(left[699], 0.5f);
  EXPECT_EQ(left[700], 0.5f);  // the release falls after each frame
  EXPECT_LT(left[701], 0.5f);
  // The release starts at 700 and takes 44.1 frames, so it is over by frame 745.
  EXPECT_EQ(Peak(left, 750), 0.0f);
}

TEST_F(SamplerTest, NotesQueuedFromTheGuiPlayAtTheNextBlockAndAFullQueueDrops) {
  Patch* patch = MakePatch(ConstantWave(50000, 100));
  // One note more than the queue holds, each on its own key, so the key table shows which were
  // played.
  for (int i = 0; i < kPatchNoteRingSize + 1; ++i) {
    DispatchUserEvent(IdOf(patch), kNoteEvent, MidiWord(0x90, static_cast<std::uint8_t>(i), 100), 0);
  }
  EXPECT_EQ(PendingPatchNotes(), static_cast<std::uint32_t>(kPatchNoteRingSize));
  RenderBlock(64);
  EXPECT_EQ(PendingPatchNotes(), 0u);
  // All hundred queued notes start in one block, but only kVoiceCount can sound. As the oldest is
  // stolen each time, the last ones, up to key 99, remain.
  EXPECT_EQ(ActiveVoiceCount(), kVoiceCount);
  EXPECT_EQ(patch->keyVoices[99], FirstActiveVoice()->index + 1);
  EXPECT_EQ(patch->keyVoices[100], 0);  // the 101st note was dropped
}

TEST_F(SamplerTest, QueuedNoteOfADeletedPatchIsDropped) {
  Patch* patch = MakePatch(ConstantWave(5000, 100));
  DispatchUserEvent(IdOf(patch), kNoteEvent, MidiWord(0x90, 60, 100), 0);
  // The note is still queued under the patch's id when the patch goes away, and must then start
  // nothing.
  DeletePatch(patch, 0);
  RenderBlock(64);
  EXPECT_EQ(ActiveVoiceCount(), 0);
}

// ---- sources, the mailbox and the lock

TEST_F(SamplerTest, StartsAndStopsFromTheGuiGoThroughThePlayersMailbox) {
  Patch* patch = MakePatch(ConstantWave(5000, 100));
  ThePlayer().mailbox.serverTag.store(EventSource::Audio);
  SamplerVoice* voice = StartVoice(EventSource::User, patch, 1.0f, 1.0f, kPlayRegion);
  ASSERT_NE(voice, nullptr);
  // The User calls take effect by the time they return: no block is rendered here, yet the voice
  // is in use and then free again.
  EXPECT_TRUE(voice->InUse());
  StopVoice(EventSource::User, voice);
  EXPECT_FALSE(voice->InUse());

  // A start from the timer source is refused with null and counted as an error instead of being
  // queued.
  EXPECT_EQ(StartVoice(EventSource::Timer, patch, 1.0f, 1.0f, kPlayRegion), nullptr);
  EXPECT_EQ(RealTimeErrorCount(kVoiceSourceError), 1);
}

TEST_F(SamplerTest, LockRefusesStartsAndKeepsTheBlocksNotesForTheNextPass) {
  Patch* patch = MakePatch(ConstantWave(50000, 100));
  LockAudioEngine(true);
  EXPECT_EQ(Start(patch), nullptr);
  WriteOutputRing(TimerClockRings(), 0, IdOf(patch), kNoteEvent, MidiWord(0x90, 60, 100), 0, 0);
  // The locked pass must leave the event where it is. If it took the note and dropped it, the pass
  // after unlocking would stay silent.
  RenderBlock(64);
  EXPECT_EQ(ActiveVoiceCount(), 0);
  LockAudioEngine(false);
  RenderBlock(64);
  EXPECT_EQ(ActiveVoiceCount(), 1);
  EXPECT_GT(Left()[0], 0.0f);
}

TEST_F(SamplerTest, HoldingAPatchStopsOnlyItsVoicesAndRefusesNewOnes) {
  Wave* wave = ConstantWave(50000, 100);
  Patch* held = MakePatch(wave);
  // Both patches share one wave, so the hold has to pick voices by patch and not by wave.
  Patch* other = MakePatch(wave);
  ASSERT_NE(Start(held), nullptr);
  ASSERT_NE(Start(other), nullptr);
  HoldPatchPlay(held, true);
  EXPECT_EQ(ActiveVoiceCount(), 1);
  EXPECT_EQ(FirstActiveVoice()->patch, other);
  EXPECT_EQ(Start(held), nullptr);
  HoldPatchPlay(held, false);
  EXPECT_NE(Start(held), nullptr);
}

TEST_F(SamplerTest, ResetFreesEveryVoiceAndClearsTheKeyTables) {
  Patch* patch = MakePatch(ConstantWave(5000, 100));
  DispatchEvent(EventSource::Audio, IdOf(patch), kNoteEvent, MidiWord(0x90, 60, 100), 0);
  // One note is sounding and one still queued, so the reset has to clear the voices, the queue and
  // the patch's own bookkeeping.
  DispatchUserEvent(IdOf(patch), kNoteEvent, MidiWord(0x90, 61, 100), 0);
  ResetSamplerVoices();
  EXPECT_EQ(ActiveVoiceCount(), 0);
  EXPECT_EQ(PendingPatchNotes(), 0u);
  EXPECT_EQ(patch->keyVoices[60], 0);
  // A count left above 0 would claim voices for the patch that no longer exist.
  EXPECT_EQ(patch->voiceCount, 0);
}

// ---- tables

TEST_F(SamplerTest, TablesHoldTheirDefinedValues) {
  EXPECT_EQ(SemitoneRatioOf(64), 1.0f);
  EXPECT_NEAR(SemitoneRatioOf(76), 2.0f, 1e-5f);
  EXPECT_NEAR(SemitoneRatioOf(52), 0.5f, 1e-6f);
  EXPECT_EQ(FaderGain(100), 1.0f);
  // 1.27 squared, the same square law as in the level test.
  EXPECT_NEAR(FaderGain(127), 1.6129f, 1e-5f);
  EXPECT_EQ(FaderGain(0), 0.0f);
  EXPECT_EQ(FilterCoefficient(0), 1);
  // Up to here the checked coefficients are the setting plus one; 48 already gives 50 as the curve
  // gets steeper.
  EXPECT_EQ(FilterCoefficient(47), 48);
  EXPECT_EQ(FilterCoefficient(48), 50);
  EXPECT_EQ(FilterCoefficient(64), 110);
  EXPECT_EQ(FilterCoefficient(127), kFilterOff);
  EXPECT_EQ(FilterCoefficient(300), kFilterOff);  // kept inside the table
  // This is -96 dB as a gain: 10 to the power of -96 / 20.
  EXPECT_NEAR(SilenceLevel, 1.585e-5f, 1e-7f);
  EXPECT_EQ(FilterCoefficientTable[72], 150);
  EXPECT_EQ(SemitoneRatioTable[64], 1.0f);
  EXPECT_EQ(SemitoneRatioTable[76], SemitoneRatioOf(76));
}

TEST_F(SamplerTest, ProgramTemplatesAreMadeWhenTheSamplerStarts) {
  // SetUp has already started the sampler, so the table is emptied first to show that this second
  // start fills it.
  ProgramTemplates = {};
  EXPECT_EQ(InitAdioModule(MakeCode("HOT!")), Outcome::Done);
  EXPECT_STREQ(ProgramTemplates[0].name, "Quad Layer");
  EXPECT_EQ((std::array{ProgramTemplates[0].zones, ProgramTemplates[0].firstSplits, ProgramTemplates[0].secondSplits,
                        ProgramTemplates[0].layers}),
            (std::array<std::uint8_t, 4>{1, 1, 1, 4}));
  EXPECT_STREQ(ProgramTemplates[1].name, "Split 128");
  EXPECT_EQ(ProgramTemplates[1].zones, 128);
}

TEST_F(SamplerTest, ProgramTemplatesLayProgramsOut) {
  Program* program = NewProgram(project(), "P");
  ASSERT_NE(program, nullptr);
  SetProgramTemplate(program, 0);
  EXPECT_EQ(program->zoneCount, 1);
  EXPECT_EQ(program->layers, 4);
  EXPECT_STREQ(ProgramTemplateAt(0).name, "Quad Layer");
  SetProgramTemplate(program, 1);
  EXPECT_EQ(program->zoneCount, 128);
  // There are two templates, so index 2 is out of range and must leave the program as it was.
  SetProgramTemplate(program, 2);  // ignored
  EXPECT_EQ(program->zoneCount, 128);
  EXPECT_STREQ(ProgramTemplateAt(1).name, "Split 128");
}

// ---- the filter

TEST_F(SamplerTest, FilterSmoothsASquareWaveAndStaysInside16Bits) {
  // The wave changes sign every 8 frames, a period of 16, fast enough for a low filter setting to
  // flatten it.
  Patch* patch = MakePatch(MakeWave(40000, 1, [](int f, int) { return (f / 8) % 2 == 0 ? 30000 : -30000; }));
  patch->volume = 127;  // 1.6 x full scale before the filter
  ASSERT_NE(Start(patch), nullptr);
  const float open = Peak(RenderLeft(1));
  // 30000 x 1.6129 / 32768 is about 1.477, so without the filter nothing limits the voice to 16
  // bits.
  EXPECT_GT(open, 1.47f);
  ResetSamplerVoices();
  patch->filter = 40;  // coefficient 41
  ASSERT_NE(Start(patch), nullptr);
  const std::vector<float> filtered = RenderLeft(2);
  // With the filter on, output is held inside 16 bits even though its input is above full scale.
  EXPECT_LE(Peak(filtered), 32767.0f / 32768.0f);
  // The first block is left out so that the filter has settled. The lower bound below keeps a
  // silent voice from passing.
  EXPECT_LT(Peak(filtered, 1024), 0.5f);
  EXPECT_GT(Peak(filtered, 1024), 0.01f);
}

}  // namespace
}  // namespace velto::test
