// Knobs: the picture for a size, the frame for a value, the fallback look
// and dragging with the mouse.
#include "gui/skin/Knob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gui/events/EventQueue.h"
#include "gui/events/InputWatch.h"
#include "gui/LayoutTestSupport.h"
#include "gui/ScriptedHands.h"
#include "gui/objects/Iactor.h"

namespace velto {
namespace {

// 65 frames of 2 x 2 under an opaque mask: frame 0 blue, frame 32 red,
// frame 64 yellow, the others green.
std::vector<std::string> KnobRows() {
  std::vector<std::string> rows(2, "..");
  for (std::int32_t frame = 0; frame < kKnobFrames; ++frame) {
    const char letter = frame == 0 ? 'B' : frame == 32 ? 'R' : frame == 64 ? 'Y' : 'G';
    rows.insert(rows.end(), 2, std::string(2, letter));
  }
  return rows;
}

class Knobs : public test::SkinDrawingTest, public ::testing::WithParamInterface<PixelType> {
 protected:
  void SetUp() override {
    SkinDrawingTest::SetUp();
    UseDepth(GetParam());
    WriteBmp("Knob12.Bmp", KnobRows());
    ASSERT_EQ(LoadPicture("@AF\\Knob12.Bmp", SmallKnob(), 0, true, kKnobFrames, 1), Outcome::Done);
  }
  void TearDown() override {
    FreePicture(SmallKnob());
    SkinDrawingTest::TearDown();
  }
};

TEST_P(Knobs, TheValueChoosesTheFrameCentredInTheRect) {
  const struct {
    float value;
    char letter;
  } cases[] = {{0.5f, 'R'}, {0.0f, 'B'}, {1.0f, 'Y'}, {0.49f, 'G'}, {0.505f, 'R'},
               // Values outside 0 to 1 are held to it instead of reading other rows.
               {-0.5f, 'B'}, {2.0f, 'Y'}, {std::nanf(""), 'B'}};
  for (const auto& c : cases) {
    Canvas& canvas = Target(4, 6, kWhite);
    DrawKnob(SmallKnob(), MakeRect(0, 0, 4, 6), c.value);
    const std::vector<std::string> expected{"WWWWWW", "WW" + std::string(2, c.letter) + "WW",
                                            "WW" + std::string(2, c.letter) + "WW", "WWWWWW"};
    EXPECT_EQ(test::PictureRows(canvas), expected) << test::DepthName(GetParam()) << " " << c.value;
  }
}

INSTANTIATE_TEST_SUITE_P(AllDepths, Knobs, ::testing::ValuesIn(test::AllDepths()),
                         [](const auto& info) { return std::to_string(test::BitsOf(info.param)) + "bit"; });

class KnobLooks : public test::SkinDrawingTest {};

TEST_F(KnobLooks, ThePictureForASize) {
  EXPECT_EQ(&KnobPicture(23), &SmallKnob());
  EXPECT_EQ(&KnobPicture(24), &LargeKnob());
  EXPECT_EQ(&KnobPicture(12), &SmallKnob());
  EXPECT_EQ(&KnobPictureForRect(MakeRect(0, 0, 32, 16)), &SmallKnob());
  EXPECT_EQ(&KnobPictureForRect(MakeRect(0, 0, 24, 32)), &LargeKnob());
}

TEST_F(KnobLooks, WithoutBitmapARaisedBoxWithARedPointer) {
  Canvas& canvas = Target(12, 12, kBlack);
  DrawKnob(Picture{}, MakeRect(0, 0, 12, 12), 0.5f);
  EXPECT_EQ(canvas.ColourAt(8, 3), kLightGrey);
  EXPECT_EQ(canvas.ColourAt(3, 6), kRed);  // straight up from the centre
  EXPECT_EQ(canvas.ColourAt(0, 0), kBlack);  // the box's corner keeps what was there
}

// The mouse as the input polling sees it, one step per look.
struct MouseStep {
  std::int16_t y, x;
  std::uint16_t buttons;
};
std::vector<MouseStep> script;
std::size_t scriptPosition = 0;
std::vector<std::pair<float, std::intptr_t>> reported;
int looks = 0;
int looksAtAStaleScreen = 0;  // a value reported but not yet shown

class KnobDragging : public test::SkinDrawingTest {
 protected:
  void SetUp() override {
    SkinDrawingTest::SetUp();
    savedHeight_ = ScreenMetrics.clientHeight;
    ScreenMetrics.clientHeight = 400;
    scriptPosition = 0;
    reported.clear();
    looks = 0;
    looksAtAStaleScreen = 0;
    TheInputWatch().looking = [] {
      ++looks;
      if (ScreenUpdatePending) ++looksAtAStaleScreen;
      const MouseStep step = scriptPosition < script.size() ? script[scriptPosition++] : MouseStep{0, 0, 0};
      test::PutMouse(step.y, step.x, step.buttons);
    };
  }
  void TearDown() override {
    ResetInputWatch();
    ResetMainWindowInput();
    ScreenMetrics.clientHeight = savedHeight_;
    SkinDrawingTest::TearDown();
  }

  // Starts with the button down at (200, 200) and drags along the steps.
  std::int32_t Drag(float value, const std::vector<MouseStep>& steps) {
    script = steps;
    CurrentEvent = InputEvent{};
    CurrentEvent.kind = kMouse;
    CurrentEvent.mouse.globalY = 200;
    CurrentEvent.mouse.globalX = 200;
    CurrentEvent.mouse.buttons = kLeftButton;
    // The knob's owner draws each value it is told.
    return TrackKnob(SmallKnob(), value, [](float v, std::intptr_t data) {
      reported.emplace_back(v, data);
      ScreenUpdatePending = true;
    }, 77);
  }

 private:
  std::int32_t savedHeight_ = 0;
};

TEST_F(KnobDragging, AQuarterOfTheScreenSweepsTheRange) {
  // 25 up: + 25 / 100; then 10 up and 10 right: the tie goes to the
  // horizontal movement (+ 10 / 100); standing still reports nothing.
  EXPECT_EQ(Drag(0.5f, {{175, 200, kLeftButton}, {165, 210, kLeftButton}, {165, 210, kLeftButton},
                        {165, 210, 0}}),
            0);
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_FLOAT_EQ(reported[0].first, 0.75f);
  EXPECT_EQ(reported[0].second, 77);
  EXPECT_FLOAT_EQ(reported[1].first, 0.85f);
  EXPECT_EQ(looks, 4);
  EXPECT_EQ(looksAtAStaleScreen, 0) << "each value is on the screen before the next look at the mouse";
}

TEST_F(KnobDragging, DownAndLeftLowerTheValueWithinTheRange) {
  Drag(0.9f, {{150, 200, kLeftButton}, {140, 200, kLeftButton}, {140, 90, kLeftButton}, {140, 90, 0}});
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_FLOAT_EQ(reported[0].first, 1.0f);  // held at 1; the next move up changes nothing
  EXPECT_FLOAT_EQ(reported[1].first, 0.0f);
}

TEST_F(KnobDragging, ControlMakesTheWholeScreenTheRange) {
  test::HoldModifiers(ModifierBytes{0, -1, 0, 0});
  Drag(0.0f, {{160, 200, kLeftButton}, {160, 200, 0}});
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_FLOAT_EQ(reported[0].first, 0.1f);
}

TEST_F(KnobDragging, NoButtonNoDrag) {
  script.clear();
  CurrentEvent = InputEvent{};
  CurrentEvent.kind = kMouse;
  EXPECT_EQ(TrackKnob(SmallKnob(), 0.3f, nullptr, 0), 0);
  EXPECT_EQ(looks, 0);
}

}  // namespace
}  // namespace velto
