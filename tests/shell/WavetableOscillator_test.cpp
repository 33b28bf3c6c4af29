// The wavetable test oscillator: periods, the dithered step, the automatic
// level choice and the periodic Catmull-Rom table.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "shell/developer/SystemMenu.h"
#include "shell/developer/WavetableOscillator.h"

namespace velto {
namespace {

constexpr std::int32_t kRate = 44100;

// The oscillator and the diagnostic values are shared by the process, so both are reset before a
// test and again after it, for whatever runs next.
class WavetableOscillatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetOscillator();
    DiagnosticValues().fill(0);
  }
  void TearDown() override {
    ResetOscillator();
    DiagnosticValues().fill(0);
  }
  // Samples until the phase wraps `periods` times; the mean period length.
  static double MeanPeriod(OscillatorState& state, int periods) {
    int samples = 0, wraps = 0;
    float previous = state.phase;
    // Ends only if the phase keeps wrapping, so the state needs a step above zero. A wrap is
    // recognised by the phase falling, which works because a step is at most half a period.
    while (wraps < periods) {
      NextOscillatorSample(state, kRate);
      ++samples;
      if (state.phase < previous) ++wraps;
      previous = state.phase;
    }
    // Counting whole samples is off by at most about one in total, so over 200 periods the mean is
    // off by about 0.005, well inside the tolerance of 0.05.
    return static_cast<double>(samples) / periods;
  }
  std::unique_ptr<WavetableStorage> table_ = std::make_unique<WavetableStorage>();
};

TEST_F(WavetableOscillatorTest, PeriodsFollowTheFrequencyUpToHalfTheRate) {
  const struct {
    std::int32_t mode;
    std::int32_t frequency;
    double period;
  } cases[] = {{1, 440, 100.227}, {3, 440, 100.227}, {2, 1000, 44.1}, {1, 30000, 2.0}, {4, 440, 100.227}};
  // The expected period is the rate divided by the frequency: 44100 / 440 = 100.227 and 44100 /
  // 1000 = 44.1. 30000 Hz lies above half the rate, so its step is held at 0.5 and the period at
  // two samples.
  for (const auto& c : cases) {
    OscillatorState state;
    state.mode = c.mode;
    state.frequency = c.frequency;
    EXPECT_NEAR(MeanPeriod(state, 200), c.period, 0.05) << "mode " << c.mode << " at " << c.frequency;
  }
  EXPECT_DOUBLE_EQ(OscillatorStep(30000, kRate), 0.5);
  EXPECT_DOUBLE_EQ(OscillatorStep(440, 0), 0.0) << "no rate, no step and no division by zero";
}

TEST_F(WavetableOscillatorTest, TheDitheredStepTakesTheLongerStepAsOftenAsTheFractionSays) {
  OscillatorState state;
  // The frequency stays at its default of 440 Hz. A period of 100.227 samples lies between 100 and
  // 101, so the step should be 1/101 in about 22.7 percent of the samples and 1/100 in the rest.
  state.mode = 4;
  int longer = 0;
  constexpr int kSamples = 100000;
  for (int i = 0; i < kSamples; ++i) {
    const float before = state.phase;
    NextOscillatorSample(state, kRate);
    double step = state.phase - before;
    // Undoes the wrap: from 0.995 to 0.005 the difference is -0.99, and adding 1 gives the real
    // step of 0.01.
    if (step < 0) step += 1;
    // The two steps differ by about 0.0001, ten times the tolerance, so a sample cannot count as
    // both.
    if (std::abs(step - 1.0 / 101) < 1e-5) ++longer;
    else EXPECT_NEAR(step, 1.0 / 100, 1e-5);
  }
  EXPECT_NEAR(static_cast<double>(longer) / kSamples, 0.227, 0.01);
}

TEST_F(WavetableOscillatorTest, ModeZeroMarksTheWrapAndRenderAddsToBothChannels) {
  OscillatorState& state = TheOscillator();
  state.mode = 0;
  state.frequency = 11025;  // four samples a period
  std::vector<float> samples;
  for (int i = 0; i < 8; ++i) samples.push_back(NextOscillatorSample(state, kRate));
  // The phases are 0, 0.25, 0.5 and 0.75. A plain falling saw, 1 - 2 * phase, would give -0.5 at
  // the last one; mode 0 puts -1 there to mark the sample before the wrap.
  EXPECT_EQ(samples, (std::vector<float>{1, 0.5f, 0, -1, 1, 0.5f, 0, -1}));
  ResetOscillator();
  TheOscillator().mode = 1;
  std::vector<std::int32_t> frames = {10, -10, 0, 0};
  RenderOscillatorAt(TheOscillator(), kRate, frames);
  // The first sample is 1, or 32767 at full scale, added to what the buffer held: 10 + 32767 on
  // the left and -10 + 32767 on the right. The left sum exceeds 16 bits and must not be clipped
  // here.
  EXPECT_EQ(frames[0], 32777);
  EXPECT_EQ(frames[1], 32757);
  EXPECT_EQ(frames[2], frames[3]);
  EXPECT_NEAR(frames[2], 32767 * (1 - 2 * 440.0 / kRate), 1);
}

TEST_F(WavetableOscillatorTest, TheAutomaticLevelFollowsSamplesPerPeriod) {
  const struct {
    double period;
    int level;
  } cases[] = {{2205, 0}, {1024, 0}, {1023.9, 1}, {100.2, 4}, {64, 4}, {8, 7}, {4, 8}, {3.9, 9}, {2, 9}};
  // Level n has 1024 >> n cells, and the choice is the first level with no more cells than the
  // period has samples. 100.2 gives level 4 with 64 cells, while 1023.9 just misses level 0 and
  // gets level 1.
  for (const auto& c : cases) EXPECT_EQ(AutomaticLevel(c.period), c.level) << c.period;
  // 440 Hz reads level 4 (64 cells); the same in the renderer.
  FillSaw(*table_);
  // Fills the smaller levels from level 0, so it must run before level 4 is read.
  ProcessBasicForm(*table_);
  OscillatorState state;
  state.mode = 7;
  state.section = -1;
  state.table = table_.get();
  state.phase = 0.25f;
  // Phase 0.25 of 64 cells is position 16. The sample belongs to the phase before it advances.
  EXPECT_FLOAT_EQ(NextOscillatorSample(state, kRate), WavetableValue(*table_, 4, 0.25 * 64));
}

TEST_F(WavetableOscillatorTest, CatmullRomCoefficientsAreThePeriodicOnes) {
  for (int i = 0; i < 4; ++i) (*table_)[LevelStart(9)].y = 0;
  // Level 9 has two cells: values 1 and -1.
  (*table_)[LevelStart(9)].y = 1;
  (*table_)[LevelStart(9) + 1].y = -1;
  ComputeLevelCoefficients(*table_, 9);
  const WavetableCell& first = (*table_)[LevelStart(9)];
  // p0 = -1, p1 = 1, p2 = -1, p3 = 1
  EXPECT_FLOAT_EQ(first.a, ((1 - -1) * 3 - -1 + 1) / 2.0f);
  // With these points a = 4, b = -6 and c = 0, so the curve is 4t³ - 6t² + 1. It gives 1 at t = 0,
  // 0 at t = 0.5 and -1 at t = 1, as the values below expect.
  EXPECT_FLOAT_EQ(first.b, -1 + 2 * -1 - (1 + 5 * 1) / 2.0f);
  EXPECT_FLOAT_EQ(first.c, 0);
  EXPECT_FLOAT_EQ(WavetableValue(*table_, 9, 0), 1);
  EXPECT_FLOAT_EQ(WavetableValue(*table_, 9, 1), -1);
  EXPECT_FLOAT_EQ(WavetableValue(*table_, 9, 2), 1) << "positions wrap round the level";
  EXPECT_NEAR(WavetableValue(*table_, 9, 0.5), 0, 1e-6) << "a smooth curve through both cells";
  EXPECT_EQ(LevelStart(0), 0);
  EXPECT_EQ(LevelStart(1), 1024);
  EXPECT_EQ(LevelStart(9), 2044);
  // The levels lie one after another without gaps: 1024 + 512 + ... + 4 = 2044 cells come before
  // level 9, whose two cells end the table.
  EXPECT_EQ(LevelStart(9) + LevelCells(9), kWavetableCells);
}

TEST_F(WavetableOscillatorTest, ProcessedLevelsAreMeansOfTheBasicForm) {
  FillSquare(*table_);
  ProcessBasicForm(*table_);
  EXPECT_FLOAT_EQ((*table_)[LevelStart(1)].y, 1);
  // A cell of level 9 stands for 512 cells of the basic form, so the two cells are the means of
  // the square's halves.
  EXPECT_FLOAT_EQ((*table_)[LevelStart(9)].y, 1) << "the first half of a square";
  EXPECT_FLOAT_EQ((*table_)[LevelStart(9) + 1].y, -1);
  FillSaw(*table_);
  EXPECT_FLOAT_EQ((*table_)[0].y, 1);
  EXPECT_FLOAT_EQ((*table_)[512].y, 0);
  // A straight line from 1 at cell 0 through 0 at cell 512 would reach only about -0.998 here, so
  // the last cell is set to the full -1.
  EXPECT_FLOAT_EQ((*table_)[1023].y, -1);
}

TEST_F(WavetableOscillatorTest, OnlyTheKeysThatNameALevelExport) {
  const struct {
    std::int32_t key;
    int level;
  } cases[] = {{'1', 0}, {'9', 8}, {'0', -1}, {'A', -1}, {256, -1}, {-1, -1}};
  // The digit is one more than the level, so '1' exports level 0 and '9' level 8. Values outside
  // the character range must give -1 as well.
  for (const auto& c : cases) EXPECT_EQ(ExportLevelOfKey(c.key), c.level) << c.key;
  FillSaw(*table_);
  const std::vector<std::uint8_t> bytes = ExportLevelBytes(*table_, 0);
  // 1024 cells of level 0 at two bytes a sample, high byte first: the opening value 1 becomes
  // 32767, or 7F FF.
  ASSERT_EQ(bytes.size(), 2048u);
  EXPECT_EQ(bytes[0], 0x7F);
  EXPECT_EQ(bytes[1], 0xFF);
  EXPECT_EQ(bytes[2046], 0x80);
  EXPECT_EQ(bytes[2047], 0x01) << "-32767, big-endian";
  EXPECT_TRUE(ExportLevelBytes(*table_, 10).empty());
}

}  // namespace
}  // namespace velto
