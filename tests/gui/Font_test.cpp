// The font file reader, loading the skin's three fonts, and the metrics.
#include "gui/fonts/Font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gui/FontTestSupport.h"
#include "gui/SkinFolderTestSupport.h"
#include "gui/regions/Rect.h"

namespace velto {
namespace {

using test::FontSpec;
using test::FontFileBytes;
using test::ReadFontBytes;
using test::UniformFont;

// Checks that a font built in memory comes back unchanged from the reader, that damaged files and
// glyphs outside the image are refused, and that widths, cuts and font choices follow the stored
// metrics. Reader tests send a FontSpec through FontFileBytes and ReadFontBytes and inspect the
// handle. The loading and metric tests work on the global slots behind SetFont, LoadFonts and
// FontData, so their fixtures end with FreeFonts to keep one test's fonts out of the next.
TEST(FontReader, ReadsEveryField) {
  const FontHandle font = ReadFontBytes(FontFileBytes(test::ThreeGlyphFont()));
  ASSERT_TRUE(font);
  EXPECT_EQ(font->first, 'A');
  EXPECT_EQ(font->end, 'D');
  EXPECT_EQ(font->height, 2);
  EXPECT_EQ(font->rowBytes, 5);
  EXPECT_EQ(font->xOffsets['C'], 3);
  EXPECT_EQ(font->widths['B'], 1);
  // The end code is exclusive: 'D' is the first code past the font and '@' the last before it, and
  // both must read as width 0.
  EXPECT_EQ(font->widths['D'], 0);
  EXPECT_EQ(font->widths['@'], 0);
  EXPECT_EQ(font->averageWidth, 1);
  EXPECT_EQ(font->maximumWidth, 2);
  EXPECT_EQ(font->image, test::ThreeGlyphFont().image);
}

TEST(FontReader, NegativeFirstCodeStartsAtZeroAndEndStopsAt256) {
  FontSpec spec = UniformFont(0, 256, 1, 1);
  // The header now claims codes -5 to 299 while the file still holds 256 records. The first record
  // must land on code 0; skipping five records for the negative codes would shift each offset and
  // misplace the data tag.
  spec.first = -5;
  spec.end = 300;
  const FontHandle font = ReadFontBytes(FontFileBytes(spec));
  ASSERT_TRUE(font);
  EXPECT_EQ(font->first, 0);
  EXPECT_EQ(font->end, 256);
  EXPECT_EQ(font->widths[0], 1);
  EXPECT_EQ(font->widths[255], 1);
  EXPECT_EQ(font->xOffsets[255], 255);
}

TEST(FontReader, RefusesBadFiles) {
  struct Case {
    const char* name;
    // Receives the spec and the bytes already built from it: a case either patches the bytes or
    // changes the spec and builds them again.
    void (*spoil)(FontSpec&, std::vector<std::uint8_t>&);
  };
  const Case cases[] = {
      {"wrong magic", [](FontSpec&, std::vector<std::uint8_t>& b) { b[3] = '?'; }},
      {"wrong kind", [](FontSpec&, std::vector<std::uint8_t>& b) { b[4] = 'P'; }},
      {"no data tag", [](FontSpec& s, std::vector<std::uint8_t>& b) {
         s.dataTag = "DATA";
         b = FontFileBytes(s);
       }},
      {"glyph beyond the image row", [](FontSpec& s, std::vector<std::uint8_t>& b) {
         // 'C' now covers columns 4 and 5, but a row of 5 bytes ends at column 4.
         s.characters[2] = {4, 2};
         b = FontFileBytes(s);
       }},
      {"width above 127", [](FontSpec& s, std::vector<std::uint8_t>& b) {
         // With rows of 200 bytes and an image of 2 * 200 = 400, the 128 columns of 'A' fit, so
         // the width itself is what must be refused.
         s.rowBytes = 200;
         s.characters[0] = {0, 128};
         s.image.assign(400, 0);
         b = FontFileBytes(s);
       }},
      {"negative height", [](FontSpec& s, std::vector<std::uint8_t>& b) {
         s.height = -2;
         b = FontFileBytes(s);
       }},
      {"image larger than the file", [](FontSpec& s, std::vector<std::uint8_t>& b) {
         s.height = 32000;
         s.rowBytes = 32000;
         b = FontFileBytes(s);
       }},
      {"image one byte short", [](FontSpec&, std::vector<std::uint8_t>& b) { b.pop_back(); }},
  };
  for (const Case& c : cases) {
    FontSpec spec = test::ThreeGlyphFont();
    std::vector<std::uint8_t> bytes = FontFileBytes(spec);
    c.spoil(spec, bytes);
    EXPECT_FALSE(ReadFontBytes(bytes)) << c.name;
  }
}

TEST(FontReader, EveryTruncationIsRefused) {
  const std::vector<std::uint8_t> whole = FontFileBytes(test::ThreeGlyphFont());
  // Tries lengths 0 to 42 of the 43-byte file; the full length is left out because it is valid.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    EXPECT_FALSE(ReadFontBytes({whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)}))
        << n;
  }
}

TEST(FontReader, SetFontRefusesGlyphsOutsideTheImage) {
  FontHandle font = ReadFontBytes(FontFileBytes(test::ThreeGlyphFont()));
  font->xOffsets['C'] = 4;
  // Emptied first, so that the null below cannot be confused with a font left in the slot earlier.
  SetFont(kSmallFont, nullptr);
  SetFont(kSmallFont, std::move(font));
  EXPECT_EQ(FontData(kSmallFont), nullptr);
}

// The three skin fonts from a temporary program folder.
class FontLoading : public ::testing::Test {
 protected:
  void SetUp() override { FreeFonts(); }
  void TearDown() override { FreeFonts(); }
  void Write(const char* name, const FontSpec& spec) { skin_.Write(name, FontFileBytes(spec)); }

  test::SkinFolder skin_;
};

TEST_F(FontLoading, LoadsThreeFontsAndRecordsTheirMetrics) {
  Write("SmallFont.Vft", UniformFont(32, 128, 10, 5));
  Write("MediumFont.Vft", UniformFont(32, 128, 12, 6));
  FontSpec large = UniformFont(32, 128, 16, 7);
  large.averageWidth = 0x107;  // only the low byte is kept
  Write("LargeFont.Vft", large);
  ASSERT_EQ(LoadFonts(), Outcome::Done);
  EXPECT_EQ(SmallFontHeight, 10);
  EXPECT_EQ(MediumFontHeight, 12);
  EXPECT_EQ(LargeFontHeight, 16);
  EXPECT_EQ(SmallFontAverageWidth, 5);
  EXPECT_EQ(MediumFontAverageWidth, 6);
  EXPECT_EQ(LargeFontAverageWidth, 7);
  EXPECT_EQ(FontHeight(kMediumFont), 12);
}

TEST_F(FontLoading, StopsAtTheFirstMissingFontAndKeepsThoseRead) {
  Write("SmallFont.Vft", UniformFont(32, 128, 10, 5));
  // The large font exists on disk, so its empty slot shows that loading stopped at the medium one
  // instead of skipping it.
  Write("LargeFont.Vft", UniformFont(32, 128, 16, 7));
  EXPECT_EQ(LoadFonts(), Outcome::Failed);
  EXPECT_NE(FontData(kSmallFont), nullptr);
  EXPECT_EQ(FontData(kMediumFont), nullptr);
  EXPECT_EQ(FontData(kLargeFont), nullptr);
}

// Metrics over a font whose characters are all 5 wide and '.' 2 wide,
// heights 10, 12 and 16.
class FontMetrics : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFont(kSmallFont, ReadFontBytes(FontFileBytes(UniformFont(32, 128, 10, 5, {{'.', 2}}))));
    FontSpec medium = UniformFont(32, 128, 12, 6, {{'0', 4}});
    // Maximum 9 and average 3 match no glyph of this font (4 or 6 wide), so a result reveals
    // whether it came from a header field or from a glyph.
    medium.maximumWidth = 9;
    medium.averageWidth = 3;
    SetFont(kMediumFont, ReadFontBytes(FontFileBytes(medium)));
    SetFont(kLargeFont, ReadFontBytes(FontFileBytes(UniformFont(32, 128, 16, 7))));
  }
  void TearDown() override { FreeFonts(); }

  static std::string Cut(const char* text, std::int32_t width, FourCC mode) {
    return test::CutSmallText(text, width, mode);
  }
};

TEST_F(FontMetrics, Widths) {
  EXPECT_EQ(TextWidth("", kSmallFont), 0);
  EXPECT_EQ(TextWidth("ab.", kSmallFont), 12);
  EXPECT_EQ(TextWidth("a\xC8" "b", kSmallFont), 10);  // 200 lies outside the font
  EXPECT_EQ(TextWidthOfChars("abc", 2, kSmallFont), 10);
  // A count beyond the text stops at its end: 3 * 5 = 15.
  EXPECT_EQ(TextWidthOfChars("abc", 9, kSmallFont), 15);
  EXPECT_EQ(CharWidth(kSmallFont, '.'), 2);
  EXPECT_EQ(CharWidth(kSmallFont, 200), 0);
  EXPECT_EQ(MaxCharWidth(kMediumFont), 9);
  EXPECT_EQ(TextWidth("abc", 3), 0);  // no such font
}

TEST_F(FontMetrics, CharIndexAtWidth) {
  // Each character covers 5 columns, so 4 is still in the first and 5 starts the second. Column 15
  // is just past the text and gives -1, as a negative width does.
  EXPECT_EQ(CharIndexAtWidth("abc", kSmallFont, 4), 0);
  EXPECT_EQ(CharIndexAtWidth("abc", kSmallFont, 5), 1);
  EXPECT_EQ(CharIndexAtWidth("abc", kSmallFont, 15), -1);
  EXPECT_EQ(CharIndexAtWidth("abc", kSmallFont, -1), -1);
}

TEST_F(FontMetrics, CutTextToWidth) {
  // Three dots take 6, which leaves 14 of 20: two letters make 16, a third would make 21.
  EXPECT_EQ(Cut("abcdef", 20, kAlignLeft), "ab...");
  EXPECT_EQ(Cut("abcdef", 30, kAlignLeft), "abcdef");
  // Keeps equally many letters at both ends: "a...h" is 16 wide, and two at each end would need
  // 26.
  EXPECT_EQ(Cut("abcdefgh", 25, kAlignCentre), "a...h");
  EXPECT_EQ(Cut("abcdef", 20, MakeCode("RGHT")), "abcdef");
  // The dots stay even where they are wider than the space given.
  EXPECT_EQ(Cut("abcdef", 0, kAlignLeft), "...");
}

TEST_F(FontMetrics, CutTextStaysWithin255Characters) {
  // With '.' 1 wide, removing one character of 5 makes room for three dots.
  SetFont(kSmallFont, ReadFontBytes(FontFileBytes(UniformFont(32, 128, 10, 5, {{'.', 1}}))));
  const std::string text(255, 'a');
  // Dropping one letter gives 254 * 5 + 3 = 1273, exactly the width allowed, but 254 + 3 = 257
  // characters. The length limit must therefore shorten the text further than the width does.
  EXPECT_EQ(Cut(text.c_str(), 255 * 5 - 2, kAlignLeft).size(), 255u);
  EXPECT_LE(Cut(text.c_str(), 255 * 5 - 4, kAlignCentre).size(), 255u);
}

TEST_F(FontMetrics, TypicalAndCellWidths) {
  // '0' multiplies by the width of that digit (4), 'M' by the maximum (9) and 'a' by the average
  // (3); an unknown letter gives 1.
  EXPECT_EQ(TypicalTextWidth(kMediumFont, '0', 3), 12);
  EXPECT_EQ(TypicalTextWidth(kMediumFont, 'M', 3), 27);
  EXPECT_EQ(TypicalTextWidth(kMediumFont, 'a', 3), 9);
  EXPECT_EQ(TypicalTextWidth(kMediumFont, 'x', 3), 1);
  EXPECT_EQ(MediumDigitsWidth(10), 40);
  EXPECT_EQ(MediumLettersWidth(20), 60);
  EXPECT_EQ(LargeCharsWidth('M', 2), 14);
  // 48 is 16 per character, equal to the font's height, although its glyphs are 7 wide.
  EXPECT_EQ(CellTextWidth(kLargeFont, 'a', 3), 48);
  EXPECT_EQ(CellTextWidth(kLargeFont, 'q', 3), 1);
}

TEST_F(FontMetrics, FontForHeight) {
  // Picks the tallest font that fits the height; below the smallest, 10, the caller's fallback is
  // returned.
  EXPECT_EQ(FontForHeight(9, -7), -7);
  EXPECT_EQ(FontForHeight(10, -7), kSmallFont);
  EXPECT_EQ(FontForHeight(13, -7), kMediumFont);
  EXPECT_EQ(FontForHeight(16, -7), kLargeFont);
}

}  // namespace
}  // namespace velto
