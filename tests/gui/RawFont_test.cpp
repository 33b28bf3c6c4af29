/*
 * Checks how a raw font bitmap, in which a red dot marks the start of each character, is turned
 * into a font. RawFont draws such bitmaps from a list of glyph widths; the tests pass them to
 * MakeFontFromRaw directly, or save them and run ConvertRawFontFile on the file. The expected
 * advances, offsets and pixels follow from the widths, so a change to the drawn layout changes the
 * expected numbers too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DefaultSkinTestSupport.h"
#include "gui/skin/BmpFile.h"
#include "gui/fonts/Font.h"
#include "gui/developer/RawFont.h"
#include "kernel/files/FileObject.h"

namespace velto {
namespace {

constexpr ColourWord kInk = MakeColour(0, 0, 0);

// A raw font bitmap 6 rows high: the blank's cell, then one cell per width
// (its marker, one white column, the glyph's columns, two white columns).
std::unique_ptr<Canvas> RawFont(const std::vector<std::int32_t>& widths) {
  // The two columns to start with are the blank's cell, which has no marker. Widths 3 and 3 give 2
  // + 6 + 6 = 14 columns, with markers in columns 2 and 8.
  std::int32_t total = 2;
  for (const std::int32_t w : widths) total += w + 3;
  auto raw = test::MakeCanvas(PixelType::Rgb32, 6, total, kWhite);
  std::int32_t x = 2;
  for (const std::int32_t w : widths) {
    raw->SetPixel(0, x, MakeColour(230, 40, 40));
    // The ink lies below the marker row and starts one column right of the marker. With the marker
    // in column 2 and width 3 it fills columns 3 to 5, and columns 6 and 7 stay white before the
    // next marker.
    raw->FillRect(2, x + 1, 3, w, kInk);
    x += w + 3;
  }
  return raw;
}

std::vector<std::int32_t> Widths(std::int32_t count, std::int32_t width) { return std::vector<std::int32_t>(count, width); }

// The answer is -1 when some pixel differs from the colour and 0 when none does. The first
// rectangle ends just before the ink in column 3, the second takes it in, and an empty rectangle
// has no pixel that could differ.
TEST(RawFont, RectHasOtherColourLooksAtEveryPixelInside) {
  auto canvas = test::MakeCanvas(PixelType::Rgb32, 4, 4, kWhite);
  canvas->SetPixel(2, 3, kInk);
  EXPECT_EQ(RectHasOtherColour(*canvas, Rect{0, 0, 4, 3}, kWhite), 0);
  EXPECT_EQ(RectHasOtherColour(*canvas, Rect{0, 0, 4, 4}, kWhite), -1);
  EXPECT_EQ(RectHasOtherColour(*canvas, Rect{2, 3, 1, 1}, kInk), 0);
  EXPECT_EQ(RectHasOtherColour(*canvas, Rect{0, 0, 0, 0}, kInk), 0);
  EXPECT_EQ(RectHasOtherColour(*canvas, Rect{-5, -5, 20, 20}, kWhite), -1) << "held to the canvas";
}

// The blank has no marker, so 95 markers give 96 characters with the codes 32 to 127. The result's
// tables are indexed by code - 32.
TEST(RawFont, NinetyFiveMarkersMakeTheCharactersUpTo127) {
  RawFontResult font;
  ASSERT_EQ(MakeFontFromRaw(*RawFont(Widths(95, 3)), font), RawFontOutcome::Made);
  EXPECT_EQ(font.count, 96);
  EXPECT_EQ(font.height, 5);
  EXPECT_EQ(font.advances['A' - 32], 4) << "a letter 3 wide gets the advance 4";
  EXPECT_EQ(font.advances[0], 4) << "the blank takes the digits' advance";
  std::int32_t sum = 0;
  for (std::int32_t i = 0; i < font.count; ++i) sum += font.advances[i];
  EXPECT_EQ(font.width, sum);
  EXPECT_EQ(font.averageWidth, sum / 96);
  // The letter's glyph stands one column into its cell.
  const Canvas& image = *font.image->canvas;
  const std::int32_t a = font.offsets['A' - 32];
  EXPECT_EQ(image.GetCanvasPixel(2, a), kWhite);
  EXPECT_EQ(image.GetCanvasPixel(2, a + 1), kInk);
  EXPECT_EQ(image.GetCanvasPixel(2, a + 3), kInk);
}

TEST(RawFont, DigitsShareTheWidestAdvanceAndAreCentred) {
  std::vector<std::int32_t> widths = Widths(95, 3);
  // The list of widths has no entry for the blank, so it starts at code 33 and is indexed by code
  // - 33.
  widths['0' - 33] = 5;
  widths['1' - 33] = 6;
  widths['2' - 33] = 7;
  RawFontResult font;
  ASSERT_EQ(MakeFontFromRaw(*RawFont(widths), font), RawFontOutcome::Made);
  // The widest digit is 7 columns, so the shared advance is 7 + 1 = 8. The blank, the signs and
  // the point take it too, although their own glyphs are 3 wide or empty.
  for (const char c : std::string(" +-.0123456789")) EXPECT_EQ(font.advances[c - 32], 8) << c;
  EXPECT_EQ(font.maximumWidth, 8);
  const Canvas& image = *font.image->canvas;
  // Half the spare columns, rounded down, go before the digit: (8 - 5) / 2 = 1 puts the ink in
  // columns 1 to 5, and (8 - 7) / 2 = 0 starts it at once.
  const std::int32_t zero = font.offsets['0' - 32];  // 5 wide in 8: one column before
  EXPECT_EQ(image.GetCanvasPixel(2, zero), kWhite);
  EXPECT_EQ(image.GetCanvasPixel(2, zero + 1), kInk);
  EXPECT_EQ(image.GetCanvasPixel(2, zero + 6), kWhite);
  const std::int32_t two = font.offsets['2' - 32];  // 7 wide in 8: none before
  EXPECT_EQ(image.GetCanvasPixel(2, two), kInk);
}

class RawFontFiles : public test::DefaultSkinTest {};

// Success is -1 here and failure 0, so result starts at the opposite value in both file tests. The
// font read back is indexed by the character code itself, and its end, 128, is one past the last
// character.
TEST_F(RawFontFiles, TheConverterWritesAFontTheReaderTakes) {
  ASSERT_EQ(SaveBitmapFile(*RawFont(Widths(95, 3)), 0, 0, -1, -1, "@AF\\Raw.Bmp"), Outcome::Done);
  std::int32_t result = 0;
  const auto shown = test::BoxesShownBy([&] { result = ConvertRawFontFile("@AF\\Raw.Bmp", "@AF\\Made.Vft"); });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(shown.count, 2);
  EXPECT_EQ(shown.last, "Font succesfully saved :-))");
  FileObject file;
  file.SetName("@AF\\Made.Vft");
  const FontHandle font = ReadFontFile(file);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->first, 32);
  EXPECT_EQ(font->end, 128);
  EXPECT_EQ(font->height, 5);
  EXPECT_EQ(font->widths['A'], 4);
}

// The number in the message counts the blank as well: 230 markers + 1 = 231.
TEST_F(RawFontFiles, TooManyMarkersWriteNothing) {
  ASSERT_EQ(SaveBitmapFile(*RawFont(Widths(230, 1)), 0, 0, -1, -1, "@AF\\Raw.Bmp"), Outcome::Done);
  std::int32_t result = -1;
  const auto shown = test::BoxesShownBy([&] { result = ConvertRawFontFile("@AF\\Raw.Bmp", "@AF\\Made.Vft"); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(shown.count, 1);
  EXPECT_EQ(shown.last, "Too many chars(231)<=>too many red dots !");
  // Both spellings are looked for, since they name different files where the file system tells
  // upper from lower case.
  EXPECT_FALSE(std::filesystem::exists(ProgramPath() / "Made.Vft"));
  EXPECT_FALSE(std::filesystem::exists(ProgramPath() / "Made.VFT"));
}

}  // namespace
}  // namespace velto
