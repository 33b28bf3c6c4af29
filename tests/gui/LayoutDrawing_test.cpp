// Boxes drawn from small layouts at every depth, compared pixel for pixel
// with a plain model of the nine-part rule: corners copied, edges and centre
// repeated from the part's own corner, never stretched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/skin/Layout.h"
#include "gui/LayoutTestSupport.h"

namespace velto {
namespace {

struct LayoutSpec {
  const char* name;
  std::int32_t top, bottom, left, right, states, masks;
  std::vector<std::string> rows;  // mask row first when masks is 1
};

// Each pixel of a layout's bitmap a legend letter, cycling through them.
std::vector<std::string> PatternRows(std::int32_t height, std::int32_t width) {
  static const std::string letters = "RGBYCMWdDrstgh";
  std::vector<std::string> rows;
  for (std::int32_t y = 0; y < height; ++y) {
    std::string row;
    for (std::int32_t x = 0; x < width; ++x) row += letters[(y * width + x) % letters.size()];
    rows.push_back(row);
  }
  return rows;
}

const std::vector<LayoutSpec>& Specs() {
  static const std::vector<LayoutSpec> specs{
      {"plain", 1, 1, 1, 1, 1, 0, {"RGBY", "CWMd", "gDrs", "tBhR"}},
      {"two states", 1, 2, 2, 1, 2, 0,
       {"RGBYCM", "dWMrgC", "sDtYBh", "GRCMWd", "BYsgrt",  // state 0
        "WRGBYC", "MdWMrg", "CsDtYB", "hGRCMW", "dBYsgr"}},  // state 1
      {"masked", 2, 2, 2, 2, 1, 1,
       {"W.W.W", ".....", "..W..", ".....", ".....", "W...W",  // mask row
        "RGBYC", "MdWrs", "gDtBh", "YCRGM", "WsrdB", "hgYtD"}},
      {"borders 4", 4, 4, 4, 4, 1, 0, PatternRows(9, 9)},
  };
  return specs;
}

struct Fitted {
  std::int32_t lead, trail, skip;
};

Fitted FitSide(std::int32_t size, std::int32_t lead, std::int32_t trail) {
  if (size >= lead + trail) return {lead, trail, 0};
  return {size / 2, size - size / 2, trail - (size - size / 2)};
}

// The row (or column) of a state image that a box pixel shows.
std::int32_t SourceOf(std::int32_t i, std::int32_t size, std::int32_t lead, std::int32_t middle,
                      std::int32_t trail) {
  const Fitted f = FitSide(size, lead, trail);
  if (i < f.lead) return i;
  if (i >= size - f.trail) return lead + middle + f.skip + (i - (size - f.trail));
  return lead + (i - f.lead) % middle;
}

// The expected picture: the background with the box drawn at (y, x) inside
// the clip rectangle.
std::vector<std::string> ExpectedBox(const LayoutSpec& spec, std::int32_t state, std::int32_t y,
                                     std::int32_t x, std::int32_t height, std::int32_t width,
                                     std::int32_t canvasHeight, std::int32_t canvasWidth,
                                     const Rect& clip) {
  const auto bitmapHeight = static_cast<std::int32_t>(spec.rows.size());
  const auto bitmapWidth = static_cast<std::int32_t>(spec.rows.front().size());
  const std::int32_t stateHeight = bitmapHeight / (spec.states + spec.masks);
  const std::int32_t middleHeight = stateHeight - spec.top - spec.bottom;
  const std::int32_t middleWidth = bitmapWidth - spec.left - spec.right;
  const std::int32_t band = ((state % spec.states + spec.states) % spec.states + spec.masks) * stateHeight;
  std::vector<std::string> picture(canvasHeight, std::string(canvasWidth, '.'));
  for (std::int32_t r = 0; r < height; ++r) {
    for (std::int32_t c = 0; c < width; ++c) {
      const std::int32_t py = y + r, px = x + c;
      if (py < 0 || px < 0 || py >= canvasHeight || px >= canvasWidth) continue;
      if (!clip.RectContains(py, px)) continue;
      const std::int32_t sy = SourceOf(r, height, spec.top, middleHeight, spec.bottom);
      const std::int32_t sx = SourceOf(c, width, spec.left, middleWidth, spec.right);
      if (spec.masks == 1 && spec.rows[sy][sx] == 'W') continue;  // transparent
      picture[py][px] = spec.rows[band + sy][sx];
    }
  }
  return picture;
}

std::vector<std::string> LayoutText(const LayoutSpec& spec) {
  return {"topheight=" + std::to_string(spec.top), "bottomheight=" + std::to_string(spec.bottom),
          "leftwidth=" + std::to_string(spec.left), "rightwidth=" + std::to_string(spec.right),
          "statecount=" + std::to_string(spec.states), "maskcount=" + std::to_string(spec.masks)};
}

class LayoutBoxes : public test::SkinDrawingTest, public ::testing::WithParamInterface<PixelType> {
 protected:
  void SetUp() override {
    SkinDrawingTest::SetUp();
    UseDepth(GetParam());
    for (std::size_t id = 0; id < Specs().size(); ++id) {
      WriteText("Layout" + std::to_string(id) + ".Set", LayoutText(Specs()[id]));
      WriteBmp("Layout" + std::to_string(id) + ".Bmp", Specs()[id].rows);
    }
    ASSERT_EQ(LoadLayouts(), Outcome::Done);
  }
  void TearDown() override {
    FreeLayouts();
    SkinDrawingTest::TearDown();
  }
};

TEST_P(LayoutBoxes, NinePartBoxesRepeatTheirPartsWithoutStretching) {
  const struct {
    std::int32_t layout, state, y, x, height, width;
  } cases[] = {
      {0, 0, 1, 1, 4, 4},    // the natural size reproduces the state image
      {0, 0, 1, 1, 9, 11},   // odd sizes: partial tiles at the far edges
      {0, 0, 1, 1, 1, 1},    // smaller than the corners
      {0, 0, 1, 1, 3, 2},
      {0, 0, -2, -3, 9, 11},  // partly off the canvas
      {1, 0, 0, 0, 5, 6},
      {1, 1, 1, 2, 7, 13},
      {1, 3, 1, 1, 8, 2},    // state 3 of 2 draws state 1; narrower than both borders
      {1, 1, 1, 1, 2, 9},    // lower than both borders: the bottom from its last row
      {1, -1, 1, 1, 6, 7},   // a negative state wraps like any other
      {2, 0, 1, 1, 6, 5},    // masked: white mask pixels keep the background
      {2, 0, 1, 1, 9, 10},
      {2, 0, 1, 1, 3, 3},
      {3, 0, 1, 1, 6, 6},    // borders 4 drawn 6 high: 3 rows of the top, the last 3 of the bottom
      {3, 0, 0, 0, 6, 20},
      {0, 0, 1, 1, 0, 5},    // empty boxes draw nothing
      {0, 0, 1, 1, 5, -1},
  };
  const Rect everything = MakeRect(-100, -100, 400, 400);
  for (const auto& c : cases) {
    const std::int32_t canvasHeight = std::max(c.height, 1) + 2;
    const std::int32_t canvasWidth = std::max(c.width, 1) + 2;
    Canvas& canvas = Target(canvasHeight, canvasWidth);
    DrawLayout(LayoutTableEntry(c.layout), c.state, c.y, c.x, c.height, c.width);
    EXPECT_EQ(test::PictureRows(canvas), ExpectedBox(Specs()[c.layout], c.state, c.y, c.x, c.height,
                                                 c.width, canvasHeight, canvasWidth, everything))
        << test::DepthName(GetParam()) << " " << Specs()[c.layout].name << " state " << c.state
        << " " << c.height << "x" << c.width;
  }
}

TEST_P(LayoutBoxes, ClippingKeepsThePatternAnchoredAtEachPart) {
  const struct {
    std::int32_t layout;
    Rect clip;
  } cases[] = {{0, MakeRect(3, 4, 5, 3)}, {1, MakeRect(2, 5, 3, 6)}, {2, MakeRect(0, 3, 4, 4)}};
  for (const auto& c : cases) {
    Canvas& canvas = Target(11, 13);
    ClipToRect(c.clip);
    DrawLayout(LayoutTableEntry(c.layout), 0, 1, 1, 9, 11);
    EXPECT_EQ(test::PictureRows(canvas),
              ExpectedBox(Specs()[c.layout], 0, 1, 1, 9, 11, 11, 13, c.clip))
        << test::DepthName(GetParam()) << " " << Specs()[c.layout].name;
  }
}

TEST_P(LayoutBoxes, DrawingFollowsThePenOrigin) {
  Canvas& canvas = Target(11, 13);
  SetOrigin(2, 1);
  DrawLayout(LayoutTableEntry(1), 1, 0, 0, 7, 9);
  EXPECT_EQ(test::PictureRows(canvas), ExpectedBox(Specs()[1], 1, 2, 1, 7, 9, 11, 13, MakeRect(-100, -100, 400, 400)));
}

INSTANTIATE_TEST_SUITE_P(AllDepths, LayoutBoxes, ::testing::ValuesIn(test::AllDepths()),
                         [](const auto& info) { return std::to_string(test::BitsOf(info.param)) + "bit"; });

class PlainLayoutCopies : public test::SkinDrawingTest {};

std::int32_t copies = 0;

TEST_F(PlainLayoutCopies, OpaqueEdgesTileByDoublingWhatIsDrawn) {
  // A 12-pixel state with borders 2 in a box 100 wide: twelve pieces of 8
  // across the top edge cost a handful of copies, not twelve.
  WriteText("Layout5.Set", {"topheight=2", "bottomheight=2", "leftwidth=2", "rightwidth=2",
                            "statecount=1"});
  WriteBmp("Layout5.Bmp", PatternRows(12, 12));
  ASSERT_EQ(LoadLayouts(), Outcome::Done);
  Target(12, 101);
  copies = 0;
  SetCopyObserver([](std::int32_t, std::int32_t) { ++copies; });
  DrawLayout(LayoutTableEntry(5), 0, 0, 0, 12, 100);
  SetCopyObserver(nullptr);
  EXPECT_LT(copies, 4 + 5 * 6);
  LayoutSpec spec{"plain 12", 2, 2, 2, 2, 1, 0, PatternRows(12, 12)};
  EXPECT_EQ(test::PictureRows(*target_),
            ExpectedBox(spec, 0, 0, 0, 12, 100, 12, 101, MakeRect(-100, -100, 400, 400)));
  FreeLayouts();
}

}  // namespace
}  // namespace velto
