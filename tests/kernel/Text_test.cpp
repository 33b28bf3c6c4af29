/*
 * Exercises the text routines on fixed-size character buffers, from in-place edits and bounded
 * copies to searching, wildcards, tokens and generated names. The first two tests work on a
 * GuardedText, whose trailing bytes reveal a write past the end. The later ones use ordinary
 * buffers or literals and compare exact results. The tests share no buffer; the one global they
 * change, PlatformKeepsCase, is put back to 0 by the test that sets it.
 */
#include "kernel/text/Text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace velto {
namespace {

// A text buffer with guard bytes behind it, filled without any terminator.
struct GuardedText {
  char text[kTextBufferSize];
  char guard[16];
  GuardedText() {
    std::memset(text, 'x', sizeof text);
    std::memset(guard, 'G', sizeof guard);
  }
  // Both strings are built with an explicit length, so the comparison covers all 16 guard bytes
  // and needs no terminator.
  bool GuardIntact() const { return std::string(guard, sizeof guard) == std::string(sizeof guard, 'G'); }
};

TEST(Text, InPlaceFunctionsStayInsideAnUnterminatedBuffer) {
  using Edit = void (*)(char*);
  // Lambdas without captures convert to plain function pointers, so routines with extra arguments
  // can share one array with those that take only the text. Widths such as 1000 and 300 are
  // deliberately larger than the 255 characters a text may hold.
  const Edit edits[] = {
      TrimBlanks, StrUpper, StrLower, CapitalizeWords,
      [](char* t) { StripLeading(t, 'x'); }, [](char* t) { StripTrailing(t, 'y'); },
      [](char* t) { RemoveChar(t, 'q'); }, [](char* t) { ReplaceChar(t, 'x', 'y'); },
      [](char* t) { ReplaceLeading(t, 'x', '0'); }, [](char* t) { PadWithBlanks(t, 1000); },
      [](char* t) { AlignRight(t, 300); }, [](char* t) { ShortenText(t, 10); },
      [](char* t) { CleanFileName(t, nullptr, 999); }, [](char* t) { TextToPascal(t, nullptr); },
      [](char* t) { StrAppend("more", t); },
  };
  for (Edit edit : edits) {
    // A fresh buffer for each edit, since a terminator written by one routine would make the next
    // one's input well formed.
    GuardedText buffer;
    edit(buffer.text);
    EXPECT_TRUE(buffer.GuardIntact());
  }
}

TEST(Text, WritersCutAt255Characters) {
  const std::string longText(400, 'a');
  GuardedText buffer;
  // The source has 400 characters and the limit is 1000, so the cut at 255 can only come from the
  // routine itself.
  StrCopy(longText.c_str(), buffer.text, 1000);
  EXPECT_EQ(std::strlen(buffer.text), 255u);
  RepeatChar(buffer.text, 999, '-');
  EXPECT_EQ(std::strlen(buffer.text), 255u);
  // Two identical inputs make the common prefix all 400 characters long, which again has to be
  // cut.
  JoinCommonPrefix(longText.c_str(), longText.c_str(), buffer.text);
  EXPECT_EQ(std::strlen(buffer.text), 255u);
  const char* cursor = longText.c_str();
  EXPECT_EQ(NextToken(&cursor, buffer.text, ','), 255);
  // The text has no comma, so the token runs to the end. The cursor must pass the 145 characters
  // that did not fit, or they would come back as a second token.
  EXPECT_EQ(*cursor, 0);
  RandomName(buffer.text, 3);
  EXPECT_LE(std::strlen(buffer.text), 3u);
  EXPECT_TRUE(buffer.GuardIntact());
}

TEST(Text, PadAndAlign) {
  char text[kTextBufferSize] = "abc";
  PadWithBlanks(text, 5);
  EXPECT_STREQ(text, "abc  ");
  PadWithBlanks(text, 2);
  EXPECT_STREQ(text, "ab");
  std::strcpy(text, "12  ");
  // The trailing blanks go first, then three are put in front: "12  " becomes "   12".
  AlignRight(text, 5);
  EXPECT_STREQ(text, "   12");
  std::strcpy(text, "123456");
  // Text wider than the field loses characters on the left, whereas padding above cuts on the
  // right.
  AlignRight(text, 3);
  EXPECT_STREQ(text, "456");
  ReplaceLeading(text, '4', '0');
  EXPECT_STREQ(text, "056");
}

TEST(Text, Search) {
  EXPECT_EQ(FindChar("abc", 'c'), 2);
  EXPECT_EQ(FindChar("abc", 'z'), -1);
  // A last argument of 0 ignores case and -1 compares exactly.
  EXPECT_EQ(FindText("Grand Piano", "PIANO", 0), 6);
  EXPECT_EQ(FindText("Grand Piano", "PIANO", -1), -1);
  // Overlapping starts are not skipped.
  EXPECT_EQ(FindText("aaab", "aab", -1), 1);
  const char range[] = "xyzabc";
  EXPECT_EQ(FindTextInRange(range, range + 6, "abc", -1), range + 3);  // match ending at the end
  EXPECT_EQ(FindTextInRange(range, range + 5, "abc", -1), nullptr);
  // An empty search text is found at the end of the range, not at its start.
  EXPECT_EQ(FindTextInRange(range, range + 5, "", -1), range + 5);
  EXPECT_EQ(CountChar("a,b,,c", ','), 3);
}

TEST(Text, Wildcards) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // '?' takes exactly one character and '*' takes none or more, so "a*c*" matches "abc" with
  // nothing left for the last star. An empty pattern matches only an empty name.
  const Case cases[] = {
      {"Song1.Vlt", "Song?.Vlt", true}, {"Song12.Vlt", "Song?.Vlt", false}, {"", "*", true},
      {"", "?", false},                 {"abc", "a*c*", true},              {"abc", "*b", false},
      {"aXbXc", "a*b*c", true},         {"abc", "", false},                 {"", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchWildcard(c.name, c.pattern, -1) != 0, c.matches) << c.name << " " << c.pattern;
  // A pathological pattern answers quickly.
  const std::string name(255, 'a');
  // The name holds no 'b', so the match must fail. A matcher that retried each star for each
  // failure would go through a huge number of placements first.
  const std::string pattern = "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b";
  EXPECT_EQ(MatchWildcard(name.c_str(), pattern.c_str(), -1), 0);
}

TEST(Text, CompareAndPrefix) {
  EXPECT_TRUE(StrEqual("Piano", "PIANO", 0));
  EXPECT_FALSE(StrEqual("Piano", "PIANO", -1));
  EXPECT_TRUE(StrBeginsWith("Texture3", "TEXTURE", 0));
  EXPECT_FALSE(StrBeginsWith("Tex", "Texture", 0));
  EXPECT_TRUE(StrBeginsWith("anything", "", -1));
  EXPECT_EQ(StrCompare("b", "a", -1, -1), 1);
}

TEST(Text, TablesTokensAndPascal) {
  char rows[3 * 4];
  EXPECT_EQ(TextTable(rows, 4, {"one", "three", "x"}), 3);
  EXPECT_STREQ(rows, "one");
  // Each row is four bytes with its terminator, so "three" keeps three letters.
  EXPECT_STREQ(rows + 4, "thr");
  EXPECT_STREQ(rows + 8, "x");

  const char* cursor = "Key=Value";
  char token[kTextBufferSize];
  EXPECT_EQ(NextToken(&cursor, token, '='), 3);
  EXPECT_STREQ(token, "Key");
  // The cursor stops on the separator, which the caller has to step over before asking for the
  // next token.
  EXPECT_EQ(*cursor, '=');

  char text[kTextBufferSize] = "Bass";
  TextToPascal(text, nullptr);
  // The length byte takes the first place and the letters move up by one, within the same buffer.
  EXPECT_EQ(text[0], 4);
  EXPECT_EQ(std::memcmp(text + 1, "Bass", 4), 0);
  PascalToText(text, nullptr);
  EXPECT_STREQ(text, "Bass");
}

TEST(Text, CleanFileNameDropsUnsafeCharacters) {
  char out[kTextBufferSize];
  CleanFileName("  a/b\\c\x01|d\xE9  ", out, 255);
  // Outer blanks, both slashes, the control character, the bar and the byte above ASCII are gone,
  // and the first letter is raised.
  EXPECT_STREQ(out, "Abcd");
  PlatformKeepsCase = -1;
  CleanFileName("my song", out, 255);
  PlatformKeepsCase = 0;
  EXPECT_STREQ(out, "my song");
}

TEST(Text, RandomNamesArePronounceableAndCapitalised) {
  for (int i = 0; i < 50; ++i) {
    char name[kTextBufferSize];
    RandomName(name, 15);
    const std::size_t length = std::strlen(name);
    EXPECT_GE(length, 4u);
    EXPECT_LE(length, 15u);
    EXPECT_TRUE(name[0] >= 'A' && name[0] <= 'Z') << name;
  }
}

}  // namespace
}  // namespace velto
