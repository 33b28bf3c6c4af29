/*
 * Checks the drawing calls that take no canvas and work on the current one, using its pen for
 * origin, colours and clip. PushCanvas saves the previous canvas and pen and makes a new canvas
 * current; PopCanvas brings the saved ones back. A pop returns the canvas only when its last use
 * ends and something was drawn on it. Pushes and pops have to balance, since the stack is shared
 * by all callers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GuiTestSupport.h"

namespace velto {
namespace {

using test::CanvasFrom;
using test::GuiTest;
using test::PictureRows;
using Rows = std::vector<std::string>;

class DrawingContextTest : public GuiTest {};

TEST_F(DrawingContextTest, NothingHappensWithoutACanvas) {
  EXPECT_EQ(CurrentCanvas(), nullptr);
  EXPECT_EQ(GetPixel(0, 0), 0u);
  FillRect(0, 0, 5, 5, kRed);
  DrawLine(0, 0, 5, 5, kRed);
  SetColours(kRed, kBlue);
  EXPECT_EQ(SetClipRegion(&UnboundedRegion()), nullptr);
  // Starts out non-empty, so the height of 0 below shows that GetClipRect wrote an empty
  // rectangle.
  Rect clip{1, 1, 1, 1};
  GetClipRect(clip);
  EXPECT_EQ(clip.height, 0);
}

TEST_F(DrawingContextTest, PushingTwiceAndPopping) {
  auto canvas = test::MakeCanvas(PixelType::Rgb32, 4, 4);
  PushCanvas(canvas.get());
  // The vertical offset comes first: originY becomes 1 and originX 2.
  SetOrigin(1, 2);
  SetColours(kRed, -1);
  // The same canvas may be pushed again: its use count rises to 2 and its pen is saved, to return
  // with the matching pop.
  PushCanvas(canvas.get());
  EXPECT_EQ(canvas->pen.originY, 0) << "the inner push starts with a reset pen";
  EXPECT_EQ(canvas->useCount, 2);
  FillRect(0, 0, 1, 1, kPenForeColour);
  EXPECT_EQ(PopCanvas(), nullptr) << "still in use";
  EXPECT_EQ(canvas->pen.originX, 2) << "the outer pen is back";
  EXPECT_EQ(canvas->pen.fore, kRed);
  EXPECT_EQ(canvas->pen.back, kWhite) << "a dark fore colour gets white behind it";
  EXPECT_EQ(PopCanvas(), canvas.get());
  EXPECT_EQ(DrawingDepth(), 0);

  PushCanvas(canvas.get());
  EXPECT_TRUE(canvas->dirtyBounds.IsEmpty()) << "a first push resets the canvas";
  EXPECT_EQ(PopCanvas(), nullptr) << "nothing drawn";
}

TEST_F(DrawingContextTest, ChoosingContrastingColours) {
  auto canvas = test::MakeCanvas(PixelType::Rgb32, 1, 1);
  PushCanvas(canvas.get());
  // A colour of -1 asks for one that contrasts with the other: black against a light colour, white
  // against a dark one. With both left open the pen becomes white on black.
  SetColours(-1, kWhite);
  EXPECT_EQ(canvas->pen.fore, kBlack);
  SetColours(kYellow, -1);
  EXPECT_EQ(canvas->pen.back, kBlack);
  SetColours(-1, -1);
  EXPECT_EQ(canvas->pen.fore, kWhite);
  EXPECT_EQ(canvas->pen.back, kBlack);
  PopCanvas();
}

TEST_F(DrawingContextTest, ClipRectFollowsTheOrigin) {
  auto canvas = CanvasFrom(PixelType::Rgb32, {"......", "......", "......", "......"});
  PushCanvas(canvas.get());
  SetOrigin(1, 1);
  // ClipTo works in origin coordinates and narrows the current clip. With the origin at (1, 1)
  // this leaves canvas rows 1 to 2 and columns 1 to 3, the red block in the picture.
  ClipTo(0, 0, 2, 3);
  Rect clip;
  GetClipRect(clip);
  EXPECT_EQ(clip.top, 0);
  EXPECT_EQ(clip.width, 3);
  FillRect(-1, -1, 10, 10, kRed);
  ClipTo(5, 5, 2, 2);  // outside what is left: nothing may be drawn any more
  FillRect(-1, -1, 10, 10, kGreen);
  // SetClipRect replaces the clip instead of narrowing it, so drawing works again, here only at
  // canvas row 3, column 1.
  SetClipRect(Rect{2, 0, 1, 1});
  FillRect(-1, -1, 10, 10, kBlue);
  PopCanvas();
  EXPECT_EQ(PictureRows(*canvas), (Rows{"......", ".RRR..", ".RRR..", ".B...."}));
}

TEST_F(DrawingContextTest, StackOfFiftyAndEmptyPops) {
  std::vector<std::unique_ptr<Canvas>> canvases;
  for (int i = 0; i < 51; ++i) canvases.push_back(test::MakeCanvas(PixelType::Index8, 2, 2));
  for (int i = 0; i < 50; ++i) PushCanvas(canvases[i].get());
  EXPECT_EQ(DrawingDepth(), 50);
  const std::int32_t errors = KernelSeam::ErrorCount();
  // The stack is full at 50. This push reports an error and saves nothing, yet still switches the
  // current canvas.
  PushCanvas(canvases[50].get());
  EXPECT_EQ(KernelSeam::ErrorCount(), errors + 1);
  EXPECT_EQ(KernelSeam::LastErrorNumber(), 7991);
  EXPECT_EQ(DrawingDepth(), 50);
  EXPECT_EQ(CurrentCanvas(), canvases[50].get()) << "drawing goes on on the new canvas";
  // Ten more pops than pushes: on an empty stack they must leave the depth at 0.
  for (int i = 0; i < 60; ++i) PopCanvas();
  EXPECT_EQ(DrawingDepth(), 0);
  EXPECT_EQ(CurrentCanvas(), nullptr) << "the first saved canvas was none";
}

TEST_F(DrawingContextTest, ADestroyedCanvasLeavesTheStack) {
  auto outer = test::MakeCanvas(PixelType::Rgb32, 2, 2);
  auto inner = test::MakeCanvas(PixelType::Rgb32, 2, 2);
  PushCanvas(outer.get());
  PushCanvas(inner.get());
  // One canvas is only saved on the stack and the other is current. Both references must go, or
  // the fill and the pops below would touch freed memory.
  outer.reset();
  inner.reset();
  FillRect(0, 0, 2, 2, kRed);
  EXPECT_EQ(PopCanvas(), nullptr);
  EXPECT_EQ(CurrentCanvas(), nullptr);
  PopCanvas();
}

TEST_F(DrawingContextTest, KnobPointerStraightUp) {
  auto canvas = test::MakeCanvas(PixelType::Rgb32, 20, 20);
  PushCanvas(canvas.get());
  DrawKnobPointer(Rect{0, 0, 20, 20}, 0.5f, kWhite);
  PopCanvas();
  for (std::int32_t y = 0; y < 20; ++y) {
    for (std::int32_t x = 0; x < 20; ++x) {
      // Comparing two truth values catches stray pixels as well as missing ones. The pointer
      // covers column 10 from row 1 to row 9, leaving out the centre row 10 and the edge row 0.
      EXPECT_EQ(canvas->ColourAt(y, x) == kWhite, x == 10 && y >= 1 && y <= 9) << y << "," << x;
    }
  }
}

TEST_F(DrawingContextTest, RectHelpersDrawOnTheCurrentCanvas) {
  auto canvas = CanvasFrom(PixelType::Rgb32, {"RRRRRR", "RRRRRR", "RRRRRR", "RRRRRR", "RRRRRR"});
  PushCanvas(canvas.get());
  // Rectangles are given as top, left, height, width, so this frame spans 4 rows and 5 columns.
  Rect{0, 0, 4, 5}.FrameRect(kWhite, kBlue);
  Rect{4, 4, 1, 2}.PaintRect(kGreen);
  PopCanvas();
  EXPECT_EQ(PictureRows(*canvas), (Rows{"WWWWWR", "WBBBWR", "WBBBWR", "WWWWWR", "RRRRGG"}));

  auto box = test::MakeCanvas(PixelType::Rgb32, 6, 6, kRed);
  PushCanvas(box.get());
  // The bevel is two pixels wide. Nothing is lighter than white, so the light edges stay white,
  // while the dark ones are one third and two thirds of it: 85 and 170.
  Rect{0, 0, 6, 6}.Draw3DBox(kWhite, false);
  PopCanvas();
  EXPECT_EQ(box->ColourAt(0, 0), kRed) << "corners keep what was there";
  EXPECT_EQ(box->ColourAt(0, 1), kWhite) << "outer top-left light 1";
  EXPECT_EQ(box->ColourAt(1, 1), kWhite) << "inner top-left light 2";
  EXPECT_EQ(box->ColourAt(5, 2), MakeColour(85, 85, 85)) << "outer bottom-right dark 1";
  EXPECT_EQ(box->ColourAt(4, 3), MakeColour(170, 170, 170)) << "inner bottom-right dark 2";
  EXPECT_EQ(box->ColourAt(2, 2), kWhite) << "the centre in the colour";
}

TEST_F(DrawingContextTest, ScreenDrawingSendsTheChangedRectangle) {
  // Static because the callback captures nothing; it is cleared as it keeps its contents between
  // runs.
  static std::vector<std::int32_t> sent;
  sent.clear();
  auto screen = test::MakeCanvas(PixelType::Rgb32, 10, 10);
  SetScreenCanvas(screen.get(), [](const Canvas&, std::int32_t top, std::int32_t left,
                                   std::int32_t height, std::int32_t width) {
    sent = {top, left, height, width};
  });
  BeginScreenDraw();
  FillRect(2, 3, 4, 5, kRed);
  EndScreenDraw();
  EXPECT_EQ(sent, (std::vector<std::int32_t>{2, 3, 4, 5}));
  // Sending empties the dirty bounds, so the next screen draw reports only its own changes.
  EXPECT_TRUE(screen->dirtyBounds.IsEmpty());
  SetScreenCanvas(nullptr, nullptr);
  // Without a screen canvas the pair must do nothing.
  BeginScreenDraw();
  EndScreenDraw();
}

}  // namespace
}  // namespace velto
