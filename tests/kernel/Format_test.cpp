/*
 * Exercises the printf-like Format, which takes its destination array between the format text and
 * the arguments, and FormatV, which takes a ready list of FormatArg. The cases cover the limit of
 * 255 characters plus terminator, numbers written whole or left out, floats cut to integers, and
 * missing or mismatched arguments. Each case formats into a local array and compares the text or
 * the returned length, which leaves out the terminator.
 */
#include "kernel/text/Format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "kernel/bytes/FourCC.h"

namespace velto {
namespace {

TEST(Format, LongExpansionStopsAt255CharactersButConsumesEveryArgument) {
  // The spare 8 bytes let the test look past the text: the terminator lands at out[255], so
  // out[256] must keep its 'Z'.
  char out[kFormatCapacity + 8];
  std::memset(out, 'Z', sizeof out);
  const std::string longText(200, 'a');
  // The first text takes 200 places and the second the remaining 55, so neither the bar nor 42
  // appears.
  const int written = Format("%s%s|%i", out, longText.c_str(), longText.c_str(), 42);
  EXPECT_EQ(written, 255);
  EXPECT_EQ(std::strlen(out), 255u);
  EXPECT_EQ(out[256], 'Z');  // nothing beyond the terminator
}

TEST(Format, HexLettersAreWrittenWholeOrNotAtAll) {
  char out[kFormatCapacity];
  const std::string text(250, 'a');
  Format("%s%X", out, text.c_str(), 0x01020304);  // 250 + 8 > 255
  EXPECT_EQ(std::string(out), text);
  // The number before X counts bytes from the most significant end, so 1 selects 0x01 and writes
  // two letters.
  Format("%s%1X", out, text.c_str(), 0x01020304);  // 250 + 2 fits
  EXPECT_EQ(std::string(out), text + "01");
  // At the edge: the eight letters fill the 255 characters exactly, or miss by one.
  const std::string exact(247, 'a');
  Format("%s%X", out, exact.c_str(), 0x01020304);
  EXPECT_EQ(std::string(out), exact + "01020304");
  // The b makes 248 characters, and 248 + 8 = 256 is one too many.
  Format("%sb%X", out, exact.c_str(), 0x01020304);
  EXPECT_EQ(std::string(out), exact + "b");
}

TEST(Format, FloatsPrintedAsIntegersAreCutTowardsZeroAndSaturate) {
  struct Case {
    float value;
    const char* text;
  };
  // Floats are 128 apart just below 2^31 and 256 apart just above it, which gives the neighbours
  // 2147483520 and -2147483904.
  const Case cases[] = {
      {1.9f, "1"},
      {-1.9f, "-1"},
      {2147483520.0f, "2147483520"},    // the largest float below 2^31
      {2147483648.0f, "2147483647"},    // 2^31 itself is beyond the range
      {-2147483648.0f, "-2147483648"},  // -2^31 is still inside
      {-2147483904.0f, "-2147483648"},  // the next float below it
      {std::numeric_limits<float>::infinity(), "2147483647"},
      {-std::numeric_limits<float>::infinity(), "-2147483648"},
      {std::numeric_limits<float>::quiet_NaN(), "0"},
  };
  char out[kFormatCapacity];
  for (const Case& c : cases) {
    Format("%l", out, c.value);  // the 32-bit letter: "%i" keeps 16 bits
    EXPECT_STREQ(out, c.text) << c.value;
  }
}

TEST(Format, DirectiveWithoutArgumentPrintsNothing) {
  char out[kFormatCapacity];
  // "%L" is a directive of its own, so the f behind it is plain text and belongs in the result.
  Format("a%ib%sc%fd%xe%Lf%Xg%ch", out);
  EXPECT_STREQ(out, "abcdefgh");
  Format("%i %i", out, 1);
  EXPECT_STREQ(out, "1 ");
}

TEST(Format, MismatchedArgumentsPrintNothingButAreConsumed) {
  char out[kFormatCapacity];
  Format("%s|%i|%x", out, 5, "text", 7);
  EXPECT_STREQ(out, "||");
  const char* none = nullptr;
  // The null text uses up its argument; otherwise "%i" would meet the pointer instead of 3.
  Format("[%s]%i", out, none, 3);
  EXPECT_STREQ(out, "[]3");
}

TEST(Format, SmallArrayDestinationIsNeverOverrun) {
  char small[8];
  std::memset(small, 'Z', sizeof small);
  const int written = Format("%s", small, "a long text indeed");
  EXPECT_EQ(written, 7);
  EXPECT_STREQ(small, "a long ");
}

TEST(Format, TypedArguments) {
  char out[kFormatCapacity];
  enum class Kind : std::int32_t { Seven = 7 };
  const std::string name = "Piano";
  const std::uint8_t raw[3] = {1, 2, 3};
  // An enum prints its underlying number, true prints -1, "%f" gives five decimals, and "%l" keeps
  // the low 32 bits of 0x100000005, which is 5.
  Format("%s %i %i %f %l %3x", out, name, Kind::Seven, true, 0.25, std::int64_t{0x100000005}, raw);
  EXPECT_STREQ(out, "Piano 7 -1 0.25000 5 010203");
  // A byte range shorter than the width asked for prints nothing.
  Format("[%4x]", out, std::span<const std::uint8_t>(raw, 3));
  EXPECT_STREQ(out, "[]");
}

TEST(Format, FormatVTakesAnArgumentListFromOtherCode) {
  char out[kFormatCapacity];
  const FormatArg list[] = {"Error", MakeCode("KRNL"), 16997};
  FormatV("%s : %L-%l", out, list);
  EXPECT_STREQ(out, "Error : KRNL-16997");
}

TEST(Format, CharacterZeroIsWritten) {
  char out[kFormatCapacity];
  // The zero counts as a character, so the result must be checked by index: a C string comparison
  // would end after the a.
  const int written = Format("a%cb", out, 0);
  EXPECT_EQ(written, 3);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 'b');
}

}  // namespace
}  // namespace velto
