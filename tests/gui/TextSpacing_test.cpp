// Figures keep the digits' advance for the blank, ".", "+" and "-"; running
// text gives them their natural width; measuring, hit-testing, shortening
// and drawing agree on where every character stands.
#include "gui/fonts/TextSpacing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/fonts/FontDrawing.h"
#include "gui/FontTestSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/regions/Rect.h"

namespace velto {
namespace {

using test::FontFileBytes;
using test::ReadFontBytes;

struct Spaced {
  const char* text;
  std::int32_t width;  // in FigureRuleFont: figures and blanks 6, letters 4; running blank 4, "." 3, signs 5
};

const Spaced kTexts[] = {
    {"   1.1.000", 60},       // a position: padding, dots and digits on one advance
    {"  1. 2.000", 60},       // a position of a long bar: the dot before a padded beat too
    {"0: 1: 5: 3", 54},       // a time: blanks between figures
    {"-12", 18},              {"12.5", 24}, {"12 %", 22},
    {"  Name", 28},           // padding at the start stays padding
    {"MyFirstSong.Vlt", 59},  // a dot inside a name
    {"My Song", 28},          {"Track 1", 30}, {"12 ms", 24},
    {"Re-record", 37},        {"Shft+F1", 31},
    {"Song1.  ", 33},         // an edited name: the blanks behind it are its end
    {"Wait...", 25},          {"...123", 27},
    {"Velto 0.1", 39},        // a number in a sentence: its dot too
    {"V2.5", 19},
    {"", 0},
};

class TextSpacing : public test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    SetFont(kSmallFont, ReadFontBytes(FontFileBytes(test::FigureRuleFont())));
  }
  void TearDown() override {
    FreeFonts();
    GuiTest::TearDown();
  }

  static std::string Cut(const char* text, std::int32_t width, FourCC mode) {
    return test::CutSmallText(text, width, mode);
  }
};

TEST_F(TextSpacing, TheFontGetsNarrowCellsForRunningText) {
  const BitmapFont& font = *FontData(kSmallFont);
  EXPECT_EQ(font.runningWidths[' '], 4);  // half a digit and a column
  EXPECT_EQ(font.runningWidths['.'], 3);  // its ink and one column before it
  EXPECT_EQ(font.runningOffsets['.'], font.xOffsets['.'] + 1);
  EXPECT_EQ(font.runningWidths['-'], 5);
  EXPECT_EQ(font.runningOffsets['-'], font.xOffsets['-']);
  EXPECT_EQ(font.runningWidths['0'], 6);
  EXPECT_EQ(CharWidth(kSmallFont, ' '), 6);  // numbers are sized by the file's widths
}

TEST_F(TextSpacing, FontsWithoutTheSharedAdvanceKeepTheirCells) {
  // A blank with ink, a "." of its own width and a font without digits.
  for (const test::FontSpec& spec : {test::UniformFont(32, 128, 3, 5), test::UniformFont(32, 128, 3, 5, {{'.', 2}}),
                                     test::ThreeGlyphFont()}) {
    const FontHandle font = ReadFontBytes(FontFileBytes(spec));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->runningWidths, font->widths);
    EXPECT_EQ(font->runningOffsets, font->xOffsets);
  }
}

TEST_F(TextSpacing, FiguresKeepTheDigitsAdvanceAndRunningTextItsOwn) {
  for (const Spaced& t : kTexts) EXPECT_EQ(TextWidth(t.text, kSmallFont), t.width) << '"' << t.text << '"';
}

TEST_F(TextSpacing, PrefixesAndHitsFollowTheWholeText) {
  for (const Spaced& t : kTexts) {
    const auto length = static_cast<std::int32_t>(std::strlen(t.text));
    EXPECT_EQ(TextWidthOfChars(t.text, length, kSmallFont), t.width) << t.text;
    for (std::int32_t i = 0; i < length; ++i) {
      const std::int32_t left = TextWidthOfChars(t.text, i, kSmallFont);
      const std::int32_t right = TextWidthOfChars(t.text, i + 1, kSmallFont);
      ASSERT_GT(right, left) << t.text << " at " << i;
      EXPECT_EQ(CharIndexAtWidth(t.text, kSmallFont, left), i) << t.text << " at " << i;
      EXPECT_EQ(CharIndexAtWidth(t.text, kSmallFont, right - 1), i) << t.text << " at " << i;
    }
    EXPECT_EQ(CharIndexAtWidth(t.text, kSmallFont, t.width), -1) << t.text;
  }
}

TEST_F(TextSpacing, EachGlyphIsDrawnInsideItsMeasuredCell) {
  for (const Spaced& t : kTexts) {
    const auto canvas = test::MakeCanvas(PixelType::Rgb32, 3, 80, kWhite);
    canvas->pen.fore = kBlack;
    canvas->pen.back = kWhite;
    canvas->pen.literalText = 1;
    canvas->pen.font = kSmallFont;
    DrawText(*canvas, 0, 0, t.text);
    auto inked = [&](std::int32_t x) { return canvas->ColourAt(1, x) == kBlack; };
    const auto length = static_cast<std::int32_t>(std::strlen(t.text));
    for (std::int32_t i = 0; i < length; ++i) {
      const std::int32_t left = TextWidthOfChars(t.text, i, kSmallFont);
      const std::int32_t right = TextWidthOfChars(t.text, i + 1, kSmallFont);
      std::int32_t ink = 0;
      for (std::int32_t x = left; x < right; ++x) ink += inked(x) ? 1 : 0;
      const char c = t.text[i];
      const std::int32_t expected = c == ' ' ? 0 : c == '.' ? 2 : 4;  // every glyph's own ink
      EXPECT_EQ(ink, expected) << '"' << t.text << "\" character " << i;
    }
    for (std::int32_t x = t.width; x < 80; ++x) EXPECT_FALSE(inked(x)) << t.text << " at " << x;
  }
}

TEST_F(TextSpacing, ShortenedTextsFitTheirWidth) {
  const std::int32_t dots = TextWidth("...", kSmallFont);
  EXPECT_EQ(dots, 9);
  // Cutting in the middle may leave one character of 6 on one side.
  const std::int32_t narrowest = dots + 6;
  for (const char* text : {"MyFirstSong.Vlt", "Take 12 3 4", "12 345 678", "ab 1.5 cd", "1 2 3 4 5 6"}) {
    for (const FourCC mode : {kAlignLeft, kAlignCentre}) {
      for (std::int32_t width = narrowest; width < TextWidth(text, kSmallFont); ++width) {
        const std::string cut = Cut(text, width, mode);
        EXPECT_LE(TextWidth(cut.c_str(), kSmallFont), width) << text << " to " << width << ": " << cut;
        EXPECT_NE(cut.find("..."), std::string::npos) << text << " to " << width;
      }
    }
  }
  EXPECT_EQ(Cut("MyFirstSong.Vlt", 40, kAlignLeft), "MyFirst...");  // 28 + 9
}

}  // namespace
}  // namespace velto
