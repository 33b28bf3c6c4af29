/*
 * Checks the rectangle arithmetic behind the screen layout with worked numbers: edges and overlap,
 * clipping, placing on a screen, placing text, and box shades. Rectangles are written as top,
 * left, height, width. The tables of cases pair an input with its expected place, and the screen
 * test works on the global ScreenMetrics, which it has to put back.
 */
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "gui/regions/Rect.h"
#include "kernel/system/ScreenMetrics.h"

namespace velto {
namespace {

using test::GuiTest;

// A rectangle at 10, 20 of 5 by 8 covers rows 10 to 14 and columns 20 to 27, so row 15 and column
// 28 are already outside.
TEST(RectTest, EdgesAreExclusive) {
  const Rect r{10, 20, 5, 8};
  EXPECT_TRUE(r.RectContains(10, 20));
  EXPECT_TRUE(r.RectContains(14, 27));
  EXPECT_FALSE(r.RectContains(15, 20));
  EXPECT_FALSE(r.RectContains(10, 28));
  EXPECT_TRUE(r.RectInsideRect(Rect{10, 20, 5, 8}));
  EXPECT_FALSE(r.RectInsideRect(Rect{10, 20, 6, 8}));
  EXPECT_FALSE(r.RectsOverlap(Rect{15, 20, 5, 5})) << "touching is not overlapping";
  EXPECT_TRUE(r.RectsOverlap(Rect{14, 27, 5, 5}));
}

TEST(RectTest, IntersectionLeavesTheRectWhenEmpty) {
  Rect r{0, 0, 10, 10};
  EXPECT_FALSE(r.IntersectRect(10, 0, 5, 5));
  EXPECT_EQ(r.height, 10);
  // Columns -5 to 2 meet columns 0 to 9 in 0 to 2, hence left 0 and width 3.
  EXPECT_TRUE(r.IntersectRect(5, -5, 100, 8));
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.height, 5);
  EXPECT_EQ(r.width, 3);
  EXPECT_TRUE(r.ClipRectToRect(nullptr));
  // The far edges are -2,000,000,000 + 2,100,000,000 = 100,000,000, well past the rectangle. In
  // the next call the sum of place and size no longer fits 32 bits.
  EXPECT_TRUE(r.IntersectRect(-2'000'000'000, -2'000'000'000, 2'100'000'000, 2'100'000'000));
  EXPECT_FALSE(r.IntersectRect(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX)) << "no overflow";
}

TEST(RectTest, PlacingOnTheScreen) {
  // The checks below are EXPECTs, which go on after a failure, so the line that restores the
  // metrics is still reached.
  const ScreenMetricsRecord saved = ScreenMetrics;
  ScreenMetrics.screenHeight = 600;
  ScreenMetrics.screenWidth = 800;
  struct Case {
    Rect in;
    bool centre;
    Rect out;
  };
  // A rectangle past the bottom moves up to 600 - 10 = 590. One taller than the screen ends up at
  // 600 - 700 = -100 when it starts at 10, but at 0 when it starts above the screen. Centring
  // rounds down, also below zero: (600 - 101) / 2 gives 249 and (600 - 601) / 2 gives -1.
  const Case cases[] = {
      {{-5, -7, 10, 10}, false, {0, 0, 10, 10}},
      {{595, 795, 10, 10}, false, {590, 790, 10, 10}},
      {{10, 10, 700, 10}, false, {-100, 10, 700, 10}},
      {{-10, 10, 700, 10}, false, {0, 10, 700, 10}},
      {{0, 0, 101, 201}, true, {249, 299, 101, 201}},
      {{0, 0, 601, 10}, true, {-1, 395, 601, 10}},
  };
  for (const Case& c : cases) {
    Rect r = c.in;
    c.centre ? r.CentreRectOnScreen() : r.KeepRectOnScreen();
    EXPECT_EQ(r.top, c.out.top);
    EXPECT_EQ(r.left, c.out.left);
  }
  ScreenMetrics = saved;
}

TEST(RectTest, TextPlacement) {
  const Rect r{10, 20, 30, 100};
  struct Case {
    FourCC v, h;
    std::int32_t margin, textWidth;
    TextPlacement expected;
  };
  const std::int32_t H = 12;
  // Expected values are y, x and the width limit, where -1 means no limit. Inside the rectangle a
  // text too wide starts at the margin, 20 + 2 = 22, and is limited to 100 - 2 * 2 = 96. Right
  // alignment leaves the margin out, 120 - 40 = 80, while bottom alignment takes it off. Above the
  // rectangle even a text 140 wide stays unlimited, and an unknown vertical code gives 0, 0.
  const Case cases[] = {
      {kAlignTop, kAlignLeft, 2, 40, {12, 22, 96}},
      {kAlignCentre, kAlignCentre, 2, 40, {10 + 15 - 6, 20 + 50 - 20, -1}},
      {kAlignCentre, kAlignCentre, 2, 140, {19, 22, 96}},  // too wide: margin and limit
      {kAlignBottom, kAlignRight, 2, 40, {10 + 30 - 12 - 2, 120 - 40, -1}},
      {kAlignBottom, kAlignRight, 2, 99, {26, 22, 96}},
      {kAlignTop, kAlignOutsideLeft, 3, 40, {13, 20 - 40 - 3, -1}},
      {kAlignTop, kAlignOutsideRight, 3, 40, {13, 123, -1}},
      {kAlignOutsideTop, kAlignCentre, 3, 140, {10 - 12 - 3, 20 + 50 - 70, -1}},
      {kAlignOutsideBottom, kAlignRight, 3, 40, {43, 80, -1}},
      {kAlignOutsideBottom, kAlignOutsideLeft, 3, 40, {43, 0, -1}},
      {MakeCode("XXXX"), kAlignLeft, 0, 40, {0, 0, -1}},
      {kAlignTop, kAlignLeft, 60, 40, {70, 80, 0}},  // the limit is never negative
  };
  for (const Case& c : cases) {
    const TextPlacement p = PlaceTextInRect(r, c.v, c.h, c.margin, H, c.textWidth);
    EXPECT_EQ(p.y, c.expected.y);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.widthLimit, c.expected.widthLimit);
  }
  // The two bounds part the heights into three fonts: 5 lies below both, 12 between them and 16
  // above both.
  EXPECT_EQ(ChooseFontForHeight(5, 10, 14), 0);
  EXPECT_EQ(ChooseFontForHeight(12, 10, 14), 1);
  EXPECT_EQ(ChooseFontForHeight(16, 10, 14), 2);
}

// The dark shades are two thirds and one third of the value, 170 and 85 for 255. The light ones go
// two fifths and one fifth of the way up to 255, so 0 gives 102 and 51 and 255 stays as it is.
TEST(RectTest, BoxShades) {
  const BoxShades white = ShadesOf(255);
  EXPECT_EQ(white.light1, 255);
  EXPECT_EQ(white.light2, 255);
  EXPECT_EQ(white.dark2, 170);
  EXPECT_EQ(white.dark1, 85);
  const BoxShades black = ShadesOf(0);
  EXPECT_EQ(black.light1, 102);
  EXPECT_EQ(black.light2, 51);
  EXPECT_EQ(black.dark2 + black.dark1, 0);
}

}  // namespace
}  // namespace velto
