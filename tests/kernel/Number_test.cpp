/*
 * Checks conversions between numbers and text, hex digits, four-character codes and 10-byte
 * extended floats against exact values. The tests share no state and can run in any order. The
 * limits get as much attention as the plain cases: text beyond the int32 range, an odd digit
 * count, infinity and too many decimals.
 */
#include "kernel/text/Number.h"

#include <gtest/gtest.h>

#include <cstring>

namespace velto {
namespace {

TEST(Number, TextToIntIsDefinedForAnyText) {
  EXPECT_EQ(TextToInt("123abc", 0), 123);
  // The second argument is -1 here, yet 0 comes back: non-empty text without leading digits reads
  // as 0 and does not fall back to that argument.
  EXPECT_EQ(TextToInt("abc", -1), 0);
  EXPECT_EQ(TextToInt("+5", -1), 0);  // no plus sign
  EXPECT_EQ(TextToInt("-2147483648", 0), INT32_MIN);
}

// Wrapping would turn a huge negative number into a large positive one that a
// setting then clamps to its maximum; saturating keeps the sign.
TEST(Number, TextToIntSaturatesAtTheLimits) {
  // The last case has more digits than an int32 can hold but a small value, so saturation must go
  // by the value and not by the digit count.
  const struct {
    const char* text;
    std::int32_t expected;
  } cases[] = {
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"99999999999999999999", INT32_MAX},
      {"-2147483649", INT32_MIN},
      {"-99999999999999999999", INT32_MIN},
      {"-000000000000000000000012", -12},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToInt(c.text, 0), c.expected) << c.text;
}

TEST(Number, HexConversions) {
  const std::uint8_t bytes[] = {0x00, 0x7F, 0xFF};
  char text[256] = {};
  HexDump(bytes, text, 3);
  EXPECT_STREQ(text, "007FFF");

  // The blank and the dash are skipped and both letter cases accepted, which leaves the digits
  // 12abC.
  char hex[] = "1 2a-bC";
  std::uint8_t out[128];
  EXPECT_EQ(HexToBytes(hex, out), 3);  // odd count: the first digit alone
  EXPECT_EQ(out[0], 0x01);
  EXPECT_EQ(out[1], 0x2A);
  EXPECT_EQ(out[2], 0xBC);
  EXPECT_EQ(HexToInt("20030314"), 0x20030314u);
  EXPECT_EQ(HexToInt("ff-ff"), 0xFFFFu);
}

TEST(Number, CodeOfText) {
  EXPECT_EQ(TextToCode("KRNL"), MakeCode("KRNL"));
  EXPECT_EQ(TextToCode("NEW"), MakeCode("NEW"));
  // Characters after the fourth do not change the code.
  EXPECT_EQ(TextToCode("EVNTS"), MakeCode("EVNT"));
}

TEST(Number, ExtendedValues) {
  // An extended mantissa has 64 bits and a double's 53, so the round trip must be exact and no
  // tolerance is used.
  const double values[] = {44100.0, 48000.0, 1.0, -0.5, 22050.0, 1e-300, 3.25e200};
  for (double value : values) {
    std::uint8_t extended[10];
    DoubleToExtended(value, extended);
    double back = 0.0;
    EXPECT_EQ(ExtendedToDouble(extended, &back), -1);
    EXPECT_EQ(back, value);
  }
  std::uint8_t rate[10];
  IntToExtended(44100, rate);
  // 44100 is 0xAC44, whose top bit stands for 2^15. The exponent field is therefore 16383 + 15 =
  // 0x400E, and the mantissa starts with AC 44.
  const std::uint8_t expected[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(rate, expected, 10), 0);
  EXPECT_EQ(ExtendedToInt(rate), 44100);

  // An exponent of all ones is refused with 0, and the output is overwritten with 0.0 instead of
  // keeping its earlier 1.0.
  const std::uint8_t infinite[10] = {0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0};
  double value = 1.0;
  EXPECT_EQ(ExtendedToDouble(infinite, &value), 0);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(ExtendedToInt(infinite), 0);

  const std::uint8_t huge[10] = {0x40, 0x40, 0x80, 0, 0, 0, 0, 0, 0, 0};  // 2^65
  EXPECT_EQ(ExtendedToInt(huge), INT32_MAX);
  std::uint8_t zero[10];
  DoubleToExtended(0.0, zero);
  EXPECT_EQ(ExtendedToDouble(zero, &value), -1);
  EXPECT_EQ(value, 0.0);
}

TEST(Number, FloatTextLimits) {
  char out[256];
  FloatToText(3.0e38f, out, 9);
  EXPECT_EQ(std::strlen(out), 39u + 1 + 9);
  FloatToText(1.5f, out, 20);  // at most 9 decimals
  EXPECT_STREQ(out, "1.500000000");
}

}  // namespace
}  // namespace velto
