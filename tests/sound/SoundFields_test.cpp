// The sampler's value texts, the length unit and the pitch and length
// fields of the sound dialogs; the Patch Editor's fader values and the pitch
// loop.
#include <gtest/gtest.h>

#include <string>

#include "controls/updaters/Updater.h"
#include "model/objects/Patch.h"
#include "sound/fields/LengthUnits.h"
#include "sound/fields/SoundFields.h"
#include "sound/fields/SoundTexts.h"
#include "sound/patch/PatchValues.h"

namespace velto {
namespace {

// The text is 20 times the base-10 logarithm of the gain, so 0.5 gives -6.02, shown as -6.0. Zero
// and negative gains have no logarithm and share the text for silence.
TEST(SoundTexts, GainsShowDecibelsWithOneDecimal) {
  const struct {
    float gain;
    const char* text;
  } cases[] = {{1.0f, "0.0 dB"}, {0.5f, "-6.0 dB"}, {2.0f, "6.0 dB"}, {0.0f, "-oo dB"}, {-1.0f, "-oo dB"},
               {0.1f, "-20.0 dB"}};
  for (const auto& c : cases) EXPECT_EQ(GainToText(c.gain), c.text) << c.gain;
}

// The distance from the middle, 0.5, is doubled and shown as a percentage: 0.75 lies 0.25 to the
// right, hence 50 %. Only an exact middle reads "Center"; 0.499 rounds to 0 % but still names its
// side.
TEST(SoundTexts, PanningsShowTheSideInPercent) {
  const struct {
    float pan;
    const char* text;
  } cases[] = {{0.5f, "Center"}, {0.499f, "0 % Left"}, {0.75f, "50 % Right"}, {0.0f, "100 % Left"},
               {0.25f, "50 % Left"}, {1.0f, "100 % Right"}};
  for (const auto& c : cases) EXPECT_EQ(PanToText(c.pan), c.text) << c.pan;
}

// Tempo is in thousandths of a beat per minute and a beat has 960 ticks: at 120000 one second
// holds two beats, so 44100 frames make 1920 ticks. Milliseconds ignore the tempo, which is why
// 441 frames still give 10 with a tempo of 0. Negative lengths give 0, as does a divisor that is
// missing, and an unknown unit letter falls back to plain frames.
TEST(LengthUnits, FramesInEachUnit) {
  const struct {
    std::int32_t frames;
    char unit;
    std::int32_t rate, tempo, units;
  } cases[] = {{44100, 'm', 44100, 120000, 1000}, {44100, 'M', 44100, 120000, 1920}, {-5, 'S', 44100, 120000, 0},
               {22050, 'S', 44100, 120000, 22050}, {441, 'm', 44100, 0, 10}, {44100, 'M', 44100, 0, 0},
               {44100, 'm', 0, 120000, 0}, {-441, 'm', 44100, 120000, 0}, {44100, 'x', 44100, 120000, 44100}};
  for (const auto& c : cases) {
    EXPECT_EQ(LengthToUnits(c.frames, c.unit, c.rate, c.tempo), c.units) << c.frames << " " << c.unit;
  }
}

// The two zero cases differ: a musical length without a tempo has no answer and returns no value,
// while milliseconds at a rate of 0 come out as 0 frames. The last three lines walk the unit's
// whole cycle: samples, milliseconds, musical and back to samples.
TEST(LengthUnits, UnitsBackToFramesNeverDivideByZero) {
  EXPECT_EQ(UnitsToLength(10, 'm', 44100, 120000), 441);
  EXPECT_EQ(UnitsToLength(1920, 'M', 44100, 120000), 44100);
  EXPECT_EQ(UnitsToLength(-3, 'S', 44100, 120000), 0);
  EXPECT_FALSE(UnitsToLength(1920, 'M', 44100, 0).has_value()) << "a tempo of 0 from a file";
  EXPECT_EQ(UnitsToLength(10, 'm', 0, 120000), 0);
  EXPECT_EQ(NextLengthUnit('S'), 'm');
  EXPECT_EQ(NextLengthUnit('m'), 'M');
  EXPECT_EQ(NextLengthUnit('M'), 'S');
}

class LengthFieldTest : public ::testing::Test {
 protected:
  // The chosen unit is shared state outside the field, so it has to be reset or one test's unit
  // would carry over into the next.
  void TearDown() override { ForgetLengthFieldChoices(); }
  Updater field;
  // The field is given this variable's address and writes entries through it, so it has to live as
  // long as the field does.
  std::int32_t frames = 44100;
};

// The bounds are in frames and apply after the conversion: 5000 ms would be 220500 frames, is cut
// to 88200, and reads back as 2000 ms.
TEST_F(LengthFieldTest, EntriesInMillisecondsStoreFramesWithinTheBounds) {
  TheLengthFieldChoices().unit = kUnitMilliseconds;
  InitLengthField(field, "Length", &frames, 100, 88200, 44100);
  EXPECT_EQ(GetUpdaterValue(field), 1000);
  SetUpdaterValue(field, 10);
  EXPECT_EQ(frames, 441);
  SetUpdaterValue(field, 5000);
  EXPECT_EQ(frames, 88200) << "past the maximum: the maximum";
  EXPECT_EQ(GetUpdaterValue(field), 2000) << "shown in the unit again";
  SetUpdaterValue(field, -3);
  EXPECT_EQ(frames, 100) << "a negative entry is 0, below the minimum";
}

// The shown value is rounded: 44110 frames appear as 1000 ms, which would convert back to 44100.
// Storing the value already shown must therefore not touch the frames, or merely opening a dialog
// would shorten the sound. Bounds of -1 mean none were given and become 0 and the largest 32-bit
// value.
TEST_F(LengthFieldTest, TheFieldsStartLeavesTheFramesAlone) {
  TheLengthFieldChoices().unit = kUnitMilliseconds;
  frames = 44110;  // 1000.2 ms
  InitLengthField(field, nullptr, &frames, -1, -1, 44100);
  SetUpdaterValue(field, GetUpdaterValue(field));
  EXPECT_EQ(frames, 44110);
  EXPECT_EQ(field.minimum, 0);
  EXPECT_EQ(field.maximum, 2147483647);
}

// Typed as the field shows its unit: milliseconds as a number, the
// musical unit as bar.beat.tick.
TEST_F(LengthFieldTest, TypedLengthsAreReadInTheUnitShown) {
  TheLengthFieldChoices().unit = kUnitMilliseconds;
  InitLengthField(field, "Length", &frames, 0, 441000, 44100);
  // Characters go in one at a time, as from the keyboard, and each must be accepted. The finished
  // 1500 ms are 1.5 times 44100 frames, or 66150.
  for (const char c : std::string("1500")) ASSERT_TRUE(TypeIntoField(field, c));
  EXPECT_EQ(frames, 66150);
  EXPECT_FALSE(TypeIntoField(field, '.')) << "no point in milliseconds";
  TheLengthFieldChoices().unit = kUnitMusical;
  InitLengthField(field, "Length", &frames, 0, 441000, 44100);
  for (const char c : std::string("1.2")) ASSERT_TRUE(TypeIntoField(field, c));
  EXPECT_EQ(GetUpdaterValue(field), (4 + 2) * 960) << "a bar and two beats, four beats a bar";
}

// The field counts in cents, 1200 to the octave, and the ratio is fixed point with 1048576 (2 to
// the 20th) as unchanged pitch. The limit of 9600 is eight octaves up, a factor of 256, giving
// 268435456; -1200 halves the unit to 524288. A step of 100 is one semitone.
TEST(PitchField, EntriesAreHeldToEightOctaves) {
  std::uint32_t ratio = kUnitPitch;
  Updater field;
  InitPitchField(field, nullptr, &ratio);
  EXPECT_EQ(GetUpdaterValue(field), 0);
  SetUpdaterValue(field, 10000);
  EXPECT_EQ(GetUpdaterValue(field), 9600);
  EXPECT_EQ(ratio, 268435456u);
  SetUpdaterValue(field, -1200);
  EXPECT_EQ(ratio, 524288u);
  EXPECT_EQ(field.step, 100);
}

// Each fader maps its own range onto 0 to 127: release divides by 24 (3048 / 24 = 127), portamento
// by 2, and pan adds 64. The scale is the same position as a fraction of the full range, so 127 on
// the portamento fader, out of 254, is 0.5.
TEST(PatchFaders, MovesRecordTheirControllerValues) {
  const struct {
    int fader;
    std::int32_t value, controller;
  } cases[] = {{kPitchFader, 2400, 127}, {kPitchFader, 0, 64}, {kPitchFader, -2400, 0}, {kVolumeFader, 100, 100},
               {kReleaseFader, 3048, 127}, {kReleaseFader, 48, 2}, {kFilterFader, 127, 127},
               {kPortamentoFader, 250, 125}, {kPanFader, -64, 0}, {kPanFader, 63, 127}, {kPanFader, 0, 64}};
  for (const auto& c : cases) EXPECT_EQ(PatchControllerValue(c.fader, c.value), c.controller) << c.fader << " " << c.value;
  const auto& specs = PatchFaderSpecs();
  const std::int32_t numbers[] = {0, 7, 12, 24, 5, 10};
  for (int f = 0; f < kPatchFaderCount; ++f) EXPECT_EQ(specs[static_cast<std::size_t>(f)].controller, numbers[f]);
  EXPECT_DOUBLE_EQ(PatchControllerScale(kReleaseFader, 3048), 1.0);
  EXPECT_DOUBLE_EQ(PatchControllerScale(kPortamentoFader, 127), 0.5);
}

// Pitch is stored as a ratio, not as the fader's cents: 2400 is two octaves, four times 1048576.
// Reading it back must return exactly 2400, or the fader would drift.
TEST(PatchFaders, MovesWriteThePatch) {
  Patch patch{};
  StorePatchFaderValue(patch, kPitchFader, 2400);
  EXPECT_EQ(patch.pitchRatio, 4194304u);
  EXPECT_EQ(PatchFaderValue(patch, kPitchFader), 2400);
  StorePatchFaderValue(patch, kPanFader, -64);
  EXPECT_EQ(patch.pan, -64);
  StorePatchFaderValue(patch, kReleaseFader, 3048);
  EXPECT_EQ(patch.release, 3048);
  StorePatchFaderValue(patch, kVolumeFader, 127);
  EXPECT_EQ(PatchFaderValue(patch, kVolumeFader), 127);
}

// The ratio is the sound's frames over the loop's frames, times 1048576. At 90000, 1920 ticks last
// 1.333 seconds or 58800 frames, so 44100 / 58800 = 0.75 gives 786432. Results too large for 32
// bits stop at 4294967295, and others round to the nearest: the last case is 20971.52 and gives
// 20972.
TEST(PitchLoop, TheRatioMakesTheSoundLastTheLoop) {
  const struct {
    std::int64_t frames;
    std::int32_t tempo, ticks, rate;
    std::uint32_t ratio;
  } cases[] = {{44100, 120000, 1920, 44100, 1048576},
               {88200, 120000, 1920, 44100, 2097152},
               {44100, 120000, 3840, 44100, 524288},
               {44100, 90000, 1920, 44100, 786432},
               // The largest loop and wave the fields admit: exact, no overflow.
               {2147483647, 999999999, 1, 96, 4294967295u},
               {2147483647, 120000, 2147483647, 96000, 20972}};
  for (const auto& c : cases) {
    const auto ratio = PitchLoopRatio(c.frames, c.tempo, c.ticks, c.rate);
    ASSERT_TRUE(ratio.has_value());
    EXPECT_EQ(*ratio, c.ratio) << c.frames << " frames in " << c.ticks << " ticks";
  }
  // Rate and ticks stand in the divisor, so a zero there yields no value; the tempo stands in the
  // dividend, so a zero there yields a ratio of 0.
  EXPECT_FALSE(PitchLoopRatio(44100, 120000, 1920, 0).has_value()) << "a rate of 0 from a file";
  EXPECT_FALSE(PitchLoopRatio(44100, 120000, 0, 44100).has_value());
  EXPECT_EQ(PitchLoopRatio(44100, 0, 1920, 44100), 0u);
}

}  // namespace
}  // namespace velto
