// The sample editor's processing frame and wave functions on waves made in
// the test: the cursor, the three ways a result joins the edited wave and
// moves its locators, 32-bit results scaled to full scale, the frame copy's
// conversions and clipping, and the examples of every function; sox
// reverses, normalises and amplifies the same real signal as an oracle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gui/events/EventQueue.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/MessageBox.h"
#include "support/RecordedBoxes.h"
#include "support/TempFolder.h"
#include "support/TestTicks.h"
#include "wavelabo/commands/WaveJob.h"
#include "wavelabo/processing/FrameRender.h"
#include "model/objects/Patch.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"
#include "model/objects/WaveUndo.h"
#include "shell/ShellFixture.h"
#include "wavelabo/processing/WaveResult.h"
#include "wavelabo/processing/WaveCursor.h"
#include "wavelabo/processing/WaveFunctions.h"
#include "wavelabo/processing/WaveReplace.h"

namespace velto::test {
namespace {

namespace fs = std::filesystem;

class WaveProcessingTest : public ShellTest {
 protected:
  // A wave of the project with the samples given (interleaved).
  Wave* MakeWave(const std::vector<std::int16_t>& samples, int channels = 1, const char* name = "Edited") {
    const auto bytes = static_cast<std::int32_t>(samples.size() * 2);
    // A wave keeps room for one frame at least, also when it holds none.
    Wave* wave = NewWave(project(), name, std::max(bytes, 4));
    // The size is set again by hand, so an empty wave reports 0 bytes although it was allotted 4.
    ShrinkWave(wave, bytes);
    wave->dataSize = bytes;
    wave->channels = static_cast<std::uint8_t>(channels);
    if (!samples.empty()) std::memcpy(wave->Samples(), samples.data(), samples.size() * 2);
    return wave;
  }
  // Frames numbered from 1: frame k holds k + 1 (wrapping within 30000).
  Wave* Ramp(std::int32_t frames, int channels = 1) {
    // Each channel of a frame holds the same value, and no value is 0, so a 0 found in a result is
    // silence that some function put there.
    std::vector<std::int16_t> s(static_cast<std::size_t>(frames * channels));
    for (std::size_t k = 0; k < s.size(); ++k) s[k] = static_cast<std::int16_t>(k / channels % 30000 + 1);
    return MakeWave(s, channels);
  }
  // Copies the samples of all channels, interleaved, so the vector stays valid after the wave is
  // changed or deleted.
  static std::vector<std::int16_t> Samples(const Wave* wave) {
    const auto* s = reinterpret_cast<const std::int16_t*>(wave->Samples());
    return {s, s + wave->dataSize / 2};
  }
  // Reads without a bounds check; the frame must lie inside the wave.
  static std::int16_t At(const Wave* wave, std::int32_t frame, int channel = 0) {
    return reinterpret_cast<const std::int16_t*>(wave->Samples())[frame * wave->channels + channel];
  }
  // Renders `n` frames of `value` into the result.
  void RenderConstant(std::int32_t n, std::int32_t value) {
    for (std::int32_t k = 0; k < n; ++k) {
      result_.Add(value);
      result_.Next();
    }
  }
  // The result may still hold a wave of the project, so it is dropped before the base fixture's
  // teardown.
  void TearDown() override {
    result_.Drop();
    ShellTest::TearDown();
  }
  // The function run with the sample editor's status box as its progress.
  template <class Render>
  static WaveOutcome UnderStatusBox(Render render) {
    // The box lives for one call, so every run starts with a fresh progress and its destructor has
    // run before the test looks at the outcome.
    StatusBoxProgress box;
    return render(box);
  }
  // Shared by the renders of a test, which drop it before the next one. As a member it is also
  // cleaned up when an ASSERT ends the test early.
  WaveResult result_;
  UnwatchedProgress progress_;
};

TEST_F(WaveProcessingTest, TheCursorReadsStepsPeeksAndRunsOut) {
  Wave* wave = MakeWave({100, -100, 200, -200, 300, -300}, 2);
  WaveCursor c;
  // The wave has three stereo frames: 100/-100, 200/-200 and 300/-300.
  InitCursorOnWave(c, wave, kCursorUnitStep, true);
  EXPECT_EQ(WaveCursorLength(c), 3);
  ASSERT_TRUE(ReadWaveCursor(c));
  EXPECT_EQ(c.left, 100);
  EXPECT_EQ(c.right, -100);
  EXPECT_TRUE(AdvanceWaveCursor(c));
  EXPECT_EQ(WaveCursorPosition(c), 1);
  // A whole frame is 0x100000, so the cursor now stands at 1.5 and reads between frames 1 and 2:
  // left (200 + 300) / 2 = 250.
  c.fraction = 0x80000;  // half way to the next frame
  ReadWaveCursor(c);
  EXPECT_EQ(c.left, 250);
  EXPECT_EQ(c.right, -249) << "-250 + 0.5 truncated toward zero";
  // Position 2.5 lies between the last frame and nothing, so half of 300 is left: 150.
  SeekWaveCursor(c, 2, 0x80000);
  ReadWaveCursor(c);
  EXPECT_EQ(c.left, 150) << "past the range counts as silence";
  EXPECT_TRUE(PeekWaveCursor(c, 0, 0));
  EXPECT_EQ(c.left, 100);
  EXPECT_EQ(WaveCursorPosition(c), 2) << "a peek keeps the place";
  // Frame 3 is the first one outside; the peek fails and leaves 0 instead of the value read
  // before.
  EXPECT_FALSE(PeekWaveCursor(c, 3, 0));
  EXPECT_EQ(c.left, 0);
  // With the fraction cleared, one unit step goes from frame 2 to exactly 3, the length, and the
  // cursor runs out. Its position is then -1 and reads fail until a seek places it again.
  c.fraction = 0;
  EXPECT_FALSE(AdvanceWaveCursor(c));
  EXPECT_EQ(WaveCursorPosition(c), -1);
  EXPECT_FALSE(ReadWaveCursor(c));
  SeekWaveCursor(c, 0, 0);
  EXPECT_FALSE(StepWaveCursorBack(c)) << "before the start";
  wave->selectionStart = 2;
  wave->selectionEnd = 2;
  InitCursorOnSelection(c, wave, kCursorUnitStep, true);
  EXPECT_EQ(WaveCursorLength(c), 3) << "an empty selection reads the whole wave";
  InitWaveCursor(c, wave->Samples(), wave->Samples(), 2, 16, kCursorUnitStep, true);
  EXPECT_FALSE(ReadWaveCursor(c)) << "an empty range is run out from the start";
  // These 12 bytes would be a valid range at 16 bits; declared as 8-bit they count as length 0.
  InitWaveCursor(c, wave->Samples(), wave->Samples() + 12, 2, 8, kCursorUnitStep, true);
  EXPECT_EQ(WaveCursorLength(c), 0) << "8-bit frames are not read";
}

// The 5000-frame wave with a 1500-frame selection at 200, locators before,
// inside and behind it, as each mode joins n rendered frames of 7.
TEST_F(WaveProcessingTest, TheThreeModesJoinTheRenderedFramesWithTheWave) {
  // One join: how many frames are rendered, how long the result becomes, a few frames with the
  // value each must hold, and where the locator behind the selection and the selection's end come
  // to lie.
  struct Case {
    FourCC mode;
    std::int32_t rendered, frames;
    std::vector<std::pair<std::int32_t, std::int32_t>> framesHold;  // frame, value
    std::int32_t locator3000, selectionEnd;
  };
  // Frame k of the wave holds k + 1, and the selection covers 200 to 1700. Fixed keeps the length:
  // 1000 rendered frames are followed by 500 silent ones, and 2000 are cut at 1700. Merge adds the
  // surplus to what follows: frame 1700 holds 1701 + 7 = 1708. Resize moves the tail: 5000 - 1500
  // + 2000 = 5500 frames, and the locator at 3000 goes to 3500.
  const Case cases[] = {
      {kResultFixed, 1000, 5000, {{199, 200}, {200, 7}, {1199, 7}, {1200, 0}, {1699, 0}, {1700, 1701}, {4999, 5000}},
       3000, 1700},
      {kResultMerge, 2000, 5000, {{199, 200}, {1699, 7}, {1700, 1708}, {2199, 2207}, {2200, 2201}, {4999, 5000}},
       3000, 1700},
      {kResultResize, 2000, 5500, {{199, 200}, {2199, 7}, {2200, 1701}, {5499, 5000}}, 3500, 2200},
      {kResultResize, 1000, 4500, {{1199, 7}, {1200, 1701}}, 2500, 1200},
      {kResultFixed, 2000, 5000, {{1699, 7}, {1700, 1701}}, 3000, 1700},
  };
  for (const Case& c : cases) {
    // The mode is four characters without a terminating zero, so the length is given to the
    // string.
    SCOPED_TRACE(std::string(reinterpret_cast<const char*>(&c.mode), 4) + " " + std::to_string(c.rendered));
    Wave* wave = Ramp(5000);
    wave->selectionStart = 200;
    wave->selectionEnd = 1700;
    AddLocator(wave, "Head", 1000);
    AddLocator(wave, "Tail", 3000);
    // Room for 5500 frames, the longest result among the cases.
    ASSERT_TRUE(result_.OpenFor(wave, 44100, 1, 16, 5500));
    RenderConstant(c.rendered, 7);
    result_.Finish(wave, c.mode, true);
    Wave* result = result_.Get();
    EXPECT_EQ(WaveFrameCount(result), c.frames);
    for (const auto& [frame, value] : c.framesHold) EXPECT_EQ(At(result, frame), value) << "frame " << frame;
    EXPECT_EQ(result->locators[0].frame, 1000) << "a locator before the selection stays";
    EXPECT_EQ(result->locators[1].frame, c.locator3000);
    EXPECT_EQ(result->selectionEnd, c.selectionEnd);
    result_.Drop();
    DeleteWave(wave);
  }
}

TEST_F(WaveProcessingTest, LocatorsThatLeaveTheResultAreFreed) {
  Wave* wave = Ramp(100);
  ASSERT_TRUE(result_.OpenLike(wave));
  Wave* result = result_.Get();
  // The result has 100 frames. Moving by 10 takes 90 to 100, which may stay, and 91 to 101, which
  // is out of range.
  AddLocator(result, "Edge", 90);
  AddLocator(result, "Past", 91);
  AddLocator(result, "Low", 5);
  result->selectionStart = 20;
  result->selectionEnd = 95;
  result_.MoveLocators(nullptr, kMoveBy, 10, 10.0);
  EXPECT_EQ(result->locators[0].frame, 100) << "exactly the frame count stays set";
  EXPECT_EQ(result->locators[1].frame, -1) << "past it is freed";
  EXPECT_EQ(result->locators[2].frame, 5) << "before the from-frame: untouched";
  EXPECT_EQ(result->selectionStart, 30);
  // 95 + 10 = 105 lies past the 100 frames. The start, 20 + 10 = 30, still fits and is kept.
  EXPECT_EQ(result->selectionEnd, 0) << "an end past the frame count becomes 0";
  // Works on the positions the first move left behind, so the locator now at 100 goes to 50.
  result_.MoveLocators(nullptr, kScaleBy, 0, 0.5);
  EXPECT_EQ(result->locators[0].frame, 50);
  EXPECT_EQ(result->locators[2].frame, 2) << "2.5 truncated";
}

TEST_F(WaveProcessingTest, A32BitResultIsScaledToFullScaleOverTheWholeWave) {
  // Three selected nines are replaced by four rendered values, which makes 8 frames out of 7.
  Wave* wave = MakeWave({100, 200, 9, 9, 9, 300, -400});
  wave->selectionStart = 2;
  wave->selectionEnd = 5;
  ASSERT_TRUE(result_.OpenFor(wave, 44100, 1, 32, 8));
  for (const std::int32_t v : {65534, -65534, 3, -3}) {
    result_.Add(v);
    result_.Next();
  }
  result_.Finish(wave, kResultResize, true);
  Wave* result = result_.Get();
  EXPECT_EQ(result->bitsPerSample, 16);
  // The largest value, 65534, becomes 32767, so every sample is halved, those outside the
  // selection too; otherwise their balance with the rendered part would change. Half is added
  // before truncating toward zero: -65534 gives -32767 + 0.5, so -32766, and -3 gives -1.5 + 0.5 =
  // -1.
  EXPECT_EQ(Samples(result), (std::vector<std::int16_t>{50, 100, 32767, -32766, 2, -1, 150, -199}));
  result_.Drop();
  // The peak is 0 here, so there is no factor that could bring it to full scale.
  ASSERT_TRUE(result_.Open("Zero", 44100, 2, 32, 3));
  RenderConstant(3, 0);
  result_.Finish(nullptr, kResultFixed, false);
  EXPECT_EQ(Samples(result_.Get()), std::vector<std::int16_t>(6, 0)) << "silence stays silent";
  result_.Drop();
  ASSERT_TRUE(result_.Open("Low", 44100, 1, 32, 1));
  // The sum of the two values does not fit 32 bits. If it wrapped, it would turn positive and end
  // at the other side of the scale.
  result_.Add(-2147483647);
  result_.Add(-5);
  result_.Next();
  result_.Finish(nullptr, kResultFixed, false);
  EXPECT_EQ(Samples(result_.Get()), std::vector<std::int16_t>{-32766}) << "a 32-bit sum saturates";
}

TEST_F(WaveProcessingTest, CopyFramesConvertsClipsAndStaysInsideBothWaves) {
  Wave* stereo = MakeWave({100, -51, -101, 0, 30000, 30000}, 2, "Stereo");
  Wave* mono = MakeWave({0, 0, 10000, 5}, 1, "Mono");
  // Stereo becomes mono by the mean of both channels, truncated toward zero: (100 - 51) / 2 = 24
  // and (-101 + 0) / 2 = -50.
  CopyFrames(stereo, 0, 2, mono, 0, kCopyWrite);
  EXPECT_EQ(Samples(mono), (std::vector<std::int16_t>{24, -50, 10000, 5}));
  // Five frames are asked for, but the source has one left after frame 2, so the 5 in the target's
  // last frame is not touched.
  CopyFrames(stereo, 2, 5, mono, 2, kCopyAdd);
  EXPECT_EQ(Samples(mono), (std::vector<std::int16_t>{24, -50, 32767, 5})) << "30000 + 10000 is clipped; one frame fits";
  Wave* wide = MakeWave({1, 2, 3, 4, 5, 6}, 2, "Wide");
  // Three frames starting at frame 1 of a three-frame wave: two fit and the third is left out.
  CopyFrames(mono, 0, 3, wide, 1, kCopyWrite);
  EXPECT_EQ(Samples(wide), (std::vector<std::int16_t>{1, 2, 24, 24, -50, -50})) << "mono into both channels, cut to 2";
  CopyFrames(mono, -1, 3, wide, 0, kCopyWrite);
  CopyFrames(mono, 0, 3, wide, -1, kCopyWrite);
  EXPECT_EQ(Samples(wide), (std::vector<std::int16_t>{1, 2, 24, 24, -50, -50})) << "negative frames copy nothing";
  ASSERT_TRUE(result_.Open("Sums", 44100, 1, 16, 1));
  result_.Add(30000);
  result_.Add(10000);
  EXPECT_EQ(At(result_.Get(), 0), 32767) << "16-bit sums saturate";
  // Stepping past the last frame still succeeds; the frame after it is where Add and Next begin to
  // fail.
  EXPECT_TRUE(result_.Next());
  EXPECT_FALSE(result_.Add(1)) << "the result is full";
  EXPECT_FALSE(result_.Next());
}

TEST_F(WaveProcessingTest, NormalizeScalesTheRangeToFullScaleOrSaysItIsFull) {
  Wave* wave = MakeWave({-16384, 8000, 5, -5, 100});
  wave->selectionStart = 0;
  wave->selectionEnd = 3;
  ASSERT_EQ(RenderNormalized(wave, result_, progress_), WaveOutcome::kDone);
  // The peak within the selection is 16384, so the factor is 32767 / 16384. 8000 becomes 15999.5,
  // and adding 0.5 before truncating makes it 16000; -16384 becomes -32767 + 0.5, so -32766. The
  // last two frames are outside and stay.
  EXPECT_EQ(Samples(result_.Get()), (std::vector<std::int16_t>{-32766, 16000, 10, -5, 100}));
  result_.Drop();
  // All three count as full scale. -32768 is the awkward one, because its absolute value does not
  // fit 16 bits.
  for (const std::int16_t loud : {std::int16_t{32767}, std::int16_t{-32767}, std::int16_t{-32768}}) {
    Wave* full = MakeWave({loud, 5}, 1, "Full");
    EXPECT_EQ(RenderNormalized(full, result_, progress_), WaveOutcome::kFullDynamics) << loud;
    EXPECT_EQ(result_.Get(), nullptr);
    DeleteWave(full);
  }
  // Silence has a peak of 0, which must not become a divisor; the function still ends as done,
  // with zeros.
  Wave* silent = MakeWave({0, 0, 0}, 1, "Silent");
  ASSERT_EQ(RenderNormalized(silent, result_, progress_), WaveOutcome::kDone);
  EXPECT_EQ(Samples(result_.Get()), (std::vector<std::int16_t>{0, 0, 0}));
}

// A wave without frames leaves every function nothing to do: each says why
// and makes no result, where a result of one silent frame would have grown
// the wave; the telling is its caller's.
TEST_F(WaveProcessingTest, AWaveWithoutFramesIsLeftAsItIs) {
  // Two channels and 0 bytes: the memory would hold one stereo frame, but the frame count is 0.
  Wave* empty = MakeWave({}, 2, "Empty");
  char name[16] = "";
  const std::pair<const char*, std::function<WaveOutcome()>> functions[] = {
      {"Normalize", [&] { return RenderNormalized(empty, result_, progress_); }},
      {"Mute", [&] { return RenderMuted(empty, result_, progress_); }},
      {"Reverse", [&] { return RenderReversed(empty, result_, progress_); }},
      {"Gain / Fade", [&] { return RenderGainFade(empty, {0, -6, 0}, result_, progress_); }},
      {"Copy To", [&] { return RenderCopy(empty, name, result_, progress_); }},
      {"TimeStretch", [&] { return RenderTimeStretch(empty, {20000, 25, 25}, result_, progress_); }},
  };
  for (const auto& [function, render] : functions) {
    SCOPED_TRACE(function);
    // Set up anew for each function, so a box shown by one is not counted against the next.
    const RecordedBoxes boxes(0);
    EXPECT_EQ(render(), WaveOutcome::kNoSamples);
    EXPECT_EQ(result_.Get(), nullptr);
    EXPECT_TRUE(RecordedBoxTexts().empty());
    EXPECT_EQ(WaveFrameCount(empty), 0);
    result_.Drop();
  }
}

TEST_F(WaveProcessingTest, GainAndFadeFromTheFirstToTheLastFrame) {
  std::vector<std::int16_t> samples(1000, 20000);
  samples[0] = -5;
  samples[1] = 1000;
  Wave* wave = MakeWave(samples);
  // 192 dB over 1000 frames is a step of 0.192 dB a frame. The last frame gets 999 steps, so the
  // end value itself is not reached.
  ASSERT_EQ(RenderGainFade(wave, {0, -192, 0}, result_, progress_), WaveOutcome::kDone);
  Wave* faded = result_.Get();
  EXPECT_EQ(At(faded, 0), -4) << "0 dB: -5 rises by the rounding";
  EXPECT_EQ(At(faded, 1), 978) << "-0.192 dB";
  // 20000 * 10^(-3.84 / 20) is 12853.8, and adding 0.5 before truncating gives 12854.
  EXPECT_EQ(At(faded, 20), 12854) << "-3.84 dB";
  EXPECT_EQ(At(faded, 999), 0) << "-191.808 dB";
  result_.Drop();
  struct Case {
    std::int32_t fxClipping;
    std::int16_t in, out;
  };
  // At +6 dB 20000 becomes 39905. With clipping set it is folded back at full scale, 65534 - 39905
  // = 25629; without, it stops at 32767. At +12 dB 32767 becomes about 130448, the fold gives
  // -64914, and as there is one fold and no second, this is cut to -32767.
  for (const Case c : {Case{1, 20000, 25629}, Case{1, -20000, -25630}, Case{0, 20000, 32767}, Case{0, -20000, -32767},
                       Case{1, 32767, -32767}}) {
    Wave* loud = MakeWave({c.in}, 1, "Loud");
    ASSERT_EQ(RenderGainFade(loud, {c.in == 32767 ? 12 : 6, c.in == 32767 ? 12 : 6, c.fxClipping}, result_, progress_), WaveOutcome::kDone);
    EXPECT_EQ(At(result_.Get(), 0), c.out) << c.in << " clipping " << c.fxClipping;
    result_.Drop();
    DeleteWave(loud);
  }
  // The gain is about 4 * 10^9, so the products are far beyond 32 bits and have to be limited
  // before they are narrowed.
  Wave* huge = MakeWave({32767, -32768}, 1, "Huge");
  ASSERT_EQ(RenderGainFade(huge, {192, 192, 0}, result_, progress_), WaveOutcome::kDone);
  EXPECT_EQ(Samples(result_.Get()), (std::vector<std::int16_t>{32767, -32767})) << "no overflow at +192 dB";
}

// Over several blocks of a long stereo wave some frames stay below full
// scale and others fold or clip: every value is the one the fade's own
// formula gives (10^(g / 20), g rising by the same step each frame).
TEST_F(WaveProcessingTest, AFadeOverManyBlocksFoldsAndClipsEachValueByItsOwnGain) {
  // The odd 123 frames make the last block a partial one.
  constexpr std::int32_t kFrames = 3 * kRenderBlock + 123;
  std::vector<std::int16_t> samples(2 * kFrames);
  // A fixed seed gives the same noise in every run, so a failure can be repeated. The upper 16
  // bits are taken because the low bits of such a generator repeat quickly.
  std::uint32_t seed = 99;
  for (std::int16_t& v : samples) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<std::int16_t>(seed >> 16);
  }
  // The lowest 16-bit value has no positive counterpart, so it is put in on purpose and not left
  // to chance.
  samples[0] = -32768;
  Wave* wave = MakeWave(samples, 2);
  // The first fade stays at or below 0 dB, the next two cross it with and without folding, and the
  // last starts at about 31 times the level, where one fold often isn't enough and the clamp
  // decides.
  for (const GainFadeSettings settings : {GainFadeSettings{-40, 0, 1}, GainFadeSettings{-20, 20, 1},
                                          GainFadeSettings{-20, 20, 0}, GainFadeSettings{30, -10, 1}}) {
    ASSERT_EQ(RenderGainFade(wave, settings, result_, progress_), WaveOutcome::kDone);
    const std::vector<std::int16_t> made = Samples(result_.Get());
    ASSERT_EQ(made.size(), samples.size());
    const double step = (settings.endDb - settings.startDb) / static_cast<double>(kFrames);
    std::size_t off = 0;
    for (std::int32_t f = 0; f < kFrames; ++f) {
      const double gain = std::pow(10.0, (settings.startDb + f * step) / 20.0);
      for (std::int32_t c = 0; c < 2; ++c) {
        const std::size_t k = static_cast<std::size_t>(2 * f + c);
        // Adding 0.5 and truncating toward zero is the rounding the renderer uses too, so negative
        // values come out one higher than with ordinary rounding when their fraction is below one
        // half.
        auto v = static_cast<std::int64_t>(samples[k] * gain + 0.5);
        if (settings.fxClipping != 0) v = v > 32767 ? 65534 - v : v < -32767 ? -65534 - v : v;  // folded once
        v = std::clamp<std::int64_t>(v, -32767, 32767);
        // The gain is carried in a table: it may differ from pow in its last
        // bits, which moves a value lying on a rounding edge by one.
        if (made[k] != v) ++off;
        ASSERT_LE(std::abs(made[k] - v), 1) << "frame " << f << " from " << settings.startDb << " to " << settings.endDb;
      }
    }
    // A deviation of one is accepted for fewer than one sample in a thousand; more would mean that
    // the gain itself is off.
    EXPECT_LT(off, samples.size() / 1000) << settings.startDb << " to " << settings.endDb;
    result_.Drop();
  }
}

TEST_F(WaveProcessingTest, CrossFadeBlendsTheLoopEndIntoWhatPrecedesTheLoopStart) {
  std::vector<std::int16_t> samples(6000);
  // The level changes sign at the loop start, so the share of each side in the blend can be read
  // from the result.
  for (std::size_t k = 0; k < samples.size(); ++k) samples[k] = k < 1000 ? -8000 : 8000;
  Wave* wave = MakeWave(samples);
  // The fade can't be longer than what lies before the loop start, nor longer than the loop. An
  // empty or reversed loop gives a limit below 1, which means that no fade is possible.
  EXPECT_EQ(CrossFadeLimit(1000, 5000), 1000);
  EXPECT_EQ(CrossFadeLimit(300, 5000), 300);
  EXPECT_LT(CrossFadeLimit(5000, 5000), 1);
  EXPECT_LT(CrossFadeLimit(5000, 300), 1);
  EXPECT_EQ(RenderCrossFade(wave, 300, 5000, 301, result_, progress_), WaveOutcome::kNothingToDo)
      << "longer than the limit";
  // Frames 4600 to 4999 are blended with 600 to 999. The share of the latter rises by 1/400 a
  // frame: half way, at 4800, 8000 and -8000 cancel out, and at 4999 it is 20 - 7980 = -7960, or
  // -7959 after rounding. The loop's end then runs into its start as frame 999 does.
  ASSERT_EQ(RenderCrossFade(wave, 1000, 5000, 400, result_, progress_), WaveOutcome::kDone);
  Wave* result = result_.Get();
  struct Expect {
    std::int32_t frame;
    std::int16_t value;
  };
  // Frame 4599 lies just before the fade, 5000 just behind it, and 999 belongs to the part read
  // from; all three keep their values.
  for (const Expect e : {Expect{4599, 8000}, Expect{4600, 8000}, Expect{4800, 0}, Expect{4999, -7959},
                         Expect{5000, 8000}, Expect{999, -8000}}) {
    EXPECT_EQ(At(result, e.frame), e.value) << "frame " << e.frame;
  }
  EXPECT_EQ(WaveFrameCount(result), 6000);
}

TEST_F(WaveProcessingTest, MixPairsFramesAndAppendsTheSourcesOverhang) {
  Wave* wave = MakeWave({1000, -10, -3, 500});
  Wave* source = MakeWave({400, 400, 400, 400, 77, -77}, 1, "Source");
  // The settings are the source, its share in percent and a gain in dB.
  ASSERT_EQ(RenderMix(wave, {source, 0, 0}, result_, progress_), WaveOutcome::kDone);
  // At a share of 0 the wave's own values still pass three roundings, each adding 0.5 and
  // truncating: -10 becomes -9, -8, then -7. The source's two extra frames are appended unchanged,
  // whatever the share.
  EXPECT_EQ(Samples(result_.Get()), (std::vector<std::int16_t>{1000, -7, 0, 500, 77, -77}));
  result_.Drop();
  ASSERT_EQ(RenderMix(wave, {source, 50, 0}, result_, progress_), WaveOutcome::kDone);
  // Half of each: 1000 * 0.5 + 400 * 0.5 = 700.
  EXPECT_EQ(At(result_.Get(), 0), 700);
  result_.Drop();
  Wave* loud = MakeWave({30000, -30000}, 1, "Loud");
  // The wave mixed half and half with itself is 30000 again, and 6 dB nearly doubles it. The
  // negative limit is -32768 here, whereas the gain function stops at -32767.
  ASSERT_EQ(RenderMix(loud, {loud, 50, 6}, result_, progress_), WaveOutcome::kDone);
  EXPECT_EQ(Samples(result_.Get()), (std::vector<std::int16_t>{32767, -32768})) << "sums saturate";
  result_.Drop();
  Wave* stereo = MakeWave({100, 300, 100, 300}, 2, "Stereo");
  ASSERT_EQ(RenderMix(wave, {stereo, 100, 0}, result_, progress_), WaveOutcome::kDone);
  EXPECT_EQ(At(result_.Get(), 0), 100) << "a stereo source mixes into mono by its left channel";
  result_.Drop();
  // A source that ends inside a block of a longer wave: the frames paired
  // with it mix, those after it are the wave's alone (both with the gain).
  constexpr std::int32_t kLong = 2 * kRenderBlock + 10;
  constexpr std::int32_t kShort = kRenderBlock + 7;
  std::vector<std::int16_t> own(kLong);
  std::vector<std::int16_t> other(kShort);
  for (std::int32_t k = 0; k < kLong; ++k) own[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(k % 2001 - 1000);
  for (std::int32_t k = 0; k < kShort; ++k) other[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(k % 777);
  Wave* longer = MakeWave(own, 1, "Longer");
  Wave* shorter = MakeWave(other, 1, "Shorter");
  ASSERT_EQ(RenderMix(longer, {shorter, 30, -6}, result_, progress_), WaveOutcome::kDone);
  const std::vector<std::int16_t> mixed = Samples(result_.Get());
  ASSERT_EQ(mixed.size(), own.size());
  // -6 dB as a factor, about 0.501, in single precision; together with the float shares this is
  // why a difference of one is accepted below.
  const auto gain = static_cast<float>(std::pow(10.0, -6 / 20.0));
  for (std::size_t k = 0; k < own.size(); ++k) {
    // The steps follow the order own share, source share, gain, each rounded on its own. For frame
    // 0, -1000 becomes -699, then -698, and with the gain -349. Past the source's end the own
    // share stays at 0.7.
    auto v = static_cast<std::int32_t>(own[k] * 0.7f + 0.5);
    if (k < other.size()) v = static_cast<std::int32_t>(v + other[k] * 0.3f + 0.5);
    ASSERT_NEAR(mixed[k], static_cast<std::int32_t>(v * gain + 0.5), 1) << "frame " << k;
  }
}

TEST_F(WaveProcessingTest, EditsMoveTheLocatorsWithTheFrames) {
  // The locators take slots 0 to 2 in the order they are added, "Mid", "Late", "Early", and the
  // checks below address them by slot. Each render works on a result, so the wave and its locators
  // stay as set up here for the next one.
  Wave* wave = Ramp(5000);
  AddLocator(wave, "Mid", 1500);
  AddLocator(wave, "Late", 2500);
  AddLocator(wave, "Early", 150);
  wave->selectionStart = 1000;
  wave->selectionEnd = 2000;
  ASSERT_EQ(RenderDeleted(wave, result_), WaveOutcome::kDone);
  Wave* cut = result_.Get();
  EXPECT_EQ(WaveFrameCount(cut), 4000);
  EXPECT_EQ(cut->locators[0].frame, 1500) << "inside the deleted range: stays";
  // 2500 lies behind the deleted range and moves by its 1000 frames; frame 1000 now holds what was
  // frame 2000.
  EXPECT_EQ(cut->locators[1].frame, 1500);
  EXPECT_EQ(At(cut, 1000), 2001);
  EXPECT_EQ(cut->selectionEnd, 0);
  result_.Drop();

  wave->selectionStart = 100;
  wave->selectionEnd = 200;
  // The count is of further passes: the 100 selected frames stay and 300 are added. Frame 399 ends
  // the second added pass, and the wave goes on at 500 with old frame 200.
  ASSERT_EQ(RenderRepeated(wave, 3, result_, progress_), WaveOutcome::kDone);
  Wave* repeated = result_.Get();
  EXPECT_EQ(WaveFrameCount(repeated), 5300);
  EXPECT_EQ(repeated->locators[1].frame, 2800);
  EXPECT_EQ(At(repeated, 399), 200);
  EXPECT_EQ(At(repeated, 500), 201);
  result_.Drop();

  wave->selectionStart = 100;
  wave->selectionEnd = 300;
  // Takes slot 3 and lies behind the selection, so the copy has no frame for it.
  AddLocator(wave, "Far", 500);
  char name[16] = "";
  ASSERT_EQ(RenderCopy(wave, name, result_, progress_), WaveOutcome::kDone);
  Wave* copy = result_.Get();
  EXPECT_STREQ(name, "Edited Copy");
  EXPECT_EQ(WaveFrameCount(copy), 200);
  // Positions count from the start of the copy: 150 - 100 = 50.
  EXPECT_EQ(copy->locators[2].frame, 50);
  EXPECT_EQ(copy->locators[3].frame, -1) << "not in the copy";
  EXPECT_EQ(copy->selectionStart, 0);
  EXPECT_EQ(copy->selectionEnd, 200);
  EXPECT_EQ(copy->sourcePath[0], '\0');
  result_.Drop();

  wave->selectionStart = 0;
  wave->selectionEnd = 5000;
  ASSERT_EQ(RenderDeleted(wave, result_), WaveOutcome::kDone) << "all of it";
  EXPECT_EQ(WaveFrameCount(result_.Get()), 0);
  // With no frames left, 2500 is past the end of the result, although a locator in a deleted range
  // would otherwise stay where it is.
  EXPECT_EQ(result_.Get()->locators[1].frame, -1) << "freed";
  result_.Drop();

  wave->selectionStart = wave->selectionEnd = 0;
  EXPECT_EQ(RenderDeleted(wave, result_), WaveOutcome::kNothingSelected);
  EXPECT_EQ(RenderRepeated(wave, 2, result_, progress_), WaveOutcome::kNothingSelected);
  EXPECT_EQ(result_.Get(), nullptr);
}

TEST_F(WaveProcessingTest, CropKeepsWhatThePatchesPlay) {
  Wave* wave = Ramp(5000);
  AddLocator(wave, "Start", 100);
  AddLocator(wave, "Loop", 2000);
  AddLocator(wave, "Gone", 50);
  Patch* patch = NewPatch(project(), true);
  patch->wave = wave;
  // Start and loop start are slot numbers, so the patch plays from frame 100 and loops from 2000.
  patch->start = 0;
  patch->loopStart = 1;
  EXPECT_EQ(CountPatchesPlaying(wave), 1);
  const FrameRange played = PlayedRange(wave, patch, false);
  // The range begins at the earliest frame the patch uses, the smaller of 100 and 2000.
  EXPECT_EQ(played.start, 100);
  EXPECT_EQ(played.end, 5000) << "an unset loop end is the wave's end";
  ASSERT_EQ(RenderCrop(wave, played.start, played.end, result_, progress_), WaveOutcome::kDone);
  Wave* cropped = result_.Get();
  EXPECT_EQ(WaveFrameCount(cropped), 4900);
  EXPECT_EQ(At(cropped, 0), 101);
  // 2000 - 100 = 1900. The patch's slot numbers stay right because the locators keep their slots.
  EXPECT_EQ(cropped->locators[1].frame, 1900);
  EXPECT_EQ(cropped->locators[2].frame, -1) << "before the kept frames";
  result_.Drop();
  Patch* other = NewPatch(project(), true);
  other->wave = wave;
  other->start = 2;
  // The last argument takes in every patch that plays the wave; the second one starts at frame 50,
  // earlier than the first.
  EXPECT_EQ(PlayedRange(wave, patch, true).start, 50);
  // The render above left the wave itself alone, so these numbers count from its original frames:
  // "Loop" goes from 2000 to 1000, and "Start" at 100 falls before the kept part and is freed.
  CropInPlace(wave, 1000, 3000);
  EXPECT_EQ(WaveFrameCount(wave), 2000);
  EXPECT_EQ(At(wave, 0), 1001);
  EXPECT_EQ(wave->locators[1].frame, 1000);
  EXPECT_EQ(wave->locators[0].frame, -1);
}

TEST_F(WaveProcessingTest, AResultThatCannotBeHadChangesNothing) {
  Wave* wave = Ramp(1000);
  wave->selectionStart = 0;
  wave->selectionEnd = 1000;
  const RecordedBoxes boxes(0);
  EXPECT_EQ(RenderRepeated(wave, 32767, result_, progress_), WaveOutcome::kNoRoom)
      << "32 million frames do not fit the test's heap";
  EXPECT_TRUE(RecordedBoxTexts().empty()) << "the caller tells the user";
  EXPECT_EQ(result_.Get(), nullptr);
  EXPECT_EQ(WaveFrameCount(wave), 1000);
  // 2^40 would become 0 if it were narrowed to 32 bits, so the size has to be checked at full
  // width.
  EXPECT_FALSE(result_.Open("Huge", 44100, 2, 32, 1LL << 40)) << "beyond what a wave can hold";
}

TEST_F(WaveProcessingTest, AReplacedWaveIsUndoneAndRedone) {
  Wave* wave = Ramp(300, 2);
  Patch* one = NewPatch(project(), true);
  Patch* two = NewPatch(project(), true);
  one->wave = two->wave = wave;
  wave->selectionStart = 100;
  wave->selectionEnd = 200;
  ASSERT_EQ(RenderReversed(wave, result_, progress_), WaveOutcome::kDone);
  Wave* reversed = PutResultInPlace(result_, wave);
  EXPECT_EQ(result_.Get(), nullptr) << "the wave is the project's now";
  EXPECT_EQ(one->wave, reversed);
  EXPECT_EQ(two->wave, reversed) << "every patch of the wave";
  EXPECT_NE(reversed->flags & kWaveChanged, 0);
  // Reversing 100 to 200 exchanges frame 100, which held 101, with frame 199, which held 200.
  EXPECT_EQ(At(reversed, 100, 1), 200);
  EXPECT_EQ(At(reversed, 199, 0), 101);
  bool shown = false;
  // Asked through one patch, yet the swap reaches the other patch of the same wave as well.
  EXPECT_EQ(UndoWaveChange(one, shown), WaveUndoResult::Swapped);
  EXPECT_EQ(two->wave, wave);
  EXPECT_EQ(UndoWaveChange(one, shown), WaveUndoResult::Swapped);
  EXPECT_EQ(two->wave, reversed);
}

// A key pressed while a function renders under the sample editor's status
// box asks "Abort ?" at the next progress check, 50 ms on: No goes on to
// the end, Yes keeps the frames rendered so far and silences the rest of
// the selection.
TEST_F(WaveProcessingTest, AKeyDuringRenderingAsksToAbort) {
  UseTestTicks(1000);
  SetTestTickStep(20);  // every reading of the clock is 20 ms later
  // The interface is up: the progress goes to the status box, not a box to answer.
  const MessageBoxSeams saved = TheMessageBoxSeams();
  MessageBoxSeams seams = saved;
  seams.showStatus = [](const char*, int) {};
  seams.closeStatus = [] {};
  InstallMessageBoxSeams(seams);
  GuiIsUp = -1;
  Wave* wave = Ramp(10 * kRenderBlock);
  // The key has to be in the queue before the render starts, since the progress looks for it while
  // the function runs.
  ASSERT_TRUE(QueueKeyDown('x', 0, 0, 0, 0));
  ScriptAnswers({1});  // No
  // The outcome is done, although the question was asked and answered.
  ASSERT_EQ(UnderStatusBox([&](WaveProgress& box) { return RenderReversed(wave, result_, box); }), WaveOutcome::kDone);
  EXPECT_EQ(LastShownBox().text, "Abort ?");
  EXPECT_EQ(ScriptedAnswersLeft(), 0);
  EXPECT_EQ(At(result_.Get(), 10 * kRenderBlock - 1), 1) << "rendered to the end";
  result_.Drop();
  // The first run took its key from the queue, so the second needs one of its own.
  ASSERT_TRUE(QueueKeyDown('x', 0, 0, 0, 0));
  ScriptAnswers({0});  // Yes
  ASSERT_EQ(UnderStatusBox([&](WaveProgress& box) { return RenderReversed(wave, result_, box); }),
            WaveOutcome::kAborted);
  Wave* aborted = result_.Get();
  EXPECT_EQ(WaveFrameCount(aborted), 10 * kRenderBlock) << "the selection keeps its length";
  // The reversal began before it was stopped, so the first frame already holds the wave's last
  // one.
  EXPECT_EQ(At(aborted, 0), At(wave, 10 * kRenderBlock - 1));
  EXPECT_EQ(At(aborted, 10 * kRenderBlock - 1), 0) << "what was not rendered is silence";
  result_.Drop();
  ASSERT_TRUE(QueueKeyDown('x', 0, 0, 0, 0));
  ScriptAnswers({0});  // Yes
  // The fade covers just the last 100 of ten blocks, and the stop comes while the part before it
  // is being copied. The rest is then the wave's own samples, not silence.
  ASSERT_EQ(UnderStatusBox([&](WaveProgress& box) {
              return RenderCrossFade(wave, 5 * kRenderBlock, 10 * kRenderBlock, 100, result_, box);
            }),
            WaveOutcome::kAborted);
  EXPECT_EQ(Samples(result_.Get()), Samples(wave)) << "stopped before the fade: the wave as it was";
  GuiIsUp = 0;
  InstallMessageBoxSeams(saved);
  StopTestTicks();
}

// A progress that stops the function at its first question, noting what it
// was told.
class StopAtFirstQuestion final : public WaveProgress {
 public:
  void Report(std::int64_t frames) override { reported = frames; }
  // Says stop once. A function that ignored it would be told to go on at the next question and
  // would show by asking more than once.
  bool StopRequested() override { return ++asked == 1; }
  // The start value -1 can't be mistaken for a report of 0 frames.
  std::int64_t reported = -1;
  int asked = 0;
};

// Stopped at its first look at the progress, each function ends aborted
// with what it made so far, asked once, the edited wave unchanged: a
// length-keeping function keeps the selection's length, a resizing one
// joins the frames made with what lies behind the selection, and neither
// Repeat's further passes nor Mix's overhang follow.
TEST_F(WaveProcessingTest, AStoppedFunctionEndsAbortedWithWhatItMade) {
  constexpr std::int32_t kLength = 4 * kRenderBlock;
  struct Case {
    const char* what;
    std::function<WaveOutcome(const Wave*, WaveResult&, WaveProgress&)> render;
    std::int32_t frames;  // of the result; -1: less than a whole run would make
  };
  // Twice as long as the edited wave, so a mix that did not stop would append four more blocks.
  Wave* source = Ramp(2 * kLength);
  char name[16] = "";
  const Case cases[] = {
      {"Reverse", [](const Wave* w, WaveResult& r, WaveProgress& p) { return RenderReversed(w, r, p); }, kLength},
      {"Gain / Fade", [](const Wave* w, WaveResult& r, WaveProgress& p) { return RenderGainFade(w, {0, -6, 0}, r, p); },
       kLength},
      {"Copy To", [&](const Wave* w, WaveResult& r, WaveProgress& p) { return RenderCopy(w, name, r, p); }, kRenderBlock},
      // One block of the 1.5 blocks selected made, the 2.5 behind them kept.
      {"Repeat", [](const Wave* w, WaveResult& r, WaveProgress& p) { return RenderRepeated(w, 3, r, p); },
       kLength - kRenderBlock / 2},
      // A resizing function over the whole wave shrinks it to what was made.
      {"Mix With", [&](const Wave* w, WaveResult& r, WaveProgress& p) { return RenderMix(w, {source, 50, 0}, r, p); },
       kRenderBlock},
      {"TimeStretch",
       [](const Wave* w, WaveResult& r, WaveProgress& p) { return RenderTimeStretch(w, {20000, 25, 25}, r, p); }, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // TimeStretch gets a square wave with a period of 100 frames; the others get the ramp, whose
    // values name their frames.
    Wave* wave = std::string(c.what) == "TimeStretch" ? nullptr : Ramp(kLength);
    if (wave == nullptr) {
      std::vector<std::int16_t> tone(static_cast<std::size_t>(kLength));
      for (std::size_t k = 0; k < tone.size(); ++k) tone[k] = static_cast<std::int16_t>(k % 100 < 50 ? 1000 : -1000);
      wave = MakeWave(tone);
    }
    if (std::string(c.what) == "Repeat") {
      wave->selectionStart = 0;
      wave->selectionEnd = kRenderBlock + kRenderBlock / 2;
    }
    const std::vector<std::int16_t> before = Samples(wave);
    StopAtFirstQuestion stop;
    ASSERT_EQ(c.render(wave, result_, stop), WaveOutcome::kAborted);
    ASSERT_NE(result_.Get(), nullptr) << "what was made is kept";
    EXPECT_EQ(stop.asked, 1);
    EXPECT_GT(stop.reported, 0) << "told how far it came";
    // For TimeStretch the exact length isn't fixed here, just an upper bound.
    if (c.frames >= 0) {
      EXPECT_EQ(WaveFrameCount(result_.Get()), c.frames);
    } else {
      EXPECT_LT(WaveFrameCount(result_.Get()), 2 * kLength - kRenderBlock);
    }
    EXPECT_EQ(Samples(wave), before) << "the edited wave is not touched";
    result_.Drop();
  }
}

#if defined(__linux__)
// The sox binary reads and writes raw 16-bit little-endian samples.
bool HaveSox() { return std::system("sox --version > /dev/null 2>&1") == 0; }

std::vector<std::int16_t> ReadRaw(const fs::path& path) {
  // Reads the whole file as bytes and copies them into 16-bit samples without swapping, which is
  // right on a little-endian machine. An odd last byte would be dropped.
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

TEST_F(WaveProcessingTest, SoxAgreesOnARealSignal) {
  if (!HaveSox()) GTEST_SKIP() << "sox is not installed";
  const TempFolder temp;
  const fs::path& folder = temp.path();
  // Raw files carry no header, so sox must be told rate, encoding and channels, for its input as
  // well as for its output.
  const std::string raw = " -t raw -r 44100 -e signed -b 16 -c 2 -L ";
  const fs::path in = folder / "in.raw";
  // A quarter of a second with a different tone in each channel, so exchanged channels would be
  // noticed. The volume of 0.4 leaves headroom for normalising.
  const std::string make = "sox -n -R" + raw + "'" + in.string() + "' synth 0.25 sine 220 sine 331 vol 0.4 2>/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
  const std::vector<std::int16_t> signal = ReadRaw(in);
  ASSERT_GT(signal.size(), 1000u);
  struct Case {
    const char* effect;
    int tolerance;
    WaveOutcome (*render)(const Wave*, WaveResult&, WaveProgress&);
  };
  // Reversing moves samples without arithmetic and must agree exactly; the other two round, so
  // they may differ by one. The -0.0003 dB for sox sets its peak at about 32767, the level
  // RenderNormalized aims at.
  const Case cases[] = {
      {"reverse", 0, RenderReversed},
      {"gain -n -0.0003", 1, RenderNormalized},
      {"vol -6dB", 1, [](const Wave* w, WaveResult& r, WaveProgress& p) { return RenderGainFade(w, {-6, -6, 0}, r, p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    const fs::path out = folder / "out.raw";
    // -D turns off sox's dither, whose noise would otherwise show up as differences.
    ASSERT_EQ(std::system(("sox -D -R" + raw + "'" + in.string() + "'" + raw + "'" + out.string() + "' " + c.effect +
                           " 2>/dev/null").c_str()),
              0);
    const std::vector<std::int16_t> expected = ReadRaw(out);
    Wave* wave = MakeWave(signal, 2, "Sine");
    ASSERT_EQ(c.render(wave, result_, progress_), WaveOutcome::kDone);
    const std::vector<std::int16_t> got = Samples(result_.Get());
    // Has to hold before the loop, which indexes both vectors by the length of one.
    ASSERT_EQ(got.size(), expected.size());
    int worst = 0;
    for (std::size_t k = 0; k < got.size(); ++k) worst = std::max(worst, std::abs(got[k] - expected[k]));
    EXPECT_LE(worst, c.tolerance);
    // The first few pairs of values help to tell a wrong scale from a shift.
    if (worst > c.tolerance) {
      for (std::size_t k = 0; k < 8; ++k) ADD_FAILURE() << got[k] << " " << expected[k];
    }
    result_.Drop();
    DeleteWave(wave);
  }
}
#endif

}  // namespace
}  // namespace velto::test
