// The Mouse Tool Box's grid shapes and its anchored places, and the drag
// loop's clamping and status line.
#include <gtest/gtest.h>

#include "editing/tools/DragObjects.h"
#include "editing/session/EditSession.h"
#include "editing/tools/MouseToolBox.h"
#include "shell/ShellSettings.h"
#include "editing/session/EditingSettings.h"

namespace velto::test {
namespace {

// Checks three separate pieces of arithmetic on plain numbers: the tool box's rows and columns,
// the place where it is saved and reopened, and the limits and wording of a drag. In the anchor
// tests Screen supplies the frames, AnchorFromPosition turns a spot into a mode with offsets, and
// AnchorPosition turns that back into a spot.
TEST(MouseToolBoxGrid, FixedShapesWithoutInfoLinesAndColumnsByTheInfoWidthWithThem) {
  // Cells may stay empty: 5 tools take 2 by 3 and leave one free, 17 take 5 rows of 4 and leave
  // three. No tools give an empty grid, not one cell.
  const struct {
    std::int32_t tools, infoWidth, rows, columns;
  } cases[] = {
      {1, 0, 1, 1},  {4, 0, 1, 4},  {5, 0, 2, 3},  {8, 0, 2, 4},  {9, 0, 3, 3},   {10, 0, 2, 5},
      {12, 0, 3, 4}, {15, 0, 3, 5}, {16, 0, 4, 4}, {17, 0, 5, 4}, {6, 90, 1, 6},  {8, 90, 2, 5},
      {9, 90, 2, 5}, {5, 90, 1, 5}, {3, 10, 3, 1}, {0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const ToolGrid grid = ToolGridFor(c.tools, c.infoWidth);
    EXPECT_EQ(grid.rows, c.rows) << c.tools << " tools, info " << c.infoWidth;
    EXPECT_EQ(grid.columns, c.columns) << c.tools << " tools, info " << c.infoWidth;
  }
}

// MakeRect takes top, left, height and width. The sound frame covers rows 0 to 299 and the
// structure frame 400 to 767, both across the full width, so a box's top alone tells which of them
// it is in.
AnchorFrames Screen() {
  AnchorFrames f;
  f.controlPanel = MakeRect(300, 400, 100, 200);
  f.soundFrame = MakeRect(0, 0, 300, 1000);
  f.soundClient = MakeRect(20, 2, 270, 996);
  f.structureFrame = MakeRect(400, 0, 368, 1000);
  f.structureClient = MakeRect(20, 2, 340, 996);
  f.screenHeight = 768;
  f.screenWidth = 1000;
  return f;
}

TEST(MouseToolBoxAnchor, ABoxDroppedInAFrameReopensWhereItWasDropped) {
  const AnchorFrames f = Screen();
  const struct {
    BoxPosition at;
    FourCC code;
  } cases[] = {
      {{420, 10}, kAnchorStructureTopLeft},   {{700, 10}, kAnchorStructureBottomLeft},
      {{420, 900}, kAnchorStructureTopRight}, {{700, 900}, kAnchorStructureBottomRight},
      {{30, 30}, kAnchorSoundTopLeft},        {{200, 900}, kAnchorSoundBottomRight},
  };
  for (const auto& c : cases) {
    const ToolBoxPlace place = AnchorFromPosition(c.at, f, 40, 60);
    EXPECT_EQ(static_cast<FourCC>(place.mode), c.code) << c.at.top << "," << c.at.left;
    // The same frames and box size (40 high, 60 wide) must go in both ways, or the offsets lead to
    // another spot.
    const BoxPosition back = AnchorPosition(place, f, 40, 60);
    EXPECT_EQ(back.top, c.at.top);
    EXPECT_EQ(back.left, c.at.left);
  }
}

TEST(MouseToolBoxAnchor, OutsideTheFramesItIsPlacedByTheControlPanelAndNeverOffTheScreen) {
  AnchorFrames f = Screen();
  // Emptied so that row 500, otherwise inside the structure frame, lies in no frame. The offsets
  // are then taken from the panel's top left corner: 500 - 300 = 200 and 700 - 400 = 300.
  f.structureFrame = MakeRect(0, 0, 0, 0);
  const ToolBoxPlace place = AnchorFromPosition({500, 700}, f, 40, 60);
  EXPECT_EQ(static_cast<FourCC>(place.mode), kAnchorControlPanel);
  EXPECT_EQ(place.top, 200);
  EXPECT_EQ(place.left, 300);
  // The default place: centred in the larger room beside the panel (ties right).
  const BoxPosition beside = AnchorPosition({static_cast<std::int32_t>(kAnchorControlPanel), -1, -1}, f, 40, 60);
  // Offsets of -1 ask for the default. Down the panel that is 300 + (100 - 40) / 2 = 330; both
  // sides have 400 columns free, so the right one is taken.
  EXPECT_EQ(beside.top, 330);
  EXPECT_EQ(beside.left, 600 + (400 - 60) / 2);
  // A place saved on a larger screen is pulled back onto this one.
  const BoxPosition far = AnchorPosition({static_cast<std::int32_t>(kAnchorStructureBottomRight), 5000, 9000}, f, 40, 60);
  EXPECT_EQ(far.top, 768 - 40);
  EXPECT_EQ(far.left, 1000 - 60);
  const BoxPosition before = AnchorPosition({static_cast<std::int32_t>(kAnchorStructureTopLeft), -9000, -9000}, f, 40, 60);
  EXPECT_EQ(before.top, 0);
  EXPECT_EQ(before.left, 0);
}

TEST(DragObjects, OffsetsAreClampedToTheLimitsAndTheUpperLimitWins) {
  DragContext c;
  c.verticalMinimum = 3;
  c.verticalMaximum = 5;
  c.verticalLower = 0;
  c.verticalUpper = 127;
  c.horizontalMinimum = 0;
  c.horizontalMaximum = kEndless;
  c.horizontalLower = 0;
  c.horizontalUpper = kEndless;
  c.verticalOffset = -10;
  c.horizontalOffset = 3840;
  // The selection spans 3 to 5 within 0 to 127, so it can move up by at most 3. An endless maximum
  // already meets the endless upper limit, which leaves no room to move later.
  ClampDragOffsets(c);
  EXPECT_EQ(c.verticalOffset, -3);
  EXPECT_EQ(c.horizontalOffset, 0) << "an endless part cannot move later";
  c.verticalMinimum = 0;
  c.verticalMaximum = 200;  // wider than the range: both clamps apply
  c.verticalOffset = -1;
  // The lower limit first raises -1 to 0, then the upper one pulls it down to 127 - 200 = -73.
  // Swapping the two clamps would give 0.
  ClampDragOffsets(c);
  EXPECT_EQ(c.verticalOffset, 127 - 200);
}

TEST(DragObjects, TheStatusLineTellsVerbCountTrackAndPosition) {
  DragContext c;
  c.selectedCount = 3;
  c.verticalOffset = 2;
  EXPECT_EQ(DragStatusLine(kArrangeEditorCode, {false, true, false, false}, c, 0), "Copy 3 parts ==> Track :   2");
  EXPECT_EQ(DragStatusLine(kArrangeEditorCode, {false, true, true, false}, c, 0),
            "Copy & Duplicate 3 parts ==> Track :   2");
  c.selectedCount = 1;
  // A single part is moved without a count in the text.
  EXPECT_EQ(DragStatusLine(kArrangeEditorCode, {}, c, 0), "Move ==> Track :   2");
  // The sign turns for keys: an offset of two rows down is two keys lower.
  EXPECT_EQ(DragStatusLine(kKeyEditorCode, {}, c, 0), "Move ==> Key :  -2");
  EXPECT_EQ(DragStatusLine(kListEditorCode, {false, false, true, false}, c, 0), "Copy");
}

}  // namespace
}  // namespace velto::test
