// Pitch ratios and cents, gains and decibels: the values the sampler keeps
// and the ones the user sees.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "model/sound/SoundValues.h"

namespace velto {
namespace {

TEST(SoundValues, CentsBecomeRatiosWithTwentyFractionBits) {
  const struct {
    std::int32_t cents;
    std::uint32_t ratio;
  } cases[] = {{0, 1048576}, {1200, 2097152}, {-1200, 524288}, {2400, 4194304},
               {9600, 268435456}, {-9600, 4096}, {100, 1110928}, {-100, 989724}};
  for (const auto& c : cases) EXPECT_EQ(CentsToRatio(c.cents), c.ratio) << c.cents;
}

TEST(SoundValues, EveryCentValueComesBackFromItsRatio) {
  for (std::int32_t k = kLeastCents; k <= kMostCents; ++k) {
    ASSERT_EQ(RatioToCents(CentsToRatio(k)), k) << k;
  }
  EXPECT_EQ(RatioToCents(2097152), 1200);
  EXPECT_EQ(RatioToCents(524288), -1200);
}

TEST(SoundValues, RatiosPastTheFieldAndZeroStayDefined) {
  EXPECT_EQ(CentsToRatio(14400), 4294967295u) << "2^32 is held below";
  EXPECT_EQ(CentsToRatio(20000), 4294967295u);
  EXPECT_EQ(CentsToRatio(-20000), 10u);
  EXPECT_EQ(RatioToCents(0), -24000) << "0 counts as the smallest ratio, 1";
  EXPECT_EQ(RatioToCents(4294967295u), 14400);
}

TEST(SoundValues, DecibelsAndGains) {
  EXPECT_DOUBLE_EQ(DbToGain(0.0), 1.0);
  EXPECT_NEAR(DbToGain(-6.0205999), 0.5, 1e-9);
  EXPECT_NEAR(DbToGain(20.0), 10.0, 1e-12);
  EXPECT_NEAR(GainToDb(2.0), 6.0205999, 1e-6);
  EXPECT_DOUBLE_EQ(GainToDb(1.0), 0.0);
  for (double db = -96.0; db <= 24.0; db += 0.5) EXPECT_NEAR(GainToDb(DbToGain(db)), db, 1e-9);
}

// The gain's rounding grows with the level, as that of pow's own argument
// dB / 20 does: 2e-15 at 0 dB, 1.2e-14 at 400 dB.
double GainTolerance(double decibels) { return 2e-15 + 2.5e-17 * std::abs(decibels); }

TEST(SoundValues, GainsAgreeWithPow) {
  for (double db = -400.0; db <= 400.0; db += 0.0137) {
    const double exact = static_cast<double>(std::pow(10.0L, static_cast<long double>(db) / 20.0L));
    ASSERT_NEAR(DbToGain(db) / exact, 1.0, GainTolerance(db)) << db << " dB";
  }
}

TEST(SoundValues, GainsAtTheEndsOfEveryDecibelField) {
  // Gain fade -192..192, silence threshold -256..-24, mix gain -48..48, and
  // where the gain leaves the normal doubles.
  for (const double db : {-256.0, -192.0, -96.0, -48.0, -24.0, -6.0, -0.25, 0.25, 6.0, 24.0, 48.0, 192.0, -6000.0, 6000.0}) {
    const double exact = static_cast<double>(std::pow(10.0L, static_cast<long double>(db) / 20.0L));
    EXPECT_NEAR(DbToGain(db) / exact, 1.0, GainTolerance(db)) << db << " dB";
  }
  EXPECT_EQ(DbToGain(0.0), 1.0) << "0 dB leaves a sample as it is";
  const struct {
    double db;
    std::int32_t level;  // trunc(gain x 32767 + 0.5), as the wave functions take it
  } levels[] = {{-48.0, 130}, {0.0, 32767}, {-96.0, 1}};
  for (const auto& c : levels) EXPECT_EQ(static_cast<std::int32_t>(DbToGain(c.db) * 32767 + 0.5), c.level) << c.db;
  // Mute and beyond: what pow answers.
  EXPECT_EQ(DbToGain(-std::numeric_limits<double>::infinity()), 0.0);
  EXPECT_EQ(DbToGain(-1e6), 0.0);
  EXPECT_GT(DbToGain(-6300.0), 0.0) << "a subnormal gain, as pow gives";
  EXPECT_NEAR(DbToGain(-6300.0) / std::pow(10.0, -315.0), 1.0, 1e-6);
  EXPECT_TRUE(std::isinf(DbToGain(1e6)));
  EXPECT_TRUE(std::isinf(DbToGain(std::numeric_limits<double>::infinity())));
  EXPECT_TRUE(std::isnan(DbToGain(std::nan(""))));
}

}  // namespace
}  // namespace velto
