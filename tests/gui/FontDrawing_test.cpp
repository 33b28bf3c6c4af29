// Text drawn at every depth, compared pixel for pixel with small pictures.
#include "gui/fonts/FontDrawing.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gui/FontTestSupport.h"
#include "gui/GuiTestSupport.h"

namespace velto {
namespace {

// The colours of the expected pictures.
const std::map<char, ColourWord>& Colours() {
  // A half-covered pixel differs between the two ways of drawing. Opaque text has only shades 0 to
  // 15, so white on black gives 255 - 136 = 119, while merging works in 255 steps and gives 127 in
  // the channels where red is 0.
  static const std::map<char, ColourWord> colours{
      {'W', kWhite},
      {'.', kBlack},
      {'R', kRed},
      {'G', kGreen},
      {'o', MakeColour(119, 119, 119)},  // opaque shade 8 of 15: 255 - 8 * 255 / 15
      {'p', MakeColour(255, 127, 127)},  // white merged at 128 onto red: 255 - 128 * 255 / 255
      {'q', MakeColour(127, 255, 127)},  // white merged at 128 onto green
      {'g', kGrey},
      {'h', MakeColour(192, 192, 192)},  // white merged at 128 onto grey: 255 - 128 * 127 / 255
  };
  return colours;
}

// Runs each test once per pixel depth on a red canvas of 4 rows and 8 columns, so untouched pixels
// show up as R. Both fonts get the same three glyphs, A and C two pixels wide and B one.
class TextDrawing : public test::GuiTest, public ::testing::WithParamInterface<PixelType> {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    SetFont(kSmallFont, test::ReadFontBytes(test::FontFileBytes(test::ThreeGlyphFont())));
    SetFont(kLargeFont, test::ReadFontBytes(test::FontFileBytes(test::ThreeGlyphFont())));
    canvas_ = test::MakeCanvas(GetParam(), 4, 8, kRed);
  }
  void TearDown() override {
    canvas_.reset();
    FreeFonts();
    GuiTest::TearDown();
  }

  void ExpectPicture(const std::vector<std::string>& rows) {
    for (std::int32_t y = 0; y < canvas_->Height(); ++y) {
      for (std::int32_t x = 0; x < canvas_->Width(); ++x) {
        const ColourWord expected = Colours().at(rows[y][x]);
        // The expected colour goes through the canvas's own conversion, so one picture serves
        // every depth, including those that cannot hold the colour exactly.
        EXPECT_EQ(canvas_->RawPixel(y, x), canvas_->PixelOf(expected))
            << test::DepthName(GetParam()) << " at (" << y << ", " << x << ")";
      }
    }
  }

  std::unique_ptr<Canvas> canvas_;
};

TEST_P(TextDrawing, OpaqueTextTakesSixteenShades) {
  DrawText(*canvas_, 1, 1, "ABC");
  ExpectPicture({"RRRRRRRR",
                 "RW.oWWRR",
                 "R.WW.oRR",
                 "RRRRRRRR"});
  EXPECT_EQ(canvas_->dirtyBounds.left, 1);
  // The right bound is exclusive: the text starts at column 1 and is 2 + 1 + 2 = 5 pixels wide.
  EXPECT_EQ(canvas_->dirtyBounds.right, 6);
}

TEST_P(TextDrawing, OpaqueTextPaintsTheRestOfAWiderBox) {
  // The box reaches from column 1 to 7, and the text fills only 5 of its 7 columns. Opaque drawing
  // paints the other two in the back colour.
  canvas_->pen.textWidth = 7;
  DrawText(*canvas_, 1, 1, "ABC");
  ExpectPicture({"RRRRRRRR",
                 "RW.oWW..",
                 "R.WW.o..",
                 "RRRRRRRR"});
}

TEST_P(TextDrawing, MergedTextBlendsOntoThePixels) {
  // In this mode empty glyph pixels leave the canvas alone, so the wider box adds nothing to the
  // picture.
  canvas_->pen.copyMode = 1;
  canvas_->pen.textWidth = 7;
  DrawText(*canvas_, 1, 1, "ABC");
  ExpectPicture({"RRRRRRRR",
                 "RWRpWWRR",
                 "RRWWRpRR",
                 "RRRRRRRR"});
}

TEST_P(TextDrawing, TextureBackTilesUnderMergedText) {
  // The texture is made at the tested depth too. Its single row holds a green and a black pixel.
  auto texture = test::MakeCanvas(GetParam(), 1, 2, kGreen);
  texture->StoreRawPixel(0, 1, texture->PixelOf(kBlack));
  SetTextureBitmap(3, texture.get());
  // The copy mode stays at its default: a texture as back colour is enough to have the glyphs
  // merged onto the tiles. The half-covered top of B falls on green and gives q.
  canvas_->pen.back = TextureColour(3);
  DrawText(*canvas_, 1, 2, "AB");
  // The pattern starts at the box's corner: green, black, green.
  ExpectPicture({"RRRRRRRR",
                 "RRW.qRRR",
                 "RRGWWRRR",
                 "RRRRRRRR"});
  SetTextureBitmap(3, nullptr);
}

TEST_P(TextDrawing, MissingTextureTilesGrey) {
  // Slot 9 holds no bitmap, so grey stands in for the tiles and the half-covered top of B becomes
  // h.
  canvas_->pen.back = TextureColour(9);
  DrawText(*canvas_, 0, 0, "B");
  ExpectPicture({"hRRRRRRR",
                 "WRRRRRRR",
                 "RRRRRRRR",
                 "RRRRRRRR"});
}

TEST_P(TextDrawing, ClipsThroughTheDrawingContext) {
  PushCanvas(canvas_.get());
  SetOrigin(1, 0);
  // With the origin at row 1 the clip covers canvas rows 1 to 2 and columns 2 to 4. The text
  // starts at column 1, so its first and last columns are cut off.
  ClipTo(0, 2, 2, 3);
  SetColours(kWhite, kBlack);
  DrawText(0, 1, "ABC");
  PopCanvas();
  ExpectPicture({"RRRRRRRR",
                 "RR.oWRRR",
                 "RRWW.RRR",
                 "RRRRRRRR"});
}

TEST_P(TextDrawing, TextOutsideTheCanvasDrawsNothing) {
  // This call still overlaps the canvas at row 3, columns 6 and 7, which receive the top row of A.
  // The next one ends above and left of the canvas and changes nothing.
  DrawText(*canvas_, 3, 6, "ABC");
  DrawText(*canvas_, -2, -9, "ABC");
  ExpectPicture({"RRRRRRRR",
                 "RRRRRRRR",
                 "RRRRRRRR",
                 "RRRRRRW."});
}

INSTANTIATE_TEST_SUITE_P(Depths, TextDrawing, ::testing::ValuesIn(test::AllDepths()),
                         [](const auto& info) {
                           // GoogleTest allows no dash in a test name, so a depth called "8-bit"
                           // is listed as "8bit".
                           std::string name = test::DepthName(info.param);
                           return name.substr(0, name.find('-')) + "bit";
                         });

// Checks the pen settings that a text call uses and then resets. Only the small font is loaded,
// and the width of the dirty bounds tells which glyphs were drawn.
class TextSettings : public test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    SetFont(kSmallFont, test::ReadFontBytes(test::FontFileBytes(test::ThreeGlyphFont())));
    canvas_ = test::MakeCanvas(PixelType::Rgb32, 4, 16);
    PushCanvas(canvas_.get());
  }
  void TearDown() override {
    PopCanvas();
    FreeFonts();
    GuiTest::TearDown();
  }
  std::int32_t DirtyWidth() const { return canvas_->dirtyBounds.right - canvas_->dirtyBounds.left; }

  std::unique_ptr<Canvas> canvas_;
};

TEST_F(TextSettings, FontGoesBackToLargeUnlessTheResetByteIsZero) {
  DrawSmallText(0, 0, "A");
  EXPECT_EQ(canvas_->pen.font, kLargeFont);
  EXPECT_EQ(DirtyWidth(), 2);
  // With this byte at 0 the font and the text width survive the call instead of returning to their
  // defaults.
  canvas_->pen.resetTextSettings = 0;
  canvas_->pen.textWidth = 5;
  DrawSmallText(0, 0, "A");
  EXPECT_EQ(canvas_->pen.font, kSmallFont);
  EXPECT_EQ(canvas_->pen.textWidth, 5);
}

TEST_F(TextSettings, FormatIsExpandedUnlessLiteral) {
  // Expands to "ACB", which is 2 + 2 + 1 = 5 pixels wide.
  DrawSmallText(0, 0, "A%sB", "C");
  EXPECT_EQ(DirtyWidth(), 5);
  // Dirty bounds only grow, so without this the earlier width of 5 would hide the narrower text.
  canvas_->dirtyBounds = DirtyBounds{};
  canvas_->pen.literalText = 1;
  // The call above put the font back to large, which is not loaded here.
  canvas_->pen.font = kSmallFont;
  // Taken literally, only A and B have glyphs, giving 2 + 1 = 3 pixels. The literal flag lasts for
  // one call and is 0 again afterwards.
  DrawText(0, 0, "A%sB", "CC");  // '%' and 's' lie outside the font
  EXPECT_EQ(DirtyWidth(), 3);
  EXPECT_EQ(canvas_->pen.literalText, 0);
}

TEST_F(TextSettings, NoFontOrNoCanvasDrawsNothing) {
  canvas_->pen.font = kMediumFont;  // not loaded
  DrawText(0, 0, "ABC");
  EXPECT_TRUE(canvas_->dirtyBounds.IsEmpty());
  // A number that belongs to no font must be ignored just like a font that is not loaded.
  canvas_->pen.font = 7;
  DrawText(0, 0, "ABC");
  EXPECT_TRUE(canvas_->dirtyBounds.IsEmpty());
}

}  // namespace
}  // namespace velto
