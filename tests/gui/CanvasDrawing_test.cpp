/*
 * Draws on small canvases and compares the pixels with pictures of letters or with values worked
 * out by hand. A table of cases runs each drawing call at every depth; the tests after it take up
 * line clipping, dirty bounds, textures, mask shading and extreme arguments. Coordinates pass
 * through the pen, which adds its origin and limits drawing to its clip rectangle and clip region.
 * The pen holds the region by pointer, and texture slots and the shadow region outlive a canvas,
 * so the tests reset these when they are done.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "GuiTestSupport.h"
#include "gui/canvas/LineClip.h"

namespace velto::test {
namespace {

using Rows = std::vector<std::string>;

class CanvasDrawingTest : public GuiTest {};

const Rows kBlank{"........", "........", "........", "........", "........", "........"};
// Pairs of colours in 2 x 2 blocks, so an operation on part of the canvas shows its effect on
// several colours and its edges.
const Rows kMixed{"..WWRRGG", "..WWRRGG", "BBYYgg..", "BBYYgg..", "CCMMhh..", "CCMMhh.."};

// draw runs on a canvas that holds `before` and must leave `after`, at each depth.
struct DrawCase {
  const char* name;
  Rows before;
  std::function<void(Canvas&)> draw;
  Rows after;
};

const std::vector<DrawCase>& DrawCases() {
  // Lines leave out their end point and have one pixel per step along the longer side. From (0,0)
  // to (3,7), column 2 is at 6/7, which rounds to row 1, and column 6 at 18/7, which rounds to row
  // 3. Ramps give spare pixels to the last stripes: 8 columns in 3 stripes are 2, 3 and 3 wide.
  static const std::vector<DrawCase> cases{
      {"horizontal line, end excluded", kBlank,
       [](Canvas& c) { c.DrawLine(2, 1, 2, 5, kWhite); },
       {"........", "........", ".WWWW...", "........", "........", "........"}},
      {"leftwards line covers end + 1 to start", kBlank,
       [](Canvas& c) { c.DrawHLine(2, 5, 1, kWhite); },
       {"........", "........", "..WWWW..", "........", "........", "........"}},
      {"upwards vertical line", kBlank, [](Canvas& c) { c.DrawVLine(3, 5, 1, kRed); },
       {"........", "........", "...R....", "...R....", "...R....", "...R...."}},
      {"sloped line rounds half up", kBlank, [](Canvas& c) { c.DrawLine(0, 0, 3, 7, kGreen); },
       {"GG......", "..GG....", "....GG..", "......G.", "........", "........"}},
      {"steep line walks the rows", kBlank, [](Canvas& c) { c.DrawLine(0, 0, 6, 2, kBlue); },
       {"B.......", "B.......", ".B......", ".B......", ".B......", "..B....."}},
      {"line from a point to itself", kBlank, [](Canvas& c) { c.DrawLine(3, 3, 3, 3, kWhite); },
       kBlank},
      {"line of -1 draws white", kBlank, [](Canvas& c) { c.DrawHLine(0, 0, 3, kPenForeColour); },
       {"WWW.....", "........", "........", "........", "........", "........"}},
      {"inverting line", kMixed, [](Canvas& c) { c.DrawHLine(0, 0, 8, kInvertColour); },
       {"WW..CCMM", "..WWRRGG", "BBYYgg..", "BBYYgg..", "CCMMhh..", "CCMMhh.."}},
      {"fill", kBlank, [](Canvas& c) { c.FillRect(1, 2, 3, 4, kRed); },
       {"........", "..RRRR..", "..RRRR..", "..RRRR..", "........", "........"}},
      {"fill with the pen's fore colour", kBlank,
       [](Canvas& c) {
         // kPenForeColour stands for whatever the pen holds at the time of the call, so the colour
         // has to be set first.
         c.pen.fore = kGreen;
         c.FillRect(4, 6, 5, 5, kPenForeColour);
       },
       {"........", "........", "........", "........", "......GG", "......GG"}},
      {"fill relative to the origin", kBlank,
       [](Canvas& c) {
         // Moves (-1, -1) to row 1, column 2 of the canvas, so negative coordinates can still be
         // visible.
         c.pen.originY = 2, c.pen.originX = 3;
         c.FillRect(-1, -1, 2, 2, kYellow);
       },
       {"........", "..YY....", "..YY....", "........", "........", "........"}},
      {"invert", kMixed, [](Canvas& c) { c.InvertRect(0, 0, 6, 8); },
       {"WW..CCMM", "WW..CCMM", "YYBBhhWW", "YYBBhhWW", "RRGGggWW", "RRGGggWW"}},
      {"dim towards the grey-out colour", kMixed, [](Canvas& c) { c.DimRect(0, 0, 2, 6); },
       {"ddDDrrGG", "ddDDrrGG", "BBYYgg..", "BBYYgg..", "CCMMhh..", "CCMMhh.."}},
      {"vertical ramp", kBlank,
       [](Canvas& c) { c.FillRamp(0, 0, 6, 2, 'V', kBlack, MakeColour(198, 198, 198), 3); },
       {"ss......", "ss......", "gg......", "gg......", "tt......", "tt......"}},
      {"horizontal ramp, the rest to the last stripes", kBlank,
       [](Canvas& c) { c.FillRamp(0, 0, 1, 8, 'H', kBlack, MakeColour(198, 198, 198), 3); },
       {"ssgggttt", "........", "........", "........", "........", "........"}},
      {"pixel through clip rect", kBlank,
       [](Canvas& c) {
         // A Rect is top, left, height and width. Rows and columns 0 and 1 are open, and (2, 2) is
         // the first pixel outside.
         c.pen.clipRect = Rect{0, 0, 2, 2};
         c.SetPixel(1, 1, kWhite);
         c.SetPixel(2, 2, kWhite);
         c.SetPixel(-1, 0, kWhite);
       },
       {"........", ".W......", "........", "........", "........", "........"}},
      {"fill through a clip region with a hole", kBlank,
       [](Canvas& c) {
         static Region clip;
         // Static, so it still holds the last run's shape when the case runs at the next depth.
         // SetRegionRect starts it over before the hole is cut.
         clip.SetRegionRect(0, 0, 6, 8);
         // Three rows and three columns, starting at row 1, column 2.
         clip.SubtractRectRegion(Rect{1, 2, 3, 3});
         c.pen.clipRegion = &clip;
         c.FillRect(0, 1, 5, 6, kCyan);
         // Runs through (5,0), (4,1), (3,2), (2,3) and (1,4). The last three fall in the hole,
         // which leaves two red pixels.
         c.DrawLine(5, 0, 0, 5, kRed);
         c.pen.clipRegion = nullptr;
       },
       {".CCCCCC.", ".C...CC.", ".C...CC.", ".C...CC.", ".RCCCCC.", "R......."}},
      {"boxes filled in order through a clip region with a hole", kBlank,
       [](Canvas& c) {
         static Region clip;
         clip.SetRegionRect(0, 0, 6, 8);
         clip.SubtractRectRegion(Rect{1, 2, 3, 3});
         c.pen.clipRegion = &clip;
         // Later boxes cover earlier ones: the white row replaces the foot of the red column. The
         // fourth box lies off the canvas and the fifth has no height, so neither draws.
         const Canvas::ColouredBox boxes[] = {
             {0, 1, 5, 6, kCyan}, {0, 1, 5, 1, kRed}, {4, 0, 1, 8, kWhite}, {9, 9, 2, 2, kRed}, {2, 3, 0, 4, kRed}};
         c.FillBoxes(boxes, 5);
         c.pen.clipRegion = nullptr;
       },
       {".RCCCCC.", ".R...CC.", ".R...CC.", ".R...CC.", "WWWWWWWW", "........"}},
  };
  return cases;
}

TEST_F(CanvasDrawingTest, EveryOperationAtEveryDepth) {
  for (const PixelType depth : AllDepths()) {
    for (const DrawCase& c : DrawCases()) {
      // Drawing changes the canvas and its pen, so each case gets a new one.
      auto canvas = CanvasFrom(depth, c.before);
      c.draw(*canvas);
      EXPECT_EQ(PictureRows(*canvas), c.after) << c.name << " at " << DepthName(depth);
    }
  }
}

TEST_F(CanvasDrawingTest, InvertingTwiceRestoresSixteenAndThirtyTwoBits) {
  for (const PixelType depth : {PixelType::Rgb15, PixelType::Rgb32}) {
    auto canvas = Canvas::Create(depth, 4, 4);
    for (std::int32_t i = 0; i < 16; ++i) canvas->StoreRawPixel(i / 4, i % 4, canvas->PixelOf(MakeColour(i * 16, 255 - i, i)));
    // Sets bits that the depth does not use. Inverting clears them, so the second pass gives
    // 0x7FFF and 0x123456 rather than the value stored here.
    canvas->StoreRawPixel(0, 0, depth == PixelType::Rgb15 ? 0xFFFF : 0xFF123456);
    canvas->InvertRect(0, 0, 4, 4);
    canvas->InvertRect(0, 0, 4, 4);
    EXPECT_EQ(canvas->RawPixel(0, 0), depth == PixelType::Rgb15 ? 0x7FFFu : 0x123456u)
        << "the unused top bit or byte becomes 0";
    // Compared with the colour after a trip through PixelOf, because 16 bits cannot hold (240,
    // 240, 15) exactly.
    EXPECT_EQ(canvas->ColourAt(3, 3), canvas->ColourOf(canvas->PixelOf(MakeColour(240, 240, 15))));
  }
}

TEST_F(CanvasDrawingTest, LineExamples) {
  auto canvas = test::MakeCanvas(PixelType::Rgb32, 16, 16);
  canvas->DrawLine(0, 0, 3, 9, kWhite);
  // The row for each column is x / 3 rounded: column 4 is at 1.33 and stays in row 1, column 5 at
  // 1.67 goes to row 2.
  const std::int32_t rows[] = {0, 0, 1, 1, 1, 2, 2, 2, 3};
  for (std::int32_t x = 0; x < 9; ++x) {
    for (std::int32_t y = 0; y < 16; ++y) {
      EXPECT_EQ(canvas->ColourAt(y, x) == kWhite, y == rows[x]) << y << "," << x;
    }
  }
  EXPECT_EQ(canvas->ColourAt(3, 9), kBlack) << "end point excluded";
}

TEST_F(CanvasDrawingTest, ClippedLinesStayInsideTheirBox) {
  // A fixed seed gives the same lines on each run, so a failure can be repeated.
  std::mt19937 random(99);
  std::uniform_int_distribution<std::int32_t> coordinate(-40, 60);
  // Unlike a Rect, a Box holds its edges: top 5, left 7, bottom 17, right 23, the last two just
  // outside.
  const Box box{5, 7, 17, 23};
  for (int i = 0; i < 5000; ++i) {
    const Line line{coordinate(random), coordinate(random), coordinate(random),
                    coordinate(random)};
    const auto clipped = ClipLine(box, line);
    if (!clipped) continue;
    // The end point is not drawn, so a line running upwards must end at top - 1 to reach the top
    // row, and one running downwards may end at bottom. WalkLine then has to keep to the box
    // itself.
    ASSERT_GE(std::min(clipped->y1, clipped->y2), box.top - 1);
    ASSERT_LE(std::max(clipped->y1, clipped->y2), box.bottom);
    WalkLine(*clipped, box, [&](std::int32_t y, std::int32_t x) {
      ASSERT_TRUE(y >= box.top && y < box.bottom && x >= box.left && x < box.right);
    });
  }
  // Starting below the box and running upwards: nothing on or below the bottom.
  auto canvas = test::MakeCanvas(PixelType::Rgb32, 20, 20);
  canvas->pen.clipRect = Rect{0, 0, 10, 20};
  canvas->DrawLine(15, 0, 0, 12, kWhite);
  for (std::int32_t y = 10; y < 20; ++y) {
    for (std::int32_t x = 0; x < 20; ++x) EXPECT_EQ(canvas->ColourAt(y, x), kBlack);
  }
  // Six rows up from the start the exact column is 6 x 12 / 15 = 4.8; the clipped line is expected
  // to enter the clip at column 4.
  EXPECT_EQ(canvas->ColourAt(9, 4), kWhite);
  // A line wholly beyond the box in the direction it runs draws nothing.
  EXPECT_FALSE(ClipLine(box, Line{30, 10, 40, 14}));
  EXPECT_FALSE(ClipLine(box, Line{0, 0, 2, 30}));
}

TEST_F(CanvasDrawingTest, DirtyBounds) {
  auto canvas = test::MakeCanvas(PixelType::Rgb32, 10, 10);
  EXPECT_TRUE(canvas->dirtyBounds.IsEmpty());
  canvas->FillRect(2, 3, 4, 5, kRed);
  EXPECT_EQ(canvas->dirtyBounds.top, 2);
  EXPECT_EQ(canvas->dirtyBounds.left, 3);
  // Bottom and right are exclusive: 2 + 4 = 6 and 3 + 5 = 8.
  EXPECT_EQ(canvas->dirtyBounds.bottom, 6);
  EXPECT_EQ(canvas->dirtyBounds.right, 8);
  canvas->ResetCanvas();
  canvas->FillRect(8, 8, 50, 50, kRed);
  EXPECT_EQ(canvas->dirtyBounds.bottom, 10) << "only up to the canvas";
  EXPECT_EQ(canvas->dirtyBounds.right, 10);
}

TEST_F(CanvasDrawingTest, PixelsReadIgnoreClippingAndAnswerZeroOutside) {
  auto canvas = test::MakeCanvas(PixelType::Rgb32, 4, 4, kRed);
  // A clip rectangle without size. GetCanvasPixel reads past it, while AverageColour keeps to it
  // and finds nothing to average.
  canvas->pen.clipRect = Rect{0, 0, 0, 0};
  EXPECT_EQ(canvas->GetCanvasPixel(1, 1), kRed);
  EXPECT_EQ(canvas->GetCanvasPixel(4, 0), 0u);
  EXPECT_EQ(canvas->GetCanvasPixel(-1, 0), 0u);
  EXPECT_EQ(canvas->AverageColour(0, 0, 2, 4), 0u) << "averages only what the pen may touch";
  canvas->pen.clipRect = Rect{-16000, -16000, 32000, 32000};
  EXPECT_EQ(canvas->AverageColour(0, 0, 2, 4), kRed);
  // No pixels are left to count here, and the answer is 0.
  EXPECT_EQ(canvas->AverageColour(10, 10, 2, 2), 0u) << "clipped away";
  canvas->FillRect(0, 0, 2, 4, kBlack);
  // Eight black and eight red pixels: 255 x 8 / 16 = 127.5, cut to 127.
  EXPECT_EQ(canvas->AverageColour(0, 0, 4, 4), MakeColour(127, 0, 0));
}

TEST_F(CanvasDrawingTest, TextureFillsTileFromThePenOrigin) {
  auto texture = CanvasFrom(PixelType::Rgb32, {"RG", "BW"});
  SetTextureBitmap(2, texture.get());
  auto canvas = CanvasFrom(PixelType::Rgb32, {"....", "....", "....", "...."});
  // The pattern starts at the pen's origin, not at the filled rectangle. Canvas column 1 shows
  // texture column 0, and the fill begins in row 1 with the texture's second row, BW.
  canvas->pen.originX = 1;
  canvas->FillRect(1, 0, 3, 2, TextureColour(2));
  // Column -1 is canvas column 0. It lies left of the origin and wraps round to texture column 1,
  // which is green.
  canvas->SetPixel(0, -1, TextureColour(2));
  EXPECT_EQ(PictureRows(*canvas), (Rows{"G...", ".BW.", ".RG.", ".BW."}));
  // The slot was given a plain pointer to a bitmap owned by this test, so it is emptied before
  // that bitmap goes.
  SetTextureBitmap(2, nullptr);
  canvas->FillRect(0, 0, 1, 1, TextureColour(2));
  EXPECT_EQ(canvas->ColourAt(0, 1), kGrey) << "a texture that is not loaded fills grey";
}

// Every pixel byte holds what the canvas was made with, at every depth and
// for sizes whose rows are not whole words; a plain canvas starts at zero
// (black).
TEST_F(CanvasDrawingTest, ACanvasStartsWithTheBytesItWasMadeWith) {
  for (const PixelType type : {PixelType::Index8, PixelType::Rgb15, PixelType::Rgb32}) {
    for (const std::uint8_t byte : {std::uint8_t{0}, std::uint8_t{0x5A}, std::uint8_t{255}}) {
      const auto canvas = byte == 0 ? Canvas::Create(type, 5, 7) : Canvas::CreateFilled(type, 5, 7, byte);
      ASSERT_NE(canvas, nullptr);
      for (std::int32_t y = 0; y < canvas->Height(); ++y) {
        // The address is asked for again in each row, so nothing is assumed about how rows follow
        // one another in memory.
        const std::uint8_t* row = canvas->PixelAddress(y, 0);
        for (std::int32_t i = 0; i < canvas->RowBytes(); ++i) ASSERT_EQ(row[i], byte) << y << "," << i;
      }
    }
  }
}

TEST_F(CanvasDrawingTest, ShadeMaskLine) {
  auto mask = Canvas::Create(PixelType::Index8, 4, 8);
  for (std::int32_t x = 0; x < 8; ++x) mask->StoreRawPixel(1, x, 200);
  // The region is shared, so it is cleared before the test and again at the end.
  ShadowRegion().ClearRegion();
  // 2048 halves the mask: 200 becomes 100 in columns 2 to 5, with the end column left out. The
  // line is also added to the shadow region, but does not count as a change in the dirty bounds.
  mask->ShadeMaskLine(1, 2, 1, 6, 2048);
  EXPECT_EQ(mask->RawPixel(1, 1), 200u);
  EXPECT_EQ(mask->RawPixel(1, 2), 100u);
  EXPECT_EQ(mask->RawPixel(1, 5), 100u);
  EXPECT_EQ(mask->RawPixel(1, 6), 200u);
  EXPECT_TRUE(ShadowRegion().PointInRegion(1, 4));
  EXPECT_TRUE(mask->dirtyBounds.IsEmpty());
  mask->ShadeMaskLine(0, 0, 3, 3, 0);
  EXPECT_EQ(mask->RawPixel(1, 1), 200u) << "a sloped line changes nothing";
  // Such a large factor would take 200 far beyond a byte; the result stops at 255 instead of
  // wrapping round.
  mask->ShadeMaskLine(1, 0, 1, 1, 1 << 20);
  EXPECT_EQ(mask->RawPixel(1, 0), 255u) << "kept a byte";
  ShadowRegion().ClearRegion();
}

TEST_F(CanvasDrawingTest, BadInputDrawsNothingOutside) {
  EXPECT_EQ(Canvas::Create(PixelType::Rgb32, 0, 10), nullptr);
  EXPECT_EQ(Canvas::Create(PixelType::Rgb32, -5, 10), nullptr);
  EXPECT_EQ(Canvas::Create(PixelType::Rgb32, 20000, 10), nullptr);
  // 16000 x 16000 pixels of four bytes come to 1,024,000,000 bytes.
  EXPECT_EQ(Canvas::Create(PixelType::Rgb32, 16000, 16000), nullptr) << "too many bytes";
  EXPECT_EQ(Canvas::Create(static_cast<PixelType>(7), 4, 4), nullptr);

  for (const PixelType depth : AllDepths()) {
    auto canvas = test::MakeCanvas(depth, 6, 8);
    // Stripe counts that are far too large or negative. The white fill below covers whatever they
    // draw, so they only have to return.
    canvas->FillRamp(0, 0, 6, 8, 'V', kBlack, kWhite, INT32_MAX);
    canvas->FillRamp(0, 0, 6, 8, 'V', kBlack, kWhite, -4);
    // The right edge is -2,000,000,000 + 2,147,483,647 = 147,483,647, so this covers the whole
    // canvas. It gives the white ground on which a stray pixel from the later calls would show.
    canvas->FillRect(-2'000'000'000, -2'000'000'000, INT32_MAX, INT32_MAX, kWhite);
    canvas->FillRect(2, 2, -3, 4, kRed);
    // Position plus size does not fit in 32 bits; a sum that wrapped round could land on the
    // canvas.
    canvas->FillRect(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, kRed);
    // The distance between the two rows is 4,294,967,295, more than a signed 32-bit number holds.
    canvas->DrawLine(INT32_MIN, 0, INT32_MAX, -1, kRed);
    canvas->DrawLine(-1'000'000, 3, 1'000'000, 3, kRed);
    canvas->SetPixel(INT32_MAX, 0, kRed);
    // A tile without height or width has no period to repeat and draws nothing, even with the
    // canvas as its own source.
    canvas->TileRect(0, 0, 6, 8, *canvas, 0, 0, 0, 0, -1, -1, kMaskNone, 0);
    Region outside;
    outside.SetRegionRect(100, 100, 10, 10);
    canvas->pen.clipRegion = &outside;
    canvas->FillRect(0, 0, 6, 8, kGreen);
    Region empty;
    // An empty region shuts out all drawing, while a null pointer means that no region applies.
    canvas->pen.clipRegion = &empty;
    canvas->FillRect(0, 0, 6, 8, kGreen);
    // Both regions end with this round of the loop, so the pen must not keep pointing at them.
    canvas->pen.clipRegion = nullptr;
    // The two long lines cross the canvas at columns 0 and 3.
    EXPECT_EQ(PictureRows(*canvas), (Rows{"RWWRWWWW", "RWWRWWWW", "RWWRWWWW", "RWWRWWWW",
                                      "RWWRWWWW", "RWWRWWWW"}))
        << DepthName(depth);
  }
}

}  // namespace
}  // namespace velto::test
