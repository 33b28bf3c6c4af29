// Ticks to pixels and back, lanes to pixels and back, the time bar's label
// spacing, the lane background strip and the position line's image.
#include <cstdlib>

#include "EditingFixture.h"
#include "editing/session/CoordinateMaps.h"
#include "gui/canvas/Colour.h"
#include "gui/canvas/DrawingContext.h"
#include "model/objects/Grids.h"

namespace velto::test {
namespace {

// Sets a window or lane geometry in the shared edit session, calls the map functions and compares
// the pixels, ticks, lanes and colours with values worked out by hand. UseWindow comes before the
// map calls, since these take no window of their own. The strip tests go one step further: window
// first, then DrawLaneBackgroundStrip, then the colours read back from the edit module's
// laneStrip. They take expected columns from TimeToX, so a broken time map makes them fail too.
struct TimeMapCase {
  const char* name;
  Ticks start;
  std::int32_t beats;
  std::int32_t left;
  std::int32_t width;
  Ticks time;
  std::int32_t x;
};

TEST_F(EditingTest, TicksMapToPixelsAndBackAtTheEdgesAndInside) {
  // A beat is 960 ticks, so 32 beats over 640 pixels make 48 ticks a pixel: 480 / 48 = 10, plus
  // the left edge 100, gives 110. Tick 47 is 0.98 of a pixel and rounds to 1. Rounding can reach
  // the column after the window, as 30719 does at 639.98, so the result is held to the last
  // column.
  const TimeMapCase toX[] = {
      {"32 beats over 640 pixels: 480 ticks are 10 pixels", 0, 32, 100, 640, 480, 110},
      {"before the window: the left edge", 3840, 32, 100, 640, 0, 100},
      {"the window's end: the last column", 0, 32, 100, 640, 30720, 739},
      {"rounded to the nearest pixel", 0, 32, 0, 640, 47, 1},
      {"a 1-beat window over 1 pixel stays in its column", 0, 1, 5, 1, 500, 5},
      {"just before the end: the last column", 0, 32, 0, 640, 30719, 639},
  };
  for (const TimeMapCase& c : toX) {
    SCOPED_TRACE(c.name);
    UseWindow(c.start, c.beats, c.left, c.width);
    EXPECT_EQ(TimeToX(c.time), c.x);
  }
  UseWindow(0, 32, 100, 640);
  // The way back goes one step further than TimeToX: x 740 is 100 + 640, past the last column 739,
  // and yields the window's end itself.
  EXPECT_EQ(XToTime(740), 30720) << "the last column + 1 gives windowEnd";
  EXPECT_EQ(XToTime(99), 0);
  EXPECT_EQ(XToTime(110), 480);
  EXPECT_EQ(XToTime(101), 48);
}

TEST_F(EditingTest, AMapRoundTripLandsWithinOnePixel) {
  const std::int32_t widths[] = {1, 7, 100, 640, 1919};
  const std::int32_t beats[] = {1, 3, 32, 1000, 4096};
  for (const std::int32_t width : widths) {
    for (const std::int32_t b : beats) {
      UseWindow(3840, b, 30, width);
      for (std::int32_t x = 30; x < 30 + width; x += std::max(1, width / 50)) {
        SCOPED_TRACE(testing::Message() << "width " << width << " beats " << b << " x " << x);
        // One pixel of slack is needed because ticks are whole: 1 beat over 1919 pixels has about
        // two pixels to a tick, so neighbouring columns can share a tick and cannot both come back
        // exactly.
        EXPECT_LE(std::abs(TimeToX(XToTime(x)) - x), 1);
      }
    }
  }
}

TEST_F(EditingTest, ZeroWidthLanesMapWithoutDividingByZero) {
  UseWindow(0, 4, 10, 0);
  // With no width the left edge is also the right edge, so x 10 already counts as past the last
  // column.
  EXPECT_EQ(XToTime(10), TheEditSession().windowEnd);
  EXPECT_EQ(TimeToX(100), 10);
  EXPECT_EQ(YToLane(50), 0) << "no lane height yet: the first lane";
}

TEST_F(EditingTest, PartMapsMeasureFromTheEditedPartsStart) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  TheEditModule().editedPart = AddPart(song, MakeSequence("S", 3840), 0, 3840, 7680);
  UseWindow(3840, 32, 0, 640);
  EXPECT_EQ(PartTimeToX(480), 10);
  EXPECT_EQ(XToPartTime(10), 480);
  EXPECT_EQ(XToPartTime(-5), 0) << "never before the part";
}

TEST_F(EditingTest, LanesMapToRowsAndRowsToLanesTruncatingTowardZero) {
  std::int32_t first = 10;
  std::int32_t end = 20;
  EditSession& s = TheEditSession();
  s.lanes = MakeRect(40, 0, 100, 100);
  s.firstLane = &first;
  s.endLane = &end;
  s.laneHeight = 10;
  // The lane is the first lane plus (y - top) / height in whole numbers: 139 gives 10 + 99 / 10 =
  // 19. Just above the top, -1 / 10 truncates to 0, so y 39 still gives lane 10. At y 30 the
  // result is 9, which shows that it is not held to firstLane.
  const std::pair<std::int32_t, std::int32_t> rows[] = {{40, 10}, {49, 10}, {50, 11}, {139, 19}, {39, 10}, {30, 9}};
  for (const auto& [y, lane] : rows) EXPECT_EQ(YToLane(y), lane) << "y " << y;
  EXPECT_EQ(LaneToY(10), 40);
  EXPECT_EQ(LaneToY(13), 70);
}

struct LabelCase {
  const char* name;
  std::int32_t beatsPerBar, windowBeats, width, letter;
  // Counted in beats, not bars.
  std::int32_t step;
};

TEST_F(EditingTest, BarLabelsAreSpacedSoThatTheyFit) {
  // In the first case 512 beats put the labels 50 pixels apart, where 256 would leave 25. In 3/4,
  // 24 beats are 8 bars and again 50 pixels. With zero width no step can fit, and the answer is
  // the first doubling of 4 beyond the 64-beat window. Zero beats per bar count as 4.
  const LabelCase cases[] = {
      {"4096 beats of 4/4 over 400 pixels: every 128 bars", 4, 4096, 400, 6, 512},
      {"room for every bar", 4, 32, 800, 6, 4},
      {"3/4 keeps whole bars", 3, 96, 200, 6, 24},
      {"no room at all", 4, 64, 0, 6, 128},
      {"no font", 4, 64, 100, 0, 4},
      {"zero beats per bar", 0, 8, 100, 6, 4},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TimeBarLabelStep(c.beatsPerBar, c.windowBeats, c.width, c.letter), c.step);
  }
}

TEST_F(EditingTest, ThePositionLinesImageGrowsWithTheSetting) {
  // Image n is 2n + 1 wide and starts where the narrower ones end, at n squared: setting 3 starts
  // at 1 + 3 + 5 = 9. The out-of-range setting 9 gets the image of setting 2.
  const std::pair<std::int32_t, PositionLineImage> cases[] = {
      {0, {0, 1}}, {1, {1, 3}}, {2, {4, 5}}, {3, {9, 7}}, {4, {16, 9}}, {9, {4, 5}}};
  for (const auto& [setting, image] : cases) {
    EXPECT_EQ(PositionLineImageFor(setting).column, image.column) << setting;
    EXPECT_EQ(PositionLineImageFor(setting).width, image.width) << setting;
  }
}

// ---- the lane background strip

class LaneStripTest : public EditingTest {
 protected:
  static constexpr ColourWord kLane = MakeColour(200, 200, 240);

  void SetUp() override {
    EditingTest::SetUp();
    BuildGrids();
    // The strip is 500 wide but the tests' windows use 400, which leaves columns 400 to 499 to
    // show what is drawn beyond the lanes.
    ASSERT_TRUE(PrepareLaneStrip(PixelType::Rgb32, 500));
    Composition* song = MakeComposition(kSongComposition, "Song");
    sequence_ = MakeSequence("S", 16 * 3840);
    TheEditModule().editedPart = AddPart(song, sequence_, 0, 0, 16 * 3840);
    project()->grid = BuiltInGrid(3);  // 1/16
  }
  static ColourWord StripAt(std::int32_t x) { return TheEditModule().laneStrip->ColourAt(3, x); }
  // Columns of the strip drawn in the line colours.
  static std::vector<std::int32_t> LineColumns() {
    // Works for light lanes only: on a dark lane the lines are white, so the finest-grid test
    // counts white columns itself.
    std::vector<std::int32_t> columns;
    for (std::int32_t x = 0; x < 500; ++x) {
      const ColourWord c = StripAt(x);
      if (c == kBlack || c == kGrey) columns.push_back(x);
    }
    return columns;
  }
  Sequence* sequence_ = nullptr;
};

TEST_F(LaneStripTest, ADenseGridOverAWindowDrawsBeatLines) {
  UseWindow(0, 64, 0, 400);  // 256 sixteenths > 100
  DrawLaneBackgroundStrip(kLane);
  const std::vector<std::int32_t> lines = LineColumns();
  ASSERT_EQ(lines.size(), 64u);
  EXPECT_EQ(lines[1], TimeToX(960));
  EXPECT_EQ(StripAt(lines[1]), kBlack) << "beat lines are black on a light lane";
}

TEST_F(LaneStripTest, AWideWindowDrawsBarLines) {
  // 200 beats are over the limit of 100 lines as well, so bars are drawn instead. The sequence
  // ends after 16 bars, yet 50 lines are expected: they go on past its end.
  UseWindow(0, 200, 0, 400);
  DrawLaneBackgroundStrip(kLane);
  const std::vector<std::int32_t> lines = LineColumns();
  ASSERT_EQ(lines.size(), 50u) << "200 beats are 50 bars, fewer than 100";
  EXPECT_EQ(lines[1], TimeToX(3840));
}

TEST_F(LaneStripTest, ACoarseGridDrawsItsPointsAndShadesOutsideThePart) {
  // One bar puts the sequence's end inside the window, at column 200 with 50 pixels a beat. The +
  // 3 in the checks below steps off a line onto plain background, as the next grid line is about
  // 12 pixels on.
  sequence_->length = 3840;
  UseWindow(0, 8, 0, 400);  // 32 sixteenths, fewer than 100
  DrawLaneBackgroundStrip(kLane);
  const std::vector<std::int32_t> lines = LineColumns();
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(StripAt(TimeToX(240)), kGrey) << "grid lines off the beat are grey";
  EXPECT_EQ(StripAt(TimeToX(960) + 3), kLane);
  EXPECT_EQ(StripAt(TimeToX(3840) + 3), BlendColour(kLane, kBlack, 1, 2)) << "after the sequence's end";
  EXPECT_EQ(StripAt(450), BlendColour(kLane, kBlack, 1, 2)) << "beyond the lanes, to the screen's width";
}

TEST_F(LaneStripTest, TheFinestGridOverTheWidestWindowIsCountedNotWalked) {
  project()->grid = BuiltInGrid(10);  // every 7 ticks
  sequence_->length = kEndless;
  UseWindow(0, 4096, 0, 400);
  DrawLaneBackgroundStrip(MakeColour(20, 20, 60));
  std::int32_t white = 0;
  for (std::int32_t x = 0; x < 400; ++x) white += StripAt(x) == kWhite;
  EXPECT_GT(white, 0) << "bar lines in white on a dark lane";
}

TEST_F(LaneStripTest, StampingRepeatsTheStripDownTheRectangle) {
  UseWindow(0, 8, 0, 400);
  DrawLaneBackgroundStrip(kLane);
  auto canvas = Canvas::Create(PixelType::Rgb32, 40, 400);
  // Asserted before PushCanvas, so that a failed Create returns without leaving a canvas pushed.
  ASSERT_NE(canvas, nullptr);
  PushCanvas(canvas.get());
  ResetPen(canvas->pen);
  StampLaneBackground(5, 0, 30, 400);
  PopCanvas();
  // The columns are a beat line, a grey grid line and plain lane; rows 5 and 34 are the first and
  // last of the 30 stamped rows.
  for (const std::int32_t x : {0, TimeToX(240), TimeToX(960) + 3}) {
    EXPECT_EQ(canvas->ColourAt(5, x), StripAt(x));
    EXPECT_EQ(canvas->ColourAt(34, x), StripAt(x));
  }
}

}  // namespace
}  // namespace velto::test
