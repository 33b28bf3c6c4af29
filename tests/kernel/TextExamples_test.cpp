// One table of worked examples of the text, number and formatter functions.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kernel/text/Format.h"
#include "kernel/bytes/FourCC.h"
#include "kernel/text/Number.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

// One row of the table: run makes the call only when the loop at the end reaches it, and its text
// must equal expected exactly, blanks included.
struct Example {
  // A label for the failure message only; it is never parsed, so it may differ from the call in
  // run.
  const char* call;
  std::function<std::string()> run;
  std::string expected;
};

template <class... A>
std::string Formatted(const char* format, const A&... args) {
  char out[kFormatCapacity];
  Format(format, out, args...);
  return out;
}

// ShortenText edits its argument in place, so the literal is copied to a writable buffer first.
// Shortening "Grand Piano" to 8 drops the blank, the second a and the o, giving "GrandPin".
std::string Shortened(const char* text, int n) {
  char buffer[kTextBufferSize];
  StrCopy(text, buffer, 255);
  ShortenText(buffer, n);
  return buffer;
}

// The rows show that the sign stays when the digits come out as zero (-0.001 with 2 decimals gives
// -0.00), and the point stays when no decimals are asked for (12 gives "12.").
std::string Float(float value, int decimals) {
  char out[kTextBufferSize];
  FloatToText(value, out, decimals);
  return out;
}

// Turns integer results into unpadded text so they fit the same expected column as the strings.
std::string Number(std::int32_t value) { return std::to_string(value); }

TEST(TextExamples, TableOfWorkedExamples) {
  // The %f rows pass the address of a float, not its value. Their lambdas hold these locals by
  // reference, which works because the table is run before the test returns.
  const float threeAndHalf = 3.5f;
  const float one = 1.0f;
  // Binary floats hold 2.25 exactly, so the expected 2.2 with one decimal comes from the formatter
  // and not from an inexact input.
  const float twoQuarter = 2.25f;
  const std::uint8_t bytes[] = {0x12, 0xAB};
  // For %i and %l the number is a field width: short values get blanks in front, long ones lose
  // leading digits (123 in width 2 is "23"), and width 0 prints nothing. Plain %i marks values
  // beyond 16 bits with a sign and stars. For %X it counts bytes from the high end, so 0x1234 with
  // 2 gives "0000". At most two digits are read: in %123 the 3 is taken as the letter, and an
  // unknown letter prints nothing and uses no argument.
  const Example examples[] = {
      {"%2i-%2i-%3i", [] { return Formatted("%2i-%2i-%3i : ", 5, 7, 12); }, " 5- 7- 12 : "},
      {"%2i of 123", [] { return Formatted("%2i", 123); }, "23"},
      {"%0i", [] { return Formatted("[%0i]", 5); }, "[]"},
      {"%6i whole field", [] { return Formatted("%6i", -42); }, "   -42"},
      {"%i of 40000", [] { return Formatted("%i", 40000); }, "+*****"},
      {"%i of -40000", [] { return Formatted("%i", -40000); }, "-*****"},
      {"%i of -32768", [] { return Formatted("%i", -32768); }, "-32768"},
      {"%l of 40000", [] { return Formatted("%l", 40000); }, "40000"},
      {"%1l of 123", [] { return Formatted("%1l", 123); }, "3"},
      {"%11l of INT_MIN", [] { return Formatted("%11l", INT32_MIN); }, "-2147483648"},
      {"%L of KRNL", [] { return Formatted("%L", MakeCode("KRNL")); }, "KRNL"},
      {"%L of NEW", [] { return Formatted("%L", MakeCode("NEW")); }, " NEW"},
      {"%15s|", [] { return Formatted("%15s|", "abc"); }, "abc            |"},
      {"%2s of abc", [] { return Formatted("%2s", "abc"); }, "ab"},
      {"%x of 12 AB", [&] { return Formatted("%x", bytes); }, "12AB"},
      {"%X of 0x1234", [] { return Formatted("%X", 0x1234); }, "00001234"},
      {"%2X of 0x1234", [] { return Formatted("%2X", 0x1234); }, "0000"},
      {"%1X of 0x1234", [] { return Formatted("%1X", 0x1234); }, "00"},
      {"%2f of 3.5", [&] { return Formatted("%2f", &threeAndHalf); }, "3.50"},
      {"%f of 1.0", [&] { return Formatted("%f", &one); }, "1.00000"},
      {"%0f of 1.0", [&] { return Formatted("%0f", &one); }, "1.00000"},
      {"%1f of 2.25", [&] { return Formatted("%1f", &twoQuarter); }, "2.2"},
      {"d=%d %i", [] { return Formatted("d=%d %i", 3); }, "d= 3"},
      {"%-5s", [] { return Formatted("%-5s", "x"); }, "5s"},
      {"%05i", [] { return Formatted("%05i", 7); }, "    7"},
      {"%c of 'A'", [] { return Formatted("<%c>", 'A'); }, "<A>"},
      {"%%", [] { return Formatted("100%%"); }, "100%"},
      {"trailing %", [] { return Formatted("ab%"); }, "ab"},
      {"trailing %1", [] { return Formatted("ab%1"); }, "ab"},
      {"third digit is the letter", [] { return Formatted("[%123]", 9); }, "[]"},
      {"StrCompare abc ABD folded", [] { return Number(StrCompare("abc", "ABD", 255, 0)); }, "-1"},
      {"StrCompare abc ab 2", [] { return Number(StrCompare("abc", "ab", 2, -1)); }, "0"},
      {"StrCompare ab abc", [] { return Number(StrCompare("ab", "abc", 255, -1)); }, "-1"},
      {"StrCompare high bytes first", [] { return Number(StrCompare("\xE9", "a", 255, -1)); }, "-1"},
      {"MatchWildcard folded", [] { return Number(MatchWildcard("Song1.Vlt", "*.vlt", 0) != 0); }, "1"},
      {"MatchWildcard case-sensitive", [] { return Number(MatchWildcard("Song1.Vlt", "*.vlt", -1) != 0); }, "0"},
      {"ShortenText Grand Piano", [] { return Shortened("Grand Piano", 8); }, "GrandPin"},
      {"ShortenText Acoustic Bass Drum", [] { return Shortened("Acoustic Bass Drum", 12); }, "AcoustcBssDr"},
      {"CleanFileName", [] {
         // The colon and question mark are dropped, not replaced, and the letters at the start and
         // after the dot become capitals.
         char out[kTextBufferSize];
         CleanFileName("my:song?.vlt", out, 255);
         return std::string(out);
       }, "Mysong.Vlt"},
      {"CapitalizeWords 2nd", [] {
         // Must be an array, since the text is changed in place. A letter after a digit counts as
         // a word start, so "2nd" becomes "2Nd", while the other letters turn small.
         char text[kTextBufferSize] = "2nd TAKE";
         CapitalizeWords(text);
         return std::string(text);
       }, "2Nd Take"},
      {"TextToColor texture20", [] { return Number(static_cast<std::int32_t>(TextToColor("texture20"))); },
       Number(static_cast<std::int32_t>('T' | (15u << 24)))},
      {"TextToColor 255,128", [] { return Number(static_cast<std::int32_t>(TextToColor("255,128"))); },
       Number((255 << 8) | (128 << 16))},
      {"ColorToText rgb", [] {
         char out[kTextBufferSize];
         // Red sits in bits 8 to 15, green in 16 to 23 and blue in 24 to 31, with the lowest byte
         // left zero here. The row for "255,128" shows that a missing blue reads as 0.
         ColorToText((255u << 8) | (128u << 16) | (7u << 24), out);
         return std::string(out);
       }, "255,128,7"},
      {"ColorToText texture", [] {
         char out[kTextBufferSize];
         // A 'T' in the lowest byte marks a texture, and the top byte holds its number. Reading
         // text caps that number: "texture20" above gives 15.
         ColorToText('T' | (3u << 24), out);
         return std::string(out);
       }, "Texture3"},
      {"FloatToText -0.001 2", [] { return Float(-0.001f, 2); }, "-0.00"},
      {"FloatToText 12 0", [] { return Float(12.0f, 0); }, "12."},
      {"FloatToText 0.0004 3", [] { return Float(0.0004f, 3); }, "0.000"},
      {"TextToInt no skip", [] { return Number(TextToInt(" -12", 0)); }, "0"},
      {"TextToInt skip", [] { return Number(TextToInt(" -12", -1)); }, "-12"},
      {"TextToInt skip after sign", [] { return Number(TextToInt("- 7x", -1)); }, "-7"},
      {"JoinCommonPrefix", [] {
         char out[kTextBufferSize];
         // The shared start "Out " is written once, then the two differing ends are joined by a
         // plus.
         JoinCommonPrefix("Out 1", "Out 2", out);
         return std::string(out);
       }, "Out 1+2"},
      {"JoinCommonPrefix equal", [] {
         char out[kTextBufferSize];
         // Equal names leave nothing to add after the plus, but the plus itself stays.
         JoinCommonPrefix("Bass", "Bass", out);
         return std::string(out);
       }, "Bass+"},
      {"IntToText16 field", [] {
         char out[kTextBufferSize];
         // Right-aligned in 6 characters, just enough for -32768.
         IntToText16(-5, out);
         return std::string(out);
       }, "    -5"},
      {"IntToText field", [] {
         char out[kTextBufferSize];
         // Right-aligned in 11 characters, the length of -2147483648, so 1234 gets seven blanks in
         // front.
         IntToText(1234, out);
         return std::string(out);
       }, "       1234"},
  };
  // EXPECT_EQ does not stop the loop, so one run reports each row that differs.
  for (const Example& example : examples) EXPECT_EQ(example.run(), example.expected) << example.call;
}

}  // namespace
}  // namespace velto
