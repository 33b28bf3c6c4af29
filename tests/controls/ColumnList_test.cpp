/*
 * Checks the arithmetic of column lists without opening a window: MeasureColumnList turns a screen
 * height and column widths into a layout, and ColumnAt reads that layout to find the column under
 * an x.
 */
#include "controls/dialogs/ColumnList.h"

#include <array>
#include <vector>

#include "ControlsTestSupport.h"

namespace velto {
namespace {

using ColumnLists = test::ControlsTest;

// Fonts of the bench: small 5 high, large 9 high and 5 wide; icons are 16.
TEST_F(ColumnLists, ColumnsStandSideBySideUnderTheTitles) {
  const std::array<std::int32_t, 3> widths{16, 100, 40};
  const ColumnListLayout layout = MeasureColumnList(480, widths);
  EXPECT_EQ(layout.columns, 3);
  EXPECT_EQ(layout.rowHeight, 16 + 1) << "icons taller than the large font set the row";
  EXPECT_EQ(layout.visibleRows, 240 / 17) << "half the screen of rows";
  EXPECT_EQ(layout.listTop, 5 + 4);
  EXPECT_EQ(layout.left[1], 16);
  EXPECT_EQ(layout.left[2], 116);
  EXPECT_EQ(layout.scrollBarLeft, 156);
  EXPECT_EQ(layout.clientWidth, 156 + kColumnListScrollBarWidth);
  // With 240 / 17 = 14 rows this is 5 + 14 * 17 + 4 = 247.
  EXPECT_EQ(layout.clientHeight, 5 + layout.visibleRows * 17 + 4);
  EXPECT_EQ(MarkColumnWidth(), 16);
  // The columns other than column 1: 16 + 40.
  EXPECT_EQ(WidthBesideColumn(widths, 1), 56);
}

TEST_F(ColumnLists, ACoordinateFindsItsColumn) {
  const ColumnListLayout layout = MeasureColumnList(480, std::array<std::int32_t, 3>{16, 100, 40});
  // A column owns its left edge but not its right: 15 is still column 0, 16 already column 1. At
  // 156 the scroll bar begins, which is no column.
  const struct {
    std::int32_t x, column;
  } cases[] = {{-1, -1}, {0, 0}, {15, 0}, {16, 1}, {115, 1}, {116, 2}, {155, 2}, {156, -1}};
  for (const auto& c : cases) EXPECT_EQ(ColumnAt(layout, c.x), c.column) << c.x;
}

TEST_F(ColumnLists, ColumnsBeyondTheMostAreLeftOut) {
  const std::vector<std::int32_t> widths(kMostListColumns + 2, 10);
  const ColumnListLayout layout = MeasureColumnList(480, widths);
  EXPECT_EQ(layout.columns, kMostListColumns);
  EXPECT_EQ(layout.scrollBarLeft, kMostListColumns * 10);
}

}  // namespace
}  // namespace velto
