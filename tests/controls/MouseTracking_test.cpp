/*
 * Checks the drawing that follows the mouse during a drag, the positions reported meanwhile, and
 * the codes made from wheel events. A drag test places the cursor with the button held, scripts
 * the mouse steps that follow, and calls a tracking function, which returns after the step that
 * releases the button. The callback Record gathers the reported positions in a static list, and
 * RedPixels searches the whole test window for feedback left behind.
 */
#include "controls/tracking/MouseTracking.h"

#include <set>
#include <vector>

#include "ControlsTestSupport.h"
#include "gui/events/InputTests.h"
#include "model/base/UserFuncCodes.h"

namespace velto {
namespace {

using test::ControlsTest;

class Tracking : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Show();
    calls_.clear();
  }
  // The red pixels of the window.
  static std::set<std::pair<std::int32_t, std::int32_t>> RedPixels() {
    std::set<std::pair<std::int32_t, std::int32_t>> red;
    for (std::int32_t y = 0; y < kScreenHeight; ++y) {
      for (std::int32_t x = 0; x < kScreenWidth; ++x) {
        if (test::TestWindow::pixels->ColourAt(y, x) == kRed) red.emplace(y, x);
      }
    }
    return red;
  }
  // The tracking functions call this with pointers to the current values, and once with null at
  // the end of the drag, which is stored as four -1.
  static void Record(std::int32_t* a, std::int32_t* b, std::int32_t* c, std::int32_t* d) {
    if (a == nullptr) {
      calls_.push_back({-1, -1, -1, -1});
      return;
    }
    calls_.push_back({*a, *b, *c, *d});
  }
  // Puts the cursor in place with the left button already down, as a tracking function finds it
  // when a drag begins.
  static void Start(std::int32_t y, std::int32_t x) {
    CursorState.y = static_cast<std::int16_t>(y);
    CursorState.x = static_cast<std::int16_t>(x);
    CursorState.buttons = kLeftButton;
  }
  // Static because Record is passed as a plain function and has no fixture object to reach; SetUp
  // empties it for each test.
  static inline std::vector<std::array<std::int32_t, 4>> calls_;
};

TEST_F(Tracking, FeedbackRectanglesCoverTheirCornersExactly) {
  struct Case {
    std::int32_t y1, x1, y2, x2, top, left, bottom, right;
  };
  // The second case gives the corners in reverse order, and its rectangle lies one pixel further
  // down and right: 11 to 21 and 11 to 31.
  for (const Case c : {Case{10, 10, 20, 30, 10, 10, 20, 30}, Case{20, 30, 10, 10, 11, 11, 21, 31}}) {
    DrawFeedbackRectangle(c.y1, c.x1, c.y2, c.x2, true);
    const auto red = RedPixels();
    for (const auto& [y, x] : red) {
      EXPECT_TRUE(y >= c.top && y <= c.bottom && x >= c.left && x <= c.right) << y << "," << x;
    }
    // The bottom right corner pixel is left out, while the other three are drawn.
    EXPECT_FALSE(red.count({c.bottom, c.right}));
    EXPECT_TRUE(red.count({c.top, c.left}) && red.count({c.bottom, c.left}) && red.count({c.top, c.right}));
    // The edges are two pixels thick: the second row from the top is red and the third is not.
    EXPECT_TRUE(red.count({c.top + 1, c.left + 5}) && red.count({c.bottom - 1, c.left + 5}));
    EXPECT_FALSE(red.count({c.top + 2, c.left + 5}));
    DrawFeedbackRectangle(c.y1, c.x1, c.y2, c.x2, false);
    EXPECT_TRUE(RedPixels().empty());
  }
}

TEST_F(Tracking, ARectangleFollowsTheMouseAndLeavesNoMark) {
  Start(50, 50);
  test::ScriptedInput::steps = {{55, 60, kLeftButton}, {60, 70, kLeftButton}, {62, 71, 0}};
  std::int32_t y = 20, x = 30;
  // y and x go in as the rectangle's place and come out as the distance moved: from 50, 50 to the
  // release at 62, 71 is 12 and 21. The result is the horizontal distance.
  EXPECT_EQ(DragRectangle(y, x, 10, 12, Record), 21);
  EXPECT_EQ(y, 12);
  EXPECT_EQ(x, 21);
  ASSERT_EQ(calls_.size(), 3u);
  // The place plus the mouse's way so far: 20 + 5 and 30 + 10, then the unchanged size. The
  // release step reports no place, just the null call.
  EXPECT_EQ(calls_[0], (std::array<std::int32_t, 4>{25, 40, 10, 12}));
  EXPECT_EQ(calls_[1], (std::array<std::int32_t, 4>{30, 50, 10, 12}));
  EXPECT_EQ(calls_[2], (std::array<std::int32_t, 4>{-1, -1, -1, -1}));
  EXPECT_TRUE(RedPixels().empty());
}

TEST_F(Tracking, LockedCoordinatesStayAndReportNoDisplacement) {
  Start(50, 50);
  test::ScriptedInput::steps = {{70, 90, kLeftButton}, {70, 90, 0}};
  std::int32_t y = 20, x = 30;
  // The mouse also moves 40 columns, but the column stays locked and the horizontal distance
  // returned is 0.
  EXPECT_EQ(DragRectangleVertically(y, x, 5, 5, Record), 0);
  // This is the distance 70 - 50, which happens to equal the starting row.
  EXPECT_EQ(y, 20);
  EXPECT_EQ(calls_[0][1], 30);
}

TEST_F(Tracking, ARectangleWithoutHeightShowsNoOutline) {
  Start(50, 50);
  test::ScriptedInput::steps = {{55, 55, kLeftButton}, {58, 59, kLeftButton}, {58, 59, 0}};
  std::int32_t y = 10, x = 10;
  static bool anyRed = false;
  anyRed = false;
  EXPECT_EQ(DragRectangle(y, x, 0, 20, [](std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*) {
    // Looks during the drag as well, since an outline drawn and erased again would not show at the
    // end.
    anyRed = anyRed || !RedPixels().empty();
  }), 9);
  EXPECT_EQ(y, 8);
  EXPECT_FALSE(anyRed);
  EXPECT_TRUE(RedPixels().empty());
}

TEST_F(Tracking, SpansKeepToTheirDirections) {
  struct Case {
    char vertical, horizontal;
    std::int32_t fixedHeight, mouseY, mouseX, row, column;
  };
  // 'R' and 'L' keep the column from going left or right of the start, 'U' and 'D' keep the row
  // from going below or above it, and '*' leaves it free. A fixed height sets the last row
  // whatever the mouse does: 40 + 5 - 1 = 44.
  const Case cases[] = {
      {'*', 'R', 5, 80, 60, 44, 100},  // left of the start: the column stays
      {'*', 'R', 5, 80, 150, 44, 150}, {'*', 'L', 0, 80, 150, 80, 100}, {'U', '*', 0, 80, 150, 40, 150},
      {'D', '*', 0, 10, 150, 40, 150}, {'U', '*', 0, 10, 120, 10, 120}, {'*', '*', 0, 10, 20, 10, 20},
  };
  for (const Case& c : cases) {
    calls_.clear();
    Start(40, 100);
    test::ScriptedInput::steps = {{c.mouseY, c.mouseX, kLeftButton}, {c.mouseY, c.mouseX, 0}};
    TrackSpan(40, 100, c.fixedHeight, c.vertical, 0, c.horizontal, Record);
    // One call for the step with the button held and one for the end.
    ASSERT_EQ(calls_.size(), 2u);
    EXPECT_EQ(calls_[0], (std::array<std::int32_t, 4>{40, 100, c.row, c.column})) << c.vertical << c.horizontal;
    EXPECT_TRUE(RedPixels().empty());
  }
}

TEST_F(Tracking, TrackingCoordinatesAreRelativeToTheDragOrigin) {
  DragOrigin = {10, 20};
  Start(50, 50);
  test::ScriptedInput::steps = {{50, 50, kLeftButton}, {50, 50, 0}};
  static bool markAtOrigin = false;
  DragRubberBand(40, 30, [](std::int32_t* a, std::int32_t*, std::int32_t*, std::int32_t*) {
    if (a != nullptr) markAtOrigin = true;
  });
  // Put back before the checks, because a failed ASSERT leaves the test at once and the global
  // origin would stay shifted for later tests.
  DragOrigin = {};
  ASSERT_EQ(calls_.size(), 0u);
  EXPECT_TRUE(markAtOrigin);
  EXPECT_TRUE(RedPixels().empty());
}

TEST_F(Tracking, LinesAreDottedAndErased) {
  DrawFeedbackLine(10, 10, 14, 30, true);
  const auto red = RedPixels();
  // Columns 10 to 29 get one dot each. Halfway along, at column 20, the row is 10 + 4 / 2 = 12.
  EXPECT_EQ(red.size(), 20u);  // one dot a column, the end point left out
  EXPECT_TRUE(red.count({10, 10}));
  EXPECT_FALSE(red.count({14, 30}));
  EXPECT_TRUE(red.count({12, 20}));
  DrawFeedbackLine(10, 10, 14, 30, false);
  EXPECT_TRUE(RedPixels().empty());
  // The end point is left out, so a line that ends where it starts has no dots.
  DrawFeedbackLine(5, 5, 5, 5, true);
  EXPECT_TRUE(RedPixels().empty());

  Start(20, 20);
  test::ScriptedInput::steps = {{30, 25, kLeftButton}, {40, 25, kLeftButton}, {40, 25, 0}};
  TrackLine(20, 20, Record);
  ASSERT_EQ(calls_.size(), 3u);
  EXPECT_EQ(calls_[1][0], 40);
  EXPECT_TRUE(RedPixels().empty());
}

TEST_F(Tracking, ToolSymbolsOutsideTheFormsDrawNothing) {
  BeginScreenDraw();
  // 15 and -1 lie just outside the forms 0 to 14, which MouseFormName below names.
  DrawToolSymbol(0, 0, 15, kRed);
  DrawToolSymbol(0, 0, -1, kRed);
  EndScreenDraw();
  EXPECT_TRUE(RedPixels().empty());
  BeginScreenDraw();
  DrawToolSymbol(0, 0, 3, kRed);  // the background, and no form loaded
  EndScreenDraw();
  EXPECT_EQ(RedPixels().size(), 256u);
}

TEST_F(Tracking, MouseFormNames) {
  EXPECT_EQ(MouseFormName(0), MakeCode("CROS"));
  EXPECT_EQ(MouseFormName(5), MakeCode("GUM"));
  EXPECT_EQ(MouseFormName(14), kHelpCode);
  EXPECT_EQ(MouseFormName(15), MakeCode("????"));
  EXPECT_EQ(MouseFormName(-1), MakeCode("????"));
}

TEST_F(Tracking, WheelCodesAndArrowKeys) {
  struct Case {
    std::int32_t amount;
    ModifierBytes modifiers;
    FourCC code;
    std::int32_t key;
  };
  // The sign picks up or down, or right or left when the third modifier byte is set; the size of
  // the amount does not matter. The second byte turns "sc" into "zm", and the first puts the code
  // in capitals. An amount of 0 gives no code.
  const Case cases[] = {
      {1, {}, MakeCode("scup"), kKeyArrowUp},
      {-1, {}, MakeCode("scdn"), kKeyArrowDown},
      {-2, {-1, 0, 0, 0}, MakeCode("SCDN"), kKeyArrowDown},
      {1, {0, 0, -1, 0}, MakeCode("scrg"), kKeyArrowRight},
      {-1, {0, -1, -1, 0}, MakeCode("zmlf"), kKeyArrowLeft},
      {3, {-1, -1, -1, 0}, MakeCode("ZMRG"), kKeyArrowRight},
      {0, {}, 0, 0},
  };
  for (const Case& c : cases) {
    test::HoldModifiers(c.modifiers);
    MakeEvent(CurrentEvent, kMouse, kWheel, 10, 10, c.amount);
    EXPECT_EQ(WheelCode(), c.code) << c.amount;
    // Turns the current event itself into a key press, so the wheel code has to be read before
    // this.
    EXPECT_EQ(WheelToArrowKey(), c.code != 0);
    if (c.code == 0) continue;
    EXPECT_EQ(IsKey(c.key), -1);
    const char third = static_cast<char>((c.code >> 8) & 0xFF);
    // Shift survives in the key event just when the code is in capitals, as for "SCDN".
    EXPECT_EQ(CurrentEvent.shift, third >= 'A' && third <= 'Z' ? -1 : 0);
    EXPECT_EQ(CurrentEvent.control, c.modifiers.control);
    EXPECT_EQ(CurrentEvent.alt, 0);
  }
  // An event that is not from the wheel has no code either.
  MakeEvent(CurrentEvent, kKeyDown, 'a');
  EXPECT_EQ(WheelCode(), 0u);
}

}  // namespace
}  // namespace velto
