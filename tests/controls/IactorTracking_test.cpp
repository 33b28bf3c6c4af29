// Tracking in an object's own coordinates: the selection rectangle and the
// span bands stretched to the right and to the left.
#include "controls/tracking/IactorTracking.h"

#include <vector>

#include "ControlsTestSupport.h"
#include "gui/events/InputTests.h"

namespace velto {
namespace {

using test::ControlsTest;

class IactorTrackingTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    SetIactorSize(object_, 40, 80);
    OpenIactor(object_, &parent_, 20, 30);
    Show();
    calls_.clear();
  }
  static void Start(std::int32_t y, std::int32_t x) {
    CursorState.y = static_cast<std::int16_t>(y);
    CursorState.x = static_cast<std::int16_t>(x);
    CursorState.buttons = kLeftButton;
  }
  static void Record(std::int32_t* a, std::int32_t* b, std::int32_t* c, std::int32_t* d) {
    if (a != nullptr) calls_.push_back({*a, *b, *c, *d});
  }
  static inline std::vector<std::array<std::int32_t, 4>> calls_;
  Iactor object_;
};

TEST_F(IactorTrackingTest, TheSelectionRectangleComesBackWithOrderedCornersInTheObject) {
  struct Case {
    std::int32_t startY, startX, endY, endX;
  };
  for (const Case c : {Case{50, 90, 30, 40}, Case{30, 40, 50, 90}, Case{50, 40, 30, 90}}) {
    Start(c.startY, c.startX);
    test::ScriptedInput::steps = {{c.endY, c.endX, kLeftButton}, {c.endY, c.endX, 0}};
    std::int32_t y1 = 0, x1 = 0, y2 = 0, x2 = 0;
    TrackSelectRect(object_, y1, x1, y2, x2);
    EXPECT_EQ((std::array{y1, x1, y2, x2}), (std::array{10, 10, 30, 60}));
    EXPECT_EQ(DragOrigin.y, 0);
    EXPECT_EQ(DragOrigin.x, 0);
  }
}

TEST_F(IactorTrackingTest, SpansStartAtTheirMovingEndAndKeepTheOther) {
  using Drag = void (*)(Iactor&, std::int32_t, std::int32_t, std::int32_t, std::int32_t, TrackingCallback);
  struct Case {
    Drag drag;
    std::int32_t warpX;                    // window column the pointer is put on
    std::int32_t firstX, secondX;          // window columns of two mouse rounds
    std::array<std::int32_t, 4> first, second;  // what the callback saw
  };
  // The span (5, 10, 4, 30) of the object at (20, 30): the right end is at
  // column 40 of the object, 70 of the window.
  const Case cases[] = {
      {DragSpanRight, 70, 110, 20, {5, 10, 8, 80}, {5, 10, 8, 10}},  // never left of its start
      {DragSpanLeft, 40, 35, 100, {5, 40, 8, 5}, {5, 40, 8, 40}},    // never right of its end
  };
  for (const Case& c : cases) {
    calls_.clear();
    warps_.targets.clear();
    warps_.systemMoves = true;
    Start(0, 0);
    test::ScriptedInput::steps = {{25, c.firstX, kLeftButton}, {25, c.secondX, kLeftButton}, {25, c.secondX, 0}};
    c.drag(object_, 5, 10, 4, 30, Record);
    ASSERT_EQ(warps_.targets.size(), 1u);
    EXPECT_EQ(warps_.targets[0], (std::pair{25, c.warpX}));
    ASSERT_GE(calls_.size(), 2u);
    EXPECT_EQ(calls_[0], c.first);
    EXPECT_EQ(calls_[1], c.second);
    // The last mouse event is made local to the object.
    EXPECT_EQ(CurrentEvent.kind, kMouse);
    EXPECT_EQ(CurrentEvent.mouse.marker, kLocalMarker);
    EXPECT_EQ(CurrentEvent.mouse.localX, c.secondX - 30);
    EXPECT_EQ(DragOrigin.x, 0);
  }
}

}  // namespace
}  // namespace velto
