// Text labels, an object's layout and its corner cut-outs, and the two
// developer reports on the skin's layouts.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "FontTestSupport.h"
#include "FrameTestSupport.h"
#include "gui/skin/Bitmap.h"
#include "gui/developer/DeveloperReports.h"
#include "gui/objects/IactorLayout.h"
#include "gui/skin/Layout.h"
#include "gui/objects/TextLabel.h"
#include "kernel/settings/Settings.h"

namespace velto {
namespace {

using test::FrameTest;
using test::PaintedFrame;

// The reports test uses the next id for its unused layout and expects both numbers in the text.
constexpr std::int32_t kLabelLayoutId = 7;

// Gives each test a screen, a font whose characters are all 9 high and 5 wide, and one loaded
// layout, so that expected sizes can be worked out by hand.
class TextLabelTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    MakeScreen(false, 40, 80, 32);
    SetFont(kLargeFont, test::ReadFontBytes(test::FontFileBytes(test::UniformFont(32, 256, 9, 5))));
    // A loaded layout of 6 x 6 per state with margins 1, 2, 3 and 4.
    Layout& layout = LayoutTableEntry(kLabelLayoutId);
    layout.bitmap = NewBitmap(6, 6, 32);
    BitmapCanvas(layout.bitmap)->FillRect(0, 0, 6, 6, kBlue);
    layout.stateCount = 1;
    layout.stateHeight = 6;
    // The three parts in each direction add up to the 6 pixels of a state.
    layout.topHeight = layout.bottomHeight = layout.middleHeight = 2;
    layout.leftWidth = layout.rightWidth = layout.middleWidth = 2;
    // Four different margins, so that a mixed-up side shows in the sums.
    layout.topMargin = 1;
    layout.leftMargin = 2;
    layout.bottomMargin = 3;
    layout.rightMargin = 4;
    layout.foreColours[0] = kYellow;
  }
  void TearDown() override {
    // The layout table and the fonts are global, so both are emptied here or the next test would
    // find them filled.
    FreeLayouts();
    SetFont(kLargeFont, nullptr);
    FrameTest::TearDown();
  }
  // Objects keep a pointer to the id and not the id itself, so it is a member that outlives the
  // labels in the test bodies.
  std::int32_t layoutId_ = kLabelLayoutId;
};

TEST_F(TextLabelTest, AFreshLabelIsALargeFontIactorWithoutText) {
  TextLabel label;
  EXPECT_STREQ(label.className.data(), "Iactor");
  EXPECT_EQ(label.fontSize, kLargeFont);
  EXPECT_EQ(label.text, nullptr);
}

TEST_F(TextLabelTest, WidthMinusOneFitsTheTextBetweenTheMargins) {
  TextLabel label;
  label.layoutReference = &layoutId_;
  SetupTextLabel(label, kLargeFont, "Hello", -1, kAlignCentre, kAlignLeft);
  // One line of 9 between the margins 1 and 3 gives 13; five letters of 5 between 2 and 4 give 31.
  EXPECT_EQ(label.Bounds().height, 1 + 9 + 3);
  EXPECT_EQ(label.Bounds().width, 5 * 5 + 2 + 4);
  SetupTextLabel(label, kLargeFont, "Hello", 50, kAlignCentre, kAlignLeft);
  // A width that is given is taken as it stands, without adding margins.
  EXPECT_EQ(label.Bounds().width, 50);
}

TEST_F(TextLabelTest, TheTextIsDrawnInTheForeColourInsideTheMargins) {
  PaintedFrame frame("f", kWhite);
  frame.OpenAt(0, 0, 30, 60);
  static const char text[] = "WWW";
  TextLabel label;
  label.layoutReference = &layoutId_;
  SetupTextLabel(label, kLargeFont, text, -1, kAlignCentre, kAlignLeft);
  OpenIactor(label, &frame, 5, 10);
  ShowAndUpdate(frame);
  const Canvas& window = *test::TestWindow::pixels;
  bool yellowInside = false, yellowOutside = false;
  const Rect bounds = label.Bounds();
  for (std::int32_t y = bounds.top; y < bounds.Bottom(); ++y) {
    for (std::int32_t x = bounds.left; x < bounds.Right(); ++x) {
      // For "WWW" the label is 13 by 21, which leaves 9 by 15 inside the margins, just the size of
      // the text.
      const bool inside = y >= bounds.top + 1 && y < bounds.Bottom() - 3 && x >= bounds.left + 2 && x < bounds.Right() - 4;
      // Picks the flag to set by where the pixel lies. Both are needed: one proves that text was
      // drawn at all, the other that none spilled into the margins.
      if (window.ColourAt(y, x) == kYellow) (inside ? yellowInside : yellowOutside) = true;
    }
  }
  EXPECT_TRUE(yellowInside);
  EXPECT_FALSE(yellowOutside);
  EXPECT_EQ(window.ColourAt(bounds.top, bounds.left), kBlue);  // the layout box
  CloseIactor(label);
}

TEST_F(TextLabelTest, AnObjectWithoutALoadedLayoutGetsTheBuiltInOne) {
  Iactor object;
  std::int32_t missing = 55;
  object.layoutReference = &missing;
  // Compares addresses: an id without a loaded bitmap leads to the built-in layout 1 itself.
  EXPECT_EQ(&IactorLayout(object), &BuiltInLayout(1));
  object.layoutReference = &layoutId_;
  EXPECT_EQ(&IactorLayout(object), &LayoutTableEntry(kLabelLayoutId));
}

TEST_F(TextLabelTest, CornerCutOutsMoveToTheCornersOfTheRectangle) {
  Layout& layout = LayoutTableEntry(kLabelLayoutId);
  layout.corners[kCornerTopLeft].SetRegionRect(0, 0, 1, 1);
  // Corner regions are given in the coordinates of one 6 x 6 state, so its last pixel is 5, 5.
  layout.corners[kCornerBottomRight].SetRegionRect(5, 5, 1, 1);
  Iactor object;
  object.shape.SetRegionRect(100, 200, 10, 20);
  // A size of -1 takes in the whole object. The bottom right cut-out moves by the difference in
  // size: 5 + (10 - 6) = 9 rows and 5 + (20 - 6) = 19 columns from the object's corner, which is
  // 109, 219.
  CutLayoutCorners(object, 0, 0, -1, -1, &layoutId_);
  EXPECT_FALSE(object.shape.PointInRegion(100, 200));
  EXPECT_FALSE(object.shape.PointInRegion(109, 219));
  EXPECT_TRUE(object.shape.PointInRegion(100, 201));
  EXPECT_TRUE(object.shape.PointInRegion(109, 218));
  // A rectangle inside the object: the cut-outs follow it.
  Iactor inner;
  inner.shape.SetRegionRect(0, 0, 20, 20);
  // The rectangle starts at 4, 2 and is 8 by 10, so its last pixel is 4 + 7, 2 + 9 = 11, 11. The
  // object's own corner at 0, 0 stays whole.
  CutLayoutCorners(inner, 4, 2, 8, 10, &layoutId_);
  EXPECT_FALSE(inner.shape.PointInRegion(4, 2));
  EXPECT_FALSE(inner.shape.PointInRegion(11, 11));
  EXPECT_TRUE(inner.shape.PointInRegion(0, 0));
}

TEST_F(TextLabelTest, FramesTakeMarginsAndCornersFromTheirLayouts) {
  LayoutTableEntry(kLabelLayoutId).corners[kCornerTopLeft].SetRegionRect(0, 0, 1, 1);
  PaintedFrame frame("f");
  SetupFrame(frame, nullptr, nullptr, -1, -1, frame.clientCallback);
  // Set before FitFrame, which is asked for a client area of 10 by 12 and has to add this layout's
  // margins around it.
  frame.workLayout = &layoutId_;
  FitFrame(frame, 10, 12);
  OpenIactor(frame, nullptr, 2, 3);
  EXPECT_EQ(frame.clientOffsetY, 1);
  EXPECT_EQ(frame.clientOffsetX, 2);
  EXPECT_EQ(frame.Bounds().height, 10 + 1 + 3);
  EXPECT_EQ(frame.Bounds().width, 12 + 2 + 4);
  // The frame opens at 2, 3, so the one-pixel cut-out of the layout lands there and the next
  // column belongs to the frame again.
  EXPECT_FALSE(frame.shape.PointInRegion(2, 3));
  EXPECT_TRUE(frame.shape.PointInRegion(2, 4));
  EXPECT_EQ(FrameForeColour(frame), kYellow);
}

// At namespace scope because the settings are given its address, which must stay valid after the
// test body ends.
std::int32_t heldLayout = kLabelLayoutId;

TEST_F(TextLabelTest, TheReportsListUnusedAndFullBlackLayouts) {
  // A setting that holds id 7 makes that layout a used one; nothing here names id 8.
  ASSERT_EQ(InterfaceSettings().Add("ReportTestLayout", 'I', &heldLayout, 0, 99), Outcome::Done);
  Layout& unused = LayoutTableEntry(kLabelLayoutId + 1);
  unused.bitmap = NewBitmap(2, 2, 32);
  unused.maskCount = 1;
  unused.partMasks.fill(kMaskBlack);
  std::array<char, 4096> text{};
  UnusedGraphicsText(text.data(), static_cast<std::int32_t>(text.size()));
  const std::string unusedText = text.data();
  EXPECT_NE(unusedText.find("Layout 8 unused !\n"), std::string::npos);
  // The blank after the 7 keeps ids such as 70 from matching.
  EXPECT_EQ(unusedText.find("Layout 7 "), std::string::npos);
  FullBlackMaskLayoutsText(text.data(), static_cast<std::int32_t>(text.size()));
  EXPECT_EQ(std::string(text.data()), "Layout 8 has full black mask\n");
  // One part that isn't black is enough to take the layout off the list.
  unused.partMasks[kPartCentre] = kMaskNone;
  FullBlackMaskLayoutsText(text.data(), static_cast<std::int32_t>(text.size()));
  EXPECT_EQ(std::string(text.data()), "");
  // A text too small for a line keeps no part of it.
  UnusedGraphicsText(text.data(), 10);
  // The line for layout 8 has 18 characters and can't fit into 10, so the text must be empty and
  // not cut short.
  EXPECT_EQ(std::string(text.data()), "");
}

}  // namespace
}  // namespace velto
