/*
 * Checks colour words end to end: how channels and texture indices are packed, how words convert
 * to 8, 15 and 32-bit pixels, and how blending, greying and palette matching round and break ties.
 * The palette, its derived tables, the texture slots and the interface colours are shared state
 * outside the fixture. Tests that alter the palette therefore save it, call BuildPaletteTables
 * after their change, then restore it and build again.
 */
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "gui/canvas/Colour.h"

namespace velto {
namespace {

using test::GuiTest;

class ColourTest : public GuiTest {};

TEST_F(ColourTest, WordsHoldTheirBytes) {
  // Red lands in bits 8 to 15 and green in bits 16 to 23. A texture word instead carries its index
  // in the top byte and 0x54 in the low byte.
  EXPECT_EQ(MakeColour(255, 128, 0), 0x0080FF00u);
  EXPECT_EQ(MakeColour(256 + 1, -1, 2), MakeColour(1, 255, 2)) << "only the low 8 bits count";
  EXPECT_EQ(TextureColour(5), 0x05000054u);
  EXPECT_TRUE(IsTextureColour(TextureColour(63)));
  // Indices wrap at 64: 67 comes back as 3.
  EXPECT_EQ(TextureIndexOf(TextureColour(64 + 3)), 3);
}

TEST_F(ColourTest, SplitColourOfATextureGivesItsAverage) {
  SetTextureAverage(7, MakeColour(10, 20, 30));
  const Channels c = SplitColour(TextureColour(7));
  EXPECT_EQ(c.red, 10);
  EXPECT_EQ(c.green, 20);
  EXPECT_EQ(c.blue, 30);
  // A texture that was never loaded averages to black.
  const Channels none = SplitColour(TextureColour(40));
  EXPECT_EQ(none.red + none.green + none.blue, 0);
  // The averages outlive this test, so slot 7 goes back to black for whatever runs next.
  SetTextureAverage(7, 0);
}

TEST_F(ColourTest, PixelConversions) {
  EXPECT_EQ(Pixel15ToColour(31 << 10), MakeColour(255, 0, 0));
  // Widening must take 31 to 255, not 248, so 16 becomes 132 rather than the 128 a plain shift by
  // three would give.
  EXPECT_EQ(Pixel15ToColour(16), MakeColour(0, 0, 132));
  EXPECT_EQ(Pixel15ToColour(0x8000), kBlack) << "the top bit is ignored";
  // Narrowing to 15 bits cuts off the low three bits without rounding: 7 gives 0 and 8 gives 1.
  EXPECT_EQ(ColourToPixel15(MakeColour(255, 7, 8)), (31 << 10) | (0 << 5) | 1);
  for (const ColourWord colour : {kBlack, kWhite, kOrange, MakeColour(1, 2, 3)}) {
    EXPECT_EQ(Pixel32ToColour(ColourToPixel32(colour)), colour);
  }
  // Memory order of a 32-bit pixel: blue, green, red, 0.
  const std::uint32_t pixel = ColourToPixel32(MakeColour(1, 2, 3));
  std::uint8_t bytes[4];
  std::memcpy(bytes, &pixel, 4);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[1], 2);
  EXPECT_EQ(bytes[2], 1);
  EXPECT_EQ(bytes[3], 0);
}

TEST_F(ColourTest, EightBitPixelsRoundEachChannelToFiveBits) {
  // Entries whose widened 5-bit value is exact, so the cube finds them.
  auto& palette = Palette();
  const auto saved = palette;
  palette.fill(MakeColour(0, 200, 0));
  palette[10] = MakeColour(255, 0, 0);  // 31
  palette[11] = MakeColour(8, 0, 0);    // 1
  palette[12] = MakeColour(0, 0, 0);    // 0
  BuildPaletteTables();
  // Each channel is rounded as (value + 4) >> 3: 251 gives 31, 252 would give 32 and is capped, 4
  // gives 1 and 3 gives 0.
  EXPECT_EQ(ColourToPixel8(MakeColour(251, 0, 0)), 10) << "251 becomes 31";
  EXPECT_EQ(ColourToPixel8(MakeColour(252, 0, 0)), 10) << "252 rounds up, capped at 31";
  EXPECT_EQ(ColourToPixel8(MakeColour(4, 0, 0)), 11) << "4 becomes 1";
  EXPECT_EQ(ColourToPixel8(MakeColour(3, 0, 0)), 12) << "3 becomes 0";
  // Only the low 8 bits of the pixel select the entry, so 266 reads entry 10.
  EXPECT_EQ(Pixel8ToColour(256 + 10), MakeColour(255, 0, 0));
  palette = saved;
  BuildPaletteTables();
}

TEST_F(ColourTest, NearestPaletteIndexAndTables) {
  auto& palette = Palette();
  const auto saved = palette;
  palette.fill(MakeColour(250, 250, 250));
  palette[0] = MakeColour(10, 10, 10);
  palette[1] = MakeColour(12, 10, 10);
  palette[2] = MakeColour(240, 240, 240);
  palette[3] = MakeColour(128, 128, 128);
  palette[4] = MakeColour(112, 112, 112);  // grey-out of (128, 128, 128)
  BuildPaletteTables();
  EXPECT_EQ(NearestPaletteIndex(11, 10, 10), 0) << "ties keep the earlier entry";
  EXPECT_EQ(NearestPaletteIndex(12, 10, 10), 1);
  // (245,245,245) is as near to 240 as to 250: the earlier entry wins.
  EXPECT_EQ(OppositeIndex()[0], 2);
  EXPECT_EQ(OppositeIndex()[2], 0);
  EXPECT_EQ(OppositeIndex()[1], 5) << "paired entries are not taken again";
  EXPECT_EQ(OppositeIndex()[5], 1);
  EXPECT_EQ(GreyIndex()[3], 4);
  palette = saved;
  BuildPaletteTables();
}

TEST_F(ColourTest, ColourComputations) {
  EXPECT_EQ(IsLightColour(MakeColour(255, 255, 0)), 1);
  EXPECT_EQ(IsLightColour(MakeColour(0, 0, 255)), 0);
  EXPECT_EQ(BlendColour(kBlack, kWhite, 1, 3), MakeColour(85, 85, 85));
  EXPECT_EQ(BlendColour(kWhite, kBlack, 5, 2), kBlack) << "clamped at 0";
  EXPECT_EQ(BlendColour(kRed, kWhite, 1, 0), kRed) << "a zero denominator gives the first";
  ColourWord colour = kBlack;
  GreyColour(colour);
  // Greying goes halfway to 96: (0 + 96) / 2 = 48 and (255 + 96) / 2 = 175, rounded down.
  EXPECT_EQ(colour, MakeColour(48, 48, 48));
  colour = kWhite;
  GreyColour(colour);
  EXPECT_EQ(colour, MakeColour(175, 175, 175));
}

TEST_F(ColourTest, StandardColourDefaults) {
  InterfaceColours() = ColourSettings{};
  // Must be set before InitStandardColours, which fills in only the settings still at their
  // defaults.
  InterfaceColours().textEditorLinkColor = kRed;
  InitStandardColours();
  EXPECT_EQ(InterfaceColours().theGrayoutColor, MakeColour(96, 96, 96));
  EXPECT_EQ(InterfaceColours().textEditorBackGroundColor, kLightGrey);
  EXPECT_EQ(InterfaceColours().textEditorForeGroundColor, kBlack);
  EXPECT_EQ(InterfaceColours().textEditorLinkColor, kRed) << "a stored setting stays";
  EXPECT_EQ(GreyOutChannels().green, 96);
  EXPECT_EQ(kOrange, MakeColour(255, 128, 0));
  EXPECT_EQ(kTeal, MakeColour(0, 128, 128));
}

TEST_F(ColourTest, TextureTableForgetsDestroyedBitmaps) {
  auto texture = Canvas::Create(PixelType::Rgb32, 2, 2);
  SetTextureBitmap(3, texture.get());
  EXPECT_EQ(TextureCanvas(TextureColour(3)), texture.get());
  EXPECT_EQ(TextureCanvas(kRed), nullptr);
  // Destroying the canvas has to clear its slot, or the lookup below would return a dangling
  // pointer.
  texture.reset();
  EXPECT_EQ(TextureCanvas(TextureColour(3)), nullptr);
  SetTextureBitmap(99, nullptr);  // out of range: ignored
}

}  // namespace
}  // namespace velto
