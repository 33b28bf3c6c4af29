/*
 * Builds small canvases from pictures of letters, copies, scrolls, tiles or saves parts of them,
 * and compares the result as letters again, in several tests at each pixel depth. Sources for
 * masked copies keep the mask in a row above the colours, and the mask offset counts from the
 * source row to its mask row. The tile tests write each pixel's tile position into its colour, so
 * a wrong origin shows in the pixel itself. Copies are counted through an observer that fills a
 * list shared by static storage, and the save test switches a global flag off and on again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GuiTestSupport.h"

namespace velto::test {
namespace {

using Rows = std::vector<std::string>;

class CanvasCopyTest : public GuiTest {};

// Arguments of one CopyRectMasked call and the picture it must leave on kDestination. A height and
// width of -1 take the whole source. With sourceY 1 and maskOffset -1, row 1 is masked by row 0
// and row 2 by row 1.
struct CopyCase {
  const char* name;
  std::int32_t sourceY, sourceX, height, width, y, x;
  FourCC mask;
  std::int32_t maskOffset;
  Rows after;
};

// Source: a mask row (W white, . black, g grey) above one frame of colours.
const Rows kSource{"W.W.", "RGBY", "CMRG"};
const Rows kDestination{"......", "......", "......", "......"};

TEST_F(CanvasCopyTest, CopiesAtEveryDepth) {
  const std::vector<CopyCase> cases{
      {"plain", 1, 0, 2, 3, 1, 2, kMaskNone, 0, {"......", "..RGB.", "..CMR.", "......"}},
      {"whole source with -1 sizes", 0, 0, -1, -1, 0, 0, kMaskNone, 0,
       {"W.W...", "RGBY..", "CMRG..", "......"}},
      {"clipped at the destination edges", 1, 0, 2, 4, 3, 4, kMaskNone, 0,
       {"......", "......", "......", "....RG"}},
      {"clipped at the source edges", 2, 2, 5, 5, -1, -1, kMaskNone, 0,
       {"......", "......", "......", "......"}},
      {"source outside to the left", 1, -2, 1, 4, 0, 0, kMaskNone, 0,
       {"..RG..", "......", "......", "......"}},
      {"opaque mask copies plainly", 1, 0, 1, 4, 0, 0, kMaskBlack, -1,
       {"RGBY..", "......", "......", "......"}},
      {"white mask draws nothing", 1, 0, 1, 4, 0, 0, kMaskWhite, -1, kDestination},
      {"unknown mask draws nothing", 1, 0, 1, 4, 0, 0, MakeCode("XXXX"), -1, kDestination},
      // Row 2 takes row 1 as its mask: a channel at 255 keeps the destination.
      {"binary mask", 1, 0, 2, 4, 0, 0, kMaskBinary, -1, {".G.Y..", "CMR...", "......", "......"}},
      {"mask row outside the bitmap", 1, 0, 2, 4, 0, 0, kMaskRgb, -2,
       {"......", ".M.G..", "......", "......"}},
  };
  for (const PixelType depth : AllDepths()) {
    for (const CopyCase& c : cases) {
      // Both canvases are made anew, so no case sees what an earlier one drew.
      auto source = CanvasFrom(depth, kSource);
      auto destination = CanvasFrom(depth, kDestination);
      destination->CopyRectMasked(*source, c.sourceY, c.sourceX, c.height, c.width, c.y, c.x,
                                  c.mask, c.maskOffset);
      EXPECT_EQ(PictureRows(*destination), c.after) << c.name << " at " << DepthName(depth);
    }
  }
}

TEST_F(CanvasCopyTest, BlendPerChannel) {
  // Row 0 is the mask, row 1 the source at 200; the destination is 100.
  auto source = Canvas::Create(PixelType::Rgb32, 2, 3);
  source->StoreRawPixel(0, 0, source->PixelOf(MakeColour(0, 0, 0)));
  source->StoreRawPixel(0, 1, source->PixelOf(MakeColour(255, 255, 255)));
  source->StoreRawPixel(0, 2, source->PixelOf(MakeColour(128, 0, 255)));
  for (std::int32_t x = 0; x < 3; ++x) source->StoreRawPixel(1, x, source->PixelOf(MakeColour(200, 200, 200)));
  auto destination = test::MakeCanvas(PixelType::Rgb32, 1, 3, MakeColour(100, 100, 100));
  destination->CopyRectMasked(*source, 1, 0, 1, 3, 0, 0, kMaskRgb, -1);
  EXPECT_EQ(destination->ColourAt(0, 0), MakeColour(200, 200, 200)) << "mask 0 shows the source";
  EXPECT_EQ(destination->ColourAt(0, 1), MakeColour(100, 100, 100)) << "255 keeps the destination";
  // Each channel is mixed by its own mask value. Red: (200 x 127 + 100 x 128) / 255 = 149.8, cut
  // to 149. Green has mask 0 and takes the source, blue has 255 and stays.
  EXPECT_EQ(destination->ColourAt(0, 2), MakeColour(149, 200, 100));
}

TEST_F(CanvasCopyTest, WhiteMaskLeavesDirtyBoundsAndDepthsAreNeverMixed) {
  auto source = CanvasFrom(PixelType::Rgb32, kSource);
  auto destination = CanvasFrom(PixelType::Rgb32, kDestination);
  destination->CopyRectMasked(*source, 1, 0, 2, 4, 0, 0, kMaskWhite, -1);
  EXPECT_TRUE(destination->dirtyBounds.IsEmpty());
  // Source and destination differ in depth here; the copy is dropped, not converted.
  auto shallow = CanvasFrom(PixelType::Rgb15, kDestination);
  shallow->CopyRect(*source, 0, 0, -1, -1, 0, 0);
  EXPECT_EQ(PictureRows(*shallow), kDestination);
  EXPECT_TRUE(shallow->dirtyBounds.IsEmpty());
}

TEST_F(CanvasCopyTest, MergeModeOrsTheBytes) {
  auto source = CanvasFrom(PixelType::Rgb32, {"RG"});
  auto destination = CanvasFrom(PixelType::Rgb32, {"GB"});
  // With copyMode 1 the bytes are ORed: red over green gives yellow, green over blue gives cyan.
  destination->pen.copyMode = 1;
  destination->CopyRect(*source, 0, 0, 1, 2, 0, 0);
  EXPECT_EQ(PictureRows(*destination), (Rows{"YC"}));
}

TEST_F(CanvasCopyTest, ScrollingInsideOneCanvas) {
  for (const PixelType depth : AllDepths()) {
    auto canvas = CanvasFrom(depth, {"RRRR", "GGGG", "BBBB", "YYYY", "...."});
    Region clip;
    // Rows 0 to 3 of columns 1 and 2. Pixels outside the clip are neither overwritten nor brought
    // in: in the scroll to the left, column 2 keeps its colour instead of taking column 3's.
    clip.SetRegionRect(0, 1, 4, 2);
    canvas->pen.clipRegion = &clip;
    canvas->ScrollVertical(0, 0, 4, 4, 1);
    canvas->ScrollHorizontal(0, 0, 5, 4, -1);
    canvas->pen.clipRegion = nullptr;
    EXPECT_EQ(PictureRows(*canvas), (Rows{"RRRR", "GRRG", "BGGB", "YBBY", "...."})) << DepthName(depth);
    // The rectangle names the pixels that move, not where they land: columns 0 to 2 go to columns
    // 1 to 3, and column 0 keeps its own.
    canvas->ScrollHorizontal(0, 0, 5, 3, 1);
    EXPECT_EQ(PictureRows(*canvas), (Rows{"RRRR", "GGRR", "BBGG", "YYBB", "...."}));
  }
}

TEST_F(CanvasCopyTest, MaskKinds) {
  struct Case {
    Rows bitmap;
    std::int32_t height, width;
    FourCC expected;
  };
  const std::vector<Case> cases{{{"..", "RG"}, 1, 2, kMaskBlack},
                                {{".W", "RG"}, 1, 2, kMaskBinary},
                                {{"WW", "RG"}, 1, 2, kMaskWhite},
                                {{"Wg", "RG"}, 1, 2, kMaskRgb},
                                {{"W.", "RG"}, 0, 2, kMaskBlack},
                                {{"W.", "RG"}, 1, 9, kMaskBinary}};  // cut to the bitmap
  for (const Case& c : cases) {
    auto bitmap = CanvasFrom(PixelType::Rgb32, c.bitmap);
    // Taken before the call, so the check below proves that this call logged nothing.
    const std::int32_t errors = KernelSeam::ErrorCount();
    EXPECT_EQ(MaskKindOf(*bitmap, 1, 1, 0, 0, c.height, c.width), c.expected);
    EXPECT_EQ(KernelSeam::ErrorCount(), errors);
  }
  // The same call on a bitmap with a third row logs error 6046, yet still answers with the mask
  // kind.
  auto bitmap = CanvasFrom(PixelType::Rgb32, {"..", "RG", "RG"});
  EXPECT_EQ(MaskKindOf(*bitmap, 1, 1, 0, 0, 1, 2), kMaskBlack);
  EXPECT_EQ(KernelSeam::LastErrorNumber(), 6046);
}

// --- Tiling -------------------------------------------------------------------

// A tile of one row whose pixel at column c has red 10 x c.
std::unique_ptr<Canvas> NumberedTile(std::int32_t height, std::int32_t width) {
  // The row goes into green and the column into red, ten steps apiece, and blue 1 marks a tile
  // pixel: row 3, column 7 is (70, 30, 1). A channel holds 255 at most, so tiles must stay within
  // 26 rows and columns.
  auto tile = Canvas::Create(PixelType::Rgb32, height, width);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) tile->StoreRawPixel(y, x, tile->PixelOf(MakeColour(10 * x, 10 * y, 1)));
  }
  return tile;
}

// (tile row, tile column) of a tiled pixel, (-1, -1) for an untouched one.
std::pair<std::int32_t, std::int32_t> TileCell(const Canvas& canvas, std::int32_t y,
                                               std::int32_t x) {
  const ColourWord colour = canvas.ColourAt(y, x);
  // The test canvases start black, so a blue other than 1 means that no tile was drawn here.
  if (BlueOf(colour) != 1) return {-1, -1};
  return {GreenOf(colour) / 10, RedOf(colour) / 10};
}

// The observer lambda captures nothing and reaches the list through this function. The list
// outlives a test, so it has to be cleared before use.
std::vector<std::int32_t>& CopyWidths() {
  static std::vector<std::int32_t> widths;
  return widths;
}

TEST_F(CanvasCopyTest, TilingFollowsThePatternOrigin) {
  auto tile = NumberedTile(4, 16);
  struct Case {
    const char* name;
    std::int32_t x, width, patternX, patternY;
    std::int32_t firstColumn;
  };
  // The first column shown is x minus the origin, modulo 16: 19 gives 3, and 19 - 24 = -5 gives
  // 11. In the last case 5 columns start at tile column 5 and end before the tile does.
  const Case cases[] = {{"3 past a boundary", 19, 40, 0, 0, 3},
                        {"origin 5 to the right", 19, 40, 24, 0, 11},
                        {"origin -1 is the area's own", 19, 40, -1, -1, 0},
                        {"inside one tile", 21, 5, 16, 0, 5}};
  for (const Case& c : cases) {
    auto canvas = test::MakeCanvas(PixelType::Rgb32, 12, 80);
    canvas->TileRect(2, c.x, 9, c.width, *tile, 0, 0, -1, -1, c.patternY, c.patternX, kMaskNone,
                     0);
    const std::int32_t originX = c.patternX == -1 ? c.x : c.patternX;
    const std::int32_t originY = c.patternY == -1 ? 2 : c.patternY;
    EXPECT_EQ(TileCell(*canvas, 2, c.x).second, c.firstColumn) << c.name;
    for (std::int32_t y = 0; y < 12; ++y) {
      for (std::int32_t x = 0; x < 80; ++x) {
        const bool inside = y >= 2 && y < 11 && x >= c.x && x < c.x + c.width;
        // % keeps the sign of the left side in C++, so 16 is added before the second %: -5 becomes
        // 11 instead of staying negative.
        const auto expected = inside ? std::pair{((y - originY) % 4 + 4) % 4, ((x - originX) % 16 + 16) % 16}
                                     : std::pair{-1, -1};
        ASSERT_EQ(TileCell(*canvas, y, x), expected) << c.name << " at " << y << "," << x;
      }
    }
  }
}

TEST_F(CanvasCopyTest, TenTilesAcrossCostFiveCopies) {
  auto tile = NumberedTile(4, 8);
  auto canvas = test::MakeCanvas(PixelType::Rgb32, 4, 80);
  CopyWidths().clear();
  SetCopyObserver([](std::int32_t, std::int32_t width) { CopyWidths().push_back(width); });
  canvas->TileRect(0, 0, 4, 80, *tile, 0, 0, -1, -1, 0, 0, kMaskNone, 0);
  SetCopyObserver(nullptr);
  // The filled width grows 8, 16, 32, 64, 80. From the second copy on, each is as wide as what is
  // already filled, until 16 are left.
  EXPECT_EQ(CopyWidths(), (std::vector<std::int32_t>{8, 8, 16, 32, 16}));
  EXPECT_EQ(TileCell(*canvas, 3, 79), (std::pair{3, 7}));
}

TEST_F(CanvasCopyTest, MaskedTilesAreCopiedOneByOne) {
  // Tile rows: the mask (white on the right half), then the frame.
  auto tile = CanvasFrom(PixelType::Rgb32, {"..WW", "RGBY"});
  auto canvas = CanvasFrom(PixelType::Rgb32, {"........", "........"});
  // The white half of the mask lets the destination through. A finished tile thus holds
  // destination pixels as well, and using it as the source for the next would carry them along.
  canvas->TileRect(0, 0, 2, 8, *tile, 1, 0, 1, 4, 0, 0, kMaskBinary, -1);
  EXPECT_EQ(PictureRows(*canvas), (Rows{"RG..RG..", "RG..RG.."}));
}

TEST_F(CanvasCopyTest, SaveAndRestoreAnArea) {
  auto canvas = CanvasFrom(PixelType::Rgb15, {"RGBY", "CMWg"});
  // With the flag at 0, saving returns null and logs an error. It is set back to -1 before the
  // real save.
  GuiIsUp = 0;
  EXPECT_EQ(SaveCanvasArea(*canvas, 0, 1, 2, 2), nullptr);
  EXPECT_EQ(KernelSeam::LastErrorNumber(), 7189);
  EXPECT_EQ(KernelSeam::LastErrorLevel(), 1);
  GuiIsUp = -1;
  SavedArea saved = SaveCanvasArea(*canvas, 0, 1, 2, 2);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(PictureRows(*saved), (Rows{"GB", "MW"}));
  EXPECT_EQ(SaveCanvasArea(*canvas, 0, 0, 0, 2), nullptr);
  canvas->FillAll(kBlack);
  // The last argument decides whether the saved area is given up: false keeps it for another
  // restore, true leaves the handle null.
  RestoreCanvasArea(*canvas, saved, 0, 2, 2, 2, false);
  ASSERT_NE(saved, nullptr);
  // Only the top row of the saved area fits on the canvas at row 1.
  RestoreCanvasArea(*canvas, saved, 1, 0, 2, 2, true);
  EXPECT_EQ(saved, nullptr);
  RestoreCanvasArea(*canvas, saved, 0, 0, 2, 2, true);  // a null handle does nothing
  EXPECT_EQ(PictureRows(*canvas), (Rows{"..GB", "GBMW"}));
}

}  // namespace
}  // namespace velto::test
