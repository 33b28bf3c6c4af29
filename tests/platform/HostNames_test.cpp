/*
 * Checks the conversions between Windows-1252 text and UTF-8 in both directions, first over whole
 * ranges of bytes, then on chosen characters and malformed input, and last on whole paths.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/system/HostNames.h"

namespace velto::platform {
namespace {

TEST(HostNames, EveryWindows1252ByteSurvivesTheRoundTrip) {
  std::string all;
  // Starts at 1, so 255 bytes go through, those without a Windows-1252 character included; no two
  // may share a UTF-8 form, or the way back would differ.
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  const std::string utf8 = Cp1252ToUtf8(all);
  EXPECT_EQ(Utf8ToCp1252(utf8), all);
}

TEST(HostNames, ConversionsOfSomeCharacters) {
  struct Case {
    const char* cp1252;
    const char* utf8;
  };
  const Case cases[] = {
      {"Caf\xE9", "Caf\xC3\xA9"},
      {"\x80", "\xE2\x82\xAC"},          // euro sign
      {"\x93q\x94", "\xE2\x80\x9Cq\xE2\x80\x9D"},
      {"\x81", "\xC2\x81"},              // undefined byte: its C1 control
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252);
  }
}

TEST(HostNames, WhatWindows1252LacksBecomesTheReplacement) {
  EXPECT_EQ(Utf8ToCp1252("\xE6\x97\xA5 x"), "? x");           // a CJK character
  EXPECT_EQ(Utf8ToCp1252("\xF0\x9F\x8E\xB5"), "?");          // an emoji
  EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");                     // cut sequence
  EXPECT_EQ(Utf8ToCp1252("\xC0\xAF"), "??");                  // overlong '/'
  // A well-formed character gives one replacement, whatever its length, but here each of the three
  // rejected bytes gives its own.
  EXPECT_EQ(Utf8ToCp1252("\xED\xA0\x80", '_'), "___");        // surrogate
}

TEST(HostNames, PathNotations) {
  EXPECT_EQ(HostPathFromProgram("\\home\\u\\Caf\xE9.Vlt"), "/home/u/Caf\xC3\xA9.Vlt");
  EXPECT_EQ(ProgramPathFromHost("/home/u/Caf\xC3\xA9.Vlt"), "\\home\\u\\Caf\xE9.Vlt");
}

}  // namespace
}  // namespace velto::platform
