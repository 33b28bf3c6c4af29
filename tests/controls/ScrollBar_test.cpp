/*
 * Checks scroll bars from their geometry up to their behaviour under scripted mouse and key input.
 * A bar is set up with a range, opened into a parent that records its reports, given a view and
 * then clicked, dragged or scrolled. The tests compare the bar's view with the reports the parent
 * heard. Most bars are 132 long, which leaves a trough of 100 between two 16-pixel buttons, so a
 * trough pixel is one percent of the range. Input steps and held buttons must be scripted before
 * the click that uses them.
 */
#include "controls/widgets/ScrollBar.h"

#include "ControlsTestSupport.h"

namespace velto {
namespace {

using test::ControlsTest;
using test::Heard;

class ScrollBars : public ControlsTest {
 protected:
  // A bar of `length` opened into the recording parent at (top, left).
  void Open(std::int32_t length, FourCC orientation, std::int32_t minimum, std::int32_t maximum,
            std::int32_t top = 0, std::int32_t left = 0) {
    OpenScrollBar(bar_, length, orientation, minimum, maximum, 77);
    OpenIactor(bar_, &parent_, top, left);
  }
  // Builds the report expected for a view. The 77 is the code that Open gives the bar, so both
  // must stay the same.
  Heard Scrolled(std::int32_t start, std::int32_t end) const {
    return {kScrollBar, kScroll, {77u, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end)}};
  }
  // Picks the coordinate that runs along the bar, so one table serves both orientations.
  static std::int32_t Along(const Rect& r, bool vertical) { return vertical ? r.top : r.left; }
  ScrollBar bar_;
};

TEST_F(ScrollBars, ButtonsAndTroughByTypeAndZoom) {
  struct Case {
    std::int32_t type;
    FourCC orientation;
    std::int32_t back, forward, zoomIn, zoomOut, troughStart, troughEnd;
  };
  // The bars are 200 long with buttons of 16. Type 1 puts all buttons at the far end, so with zoom
  // the first is at 200 - 4 * 16 = 136. Type 0 splits them: back and zoom out at 0 and 16, zoom in
  // and forward at 168 and 184.
  const Case cases[] = {
      {1, kVerticalZoom, 136, 152, 168, 184, 0, 136}, {0, kVerticalZoom, 0, 184, 168, 16, 32, 168},
      {1, kVertical, 168, 184, -1, -1, 0, 168},       {0, kVertical, 0, 184, -1, -1, 16, 184},
      {1, kHorizontalZoom, 136, 152, 168, 184, 0, 136}, {0, kHorizontal, 0, 184, -1, -1, 16, 184},
  };
  for (const Case& c : cases) {
    // A global that the bar's layout depends on, so it is set before the bar is opened.
    ScrollBarType = c.type;
    ScrollBar bar;
    OpenScrollBar(bar, 200, c.orientation, 0, 10, 1);
    const bool vertical = c.orientation == kVertical || c.orientation == kVerticalZoom;
    EXPECT_EQ(bar.IsVertical(), vertical);
    EXPECT_EQ(Along(bar.arrowBackRect, vertical), c.back) << test::CodeText(c.orientation) << c.type;
    EXPECT_EQ(Along(bar.arrowForwardRect, vertical), c.forward);
    // A -1 in the table marks a bar without zoom buttons, whose zoom rectangle must be empty.
    if (c.zoomIn >= 0) {
      EXPECT_EQ(Along(bar.zoomInRect, vertical), c.zoomIn);
      EXPECT_EQ(Along(bar.zoomOutRect, vertical), c.zoomOut);
    } else {
      EXPECT_TRUE(bar.zoomInRect.IsEmpty());
    }
    EXPECT_EQ(bar.troughStart, c.troughStart);
    EXPECT_EQ(bar.troughEnd, c.troughEnd);
    EXPECT_EQ(TroughLength(bar), c.troughEnd - c.troughStart);
    EXPECT_EQ(vertical ? bar.Bounds().height : bar.Bounds().width, 200);
    EXPECT_EQ(bar.arrowBack.Bounds().height, 16);
  }
}

TEST_F(ScrollBars, ThumbFromRangeAndView) {
  struct Case {
    std::int32_t minimum, start, end, maximum, thumbStart, thumbEnd;
  };
  // In a trough of 100, a view of 10 in 1000 would be one pixel and becomes 8. The last range is
  // longer than a 32-bit integer can hold; its view lies at the middle, so a thumb of 8 is centred
  // on 50, from 46 to 54.
  const Case cases[] = {
      {0, 0, 10, 1000, 0, 8},      // one pixel rounded up to the minimum
      {0, 0, 50, 100, 0, 50},      // half
      {0, 50, 100, 100, 50, 100},  // the second half
      {5, 5, 5, 5, 0, 100},        // an empty range fills the trough
      {0, 0, 200, 100, 0, 200},    // a view larger than the range
      {-2147483647, 0, 10, 2147483647, 46, 54},
  };
  Open(132, kVertical, 0, 100);
  for (const Case& c : cases) {
    // Written straight into the bar, because SetScrollView would clamp the view and the oversized
    // one would never reach the computation.
    bar_.rangeMin = c.minimum;
    bar_.viewStart = c.start;
    bar_.viewEnd = c.end;
    bar_.rangeMax = c.maximum;
    ComputeScrollThumb(bar_);
    EXPECT_EQ(bar_.thumbStart, c.thumbStart) << c.start << ".." << c.end;
    EXPECT_EQ(bar_.thumbEnd, c.thumbEnd) << c.start << ".." << c.end;
  }
}

TEST_F(ScrollBars, ViewsAreClampedIntoTheRangeAndReported) {
  struct Case {
    std::int32_t start, end, expectedStart, expectedEnd;
    bool reported;
  };
  // Clamping moves a view and keeps its length: -5 to 15 becomes 0 to 20. A view longer than the
  // range becomes the whole range. A view that fits is taken over without a report, since the
  // caller already knows it.
  const Case cases[] = {
      {-5, 15, 0, 20, true}, {95, 115, 80, 100, true}, {10, 30, 10, 30, false}, {-50, 200, 0, 100, true}};
  Open(132, kVertical, 0, 100);
  for (const Case& c : cases) {
    parent_.heard.clear();
    SetScrollView(bar_, c.start, c.end);
    EXPECT_EQ(bar_.viewStart, c.expectedStart);
    EXPECT_EQ(bar_.viewEnd, c.expectedEnd);
    EXPECT_EQ(parent_.heard.size(), c.reported ? 1u : 0u) << c.start;
    if (c.reported) {
      EXPECT_EQ(parent_.heard.front(), Scrolled(c.expectedStart, c.expectedEnd));
    }
  }
}

TEST_F(ScrollBars, ScrollingStopsAtTheEnds) {
  Open(132, kVertical, 0, 100);
  SetScrollView(bar_, 0, 10);
  ScrollBy(bar_, -3);
  // The view is already at the start, so nothing moves and nothing is reported.
  EXPECT_TRUE(parent_.heard.empty());
  ScrollBy(bar_, 95);
  // 0 + 95 would end at 105, so the start is held at 100 - 10 = 90.
  EXPECT_EQ(bar_.viewStart, 90);
  EXPECT_EQ(parent_.heard, (std::vector<Heard>{Scrolled(90, 100)}));
  ScrollBy(bar_, 1);
  EXPECT_EQ(parent_.heard.size(), 1u);
}

// Ranges that do not start at 0: each end stops the view at the range's own
// bound, whichever way and however far it is asked to go.
TEST_F(ScrollBars, ScrollingStopsAtTheEndsOfARangeAwayFromZero) {
  // The view is 10 long, so the last possible start is the maximum less 10: 50 for a maximum of 60
  // and 90 for 100. The step from 25 to 22 stays inside and is not cut.
  const struct {
    std::int32_t minimum, maximum, start, by, expectedStart;
  } cases[] = {
      {20, 100, 50, -100, 20}, {20, 100, 25, -3, 22}, {-40, 60, -10, -1000, -40},
      {-40, 60, 0, 1000, 50},  {20, 100, 85, 10, 90},
  };
  for (const auto& c : cases) {
    ScrollBar bar;
    OpenScrollBar(bar, 132, kVertical, c.minimum, c.maximum, 77);
    OpenIactor(bar, &parent_, 0, 0);
    SetScrollView(bar, c.start, c.start + 10);
    ScrollBy(bar, c.by);
    EXPECT_EQ(bar.viewStart, c.expectedStart) << c.minimum << " by " << c.by;
    EXPECT_EQ(bar.viewEnd, c.expectedStart + 10) << c.minimum << " by " << c.by;
    // Starts 7 below the range and must come back moved up by 7 with its length of 10 unchanged.
    SetScrollView(bar, c.minimum - 7, c.minimum + 3);
    EXPECT_EQ(bar.viewStart, c.minimum) << "a view set below the range";
    EXPECT_EQ(bar.viewEnd, c.minimum + 10);
    // The bar is local to this round, so it is taken off the longer-lived parent before it goes
    // away.
    CloseIactor(bar);
  }
}

TEST_F(ScrollBars, HoldingInTheTroughPagesToTheEndWhereverThePointerIs) {
  Open(132, kVertical, 0, 100, 0, 50);
  SetScrollView(bar_, 0, 10);
  Show();
  // Held at row 20 (below the thumb of rows 0 to 10) while the thumb passes it.
  HoldThenRelease(20, 55, kLeftButton, 2000);
  EXPECT_EQ(Click(bar_, 20, 55), -1);
  // The thumb passes the pointer at row 20 and paging goes on in the direction in which it began,
  // until the view reaches the end.
  EXPECT_EQ(bar_.viewStart, 90);
  EXPECT_EQ(bar_.viewEnd, 100);
  EXPECT_EQ(parent_.heard.back(), Scrolled(90, 100));
}

TEST_F(ScrollBars, ArrowsStepAndRepeatWhileHeld) {
  Open(132, kVertical, 0, 1000, 0, 50);
  SetScrollView(bar_, 0, 10);
  Show();
  // Taken after opening, so the rectangle is in the coordinates that the scripted pointer uses.
  const Rect forward = bar_.arrowForward.Bounds();
  // Released at once: one step.
  test::ScriptedInput::steps.push_back({forward.top + 2, forward.left + 2, 0});
  Click(bar_.arrowForward, forward.top + 2, forward.left + 2);
  EXPECT_EQ(bar_.viewStart, 1);
  EXPECT_EQ(bar_.arrowForward.state, 0);
  // Held for 400 ms: at once, after 350 ms, then every 20 ms or so.
  parent_.heard.clear();
  // Cleared together with the reports, so that the first time belongs to the first report of the
  // hold.
  parent_.times.clear();
  HoldThenRelease(forward.top + 2, forward.left + 2, kLeftButton, 400);
  Click(bar_.arrowForward, forward.top + 2, forward.left + 2);
  // Stops the test here if there are fewer than three reports, since the lines below index the
  // times.
  ASSERT_GE(parent_.times.size(), 3u);
  EXPECT_GE(parent_.times[1] - parent_.times[0], 350u);
  EXPECT_LT(parent_.times[1] - parent_.times[0], 360u);
  EXPECT_GE(parent_.times[2] - parent_.times[1], 20u);
  EXPECT_LT(parent_.times[2] - parent_.times[1], 30u);
  // Both buttons held: the large step.
  const std::int32_t before = bar_.viewStart;
  test::ScriptedInput::steps.push_back({forward.top + 2, forward.left + 2, 0});
  // The shift state turns the step of 1 into a step of 10.
  TheMainWindowInput().shift = -1;
  MakeEvent(CurrentEvent, kMouse, kLeftClick, forward.top + 2, forward.left + 2, 0);
  DispatchToIactor(bar_.arrowForward);
  EXPECT_EQ(bar_.viewStart, before + 10);
}

TEST_F(ScrollBars, ZoomButtonsSendTheirAmounts) {
  Open(132, kVerticalZoom, 0, 100, 0, 50);
  Show();
  const Rect in = bar_.zoomIn.Bounds();
  HoldThenRelease(in.top + 2, in.left + 2, kLeftButton, 60);
  TheMainWindowInput().shift = -1;
  MakeEvent(CurrentEvent, kMouse, kLeftClick, in.top + 2, in.left + 2, 0);
  DispatchToIactor(bar_.zoomIn);
  ASSERT_EQ(parent_.heard.size(), 1u);  // 60 ms is before the first repeat
  // Shift is held, so the amount is 10 instead of 1.
  EXPECT_EQ(parent_.heard[0], (Heard{kScrollBar, kZoomIn, {77u, 10u, 0u}}));
  // Lets go of shift, so that zooming out sends the small amount.
  test::HoldModifiers({});
  const Rect out = bar_.zoomOut.Bounds();
  test::ScriptedInput::steps.push_back({out.top + 2, out.left + 2, 0});
  Click(bar_.zoomOut, out.top + 2, out.left + 2);
  // Zooming out sends a negative amount. The words are unsigned, so -1 travels as its unsigned
  // equivalent and the receiver has to cast it back.
  EXPECT_EQ(parent_.heard[1], (Heard{kScrollBar, kZoomOut, {77u, static_cast<std::uint32_t>(-1), 0u}}));
}

// Each drag test runs once with either value of the warp recorder's switch, and the results have
// to be the same.
class ThumbDrags : public ScrollBars, public ::testing::WithParamInterface<bool> {};

TEST_P(ThumbDrags, ADraggedThumbStopsAtTheEnd) {
  warps_.systemMoves = GetParam();
  Open(132, kVertical, 0, 100, 0, 50);
  SetScrollView(bar_, 0, 10);
  Show();
  // The thumb covers rows 0 to 9 of a 100-row trough; dragged 300 rows down.
  for (std::int32_t y = 5; y <= 305; y += 20) test::ScriptedInput::steps.push_back({y, 55, kLeftButton});
  test::ScriptedInput::steps.push_back({305, 55, 0});
  Click(bar_, 5, 55);
  EXPECT_EQ(bar_.viewStart, 90);
  EXPECT_EQ(bar_.viewEnd, 100);
  // The line below reads the last target, which must not be done on an empty list.
  ASSERT_FALSE(warps_.targets.empty());
  // The pointer goes to the middle of the thumb, its column kept.
  EXPECT_EQ(warps_.targets.back(), std::make_pair((bar_.thumbStart + bar_.thumbEnd) / 2, 55));
}

TEST_P(ThumbDrags, SmallMovesScrollInProportion) {
  warps_.systemMoves = GetParam();
  Open(132, kVertical, 0, 1000, 0, 50);
  SetScrollView(bar_, 0, 100);
  Show();
  // 10 rows of a 100-row trough are a tenth of the range.
  test::ScriptedInput::steps.push_back({15, 55, kLeftButton});
  test::ScriptedInput::steps.push_back({15, 55, 0});
  // The press at row 5 is on the thumb, which covers 10 rows. Moving to row 15 scrolls by 10 / 100
  // * 1000 = 100.
  Click(bar_, 5, 55);
  EXPECT_EQ(bar_.viewStart, 100);
}

INSTANTIATE_TEST_SUITE_P(WarpingOrNot, ThumbDrags, ::testing::Bool());

TEST_F(ScrollBars, KeysWorkOnlyWhenEnabled) {
  Open(132, kVertical, 0, 100);
  SetScrollView(bar_, 0, 10);
  // A new bar leaves keys alone and answers 0, so they remain free for others.
  EXPECT_EQ(Key(bar_, kKeyArrowDown), 0);
  bar_.keysEnabled = kByteOn;
  struct Case {
    std::int32_t key;
    ModifierBytes modifiers;
    std::int32_t start;
  };
  // The cases build on each other from a start of 0: +1, +10 with shift, +10 for a page, -1, -10
  // and -10 with shift, back to 0. The left arrow works on a vertical bar as well.
  const Case cases[] = {{kKeyArrowDown, {}, 1},  {kKeyArrowDown, {-1, 0, 0, 0}, 11}, {kKeyPageDown, {}, 21},
                        {kKeyArrowUp, {}, 20},   {kKeyPageUp, {}, 10},               {kKeyArrowLeft, {-1, 0, 0, 0}, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Key(bar_, c.key, c.modifiers), -1);
    EXPECT_EQ(bar_.viewStart, c.start) << c.key;
  }
}

TEST_F(ScrollBars, LookOfAVerticalAndAHorizontalBar) {
  ScrollBar horizontal;
  Open(80, kVerticalZoom, 0, 100, 2, 2);
  SetScrollView(bar_, 20, 50);
  OpenScrollBar(horizontal, 60, kHorizontal, 0, 10, 5);
  OpenIactor(horizontal, &parent_, 2, 30);
  SetScrollView(horizontal, 5, 10);
  Show();
  // The compared area holds both bars: the vertical one ends at row 82 and the horizontal one at
  // column 90.
  ExpectMatchesReference("scrollbars", MakeRect(0, 0, 84, 100));
}

}  // namespace
}  // namespace velto
