/*
 * Decides whether a scrolled view can be made by moving pixels that are already drawn, and moves
 * them. CurrentLaneView takes a snapshot of the session, and ShiftBetween compares the last drawn
 * snapshot with the present one to get a move in whole pixels. The layout checks tell whether rows
 * drawn from a bitmap still look right after such a move, and WholeAreaDrawable whether the canvas
 * can be written everywhere in the area. MoveAreaPixels relies on that last answer, since it sets
 * the clip region aside.
 */
#include "editing/session/LaneViewShift.h"

#include <cstdlib>

#include "editing/session/EditSession.h"
#include "gui/skin/Bitmap.h"
#include "gui/canvas/Canvas.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/skin/Layout.h"
#include "gui/regions/Region.h"

namespace velto {
namespace {

bool SameRect(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.height == b.height && a.width == b.width;
}

// Every other mask kind counts as letting the pixels below show through.
bool PlainPart(const Layout& layout, LayoutPart part) {
  const FourCC kind = layout.partMasks[part];
  return kind == kMaskNone || kind == kMaskBlack;
}

// Every pixel row of the tile holds one colour.
bool RowsOfOneColour(const Canvas& bitmap, std::int32_t top, std::int32_t left, std::int32_t height,
                     std::int32_t width) {
  // A tile that reaches outside the bitmap counts as not uniform, and no pixel is read for it.
  if (top < 0 || left < 0 || top + height > bitmap.Height() || left + width > bitmap.Width()) return false;
  for (std::int32_t y = top; y < top + height; ++y) {
    const std::uint32_t first = bitmap.RawPixel(y, left);
    for (std::int32_t x = left + 1; x < left + width; ++x) {
      if (bitmap.RawPixel(y, x) != first) return false;
    }
  }
  return true;
}

// Sums what of the area each node of the region covers (nodes never overlap).
std::int64_t CoveredPixels(const Region& region, const Box& area) {
  std::int64_t covered = 0;
  region.ForEachNode([&](const RegionNode& node) {
    const Box part = Intersect(area, Box{node.y1, node.x1, node.y2, node.x2});
    if (!part.IsEmpty()) covered += std::int64_t{part.Height()} * part.Width();
  });
  return covered;
}

}  // namespace

// Copies the lane numbers from behind the session's pointers, so the snapshot stays as it is when
// the session scrolls on. Without an end lane the view spans no lanes, and ShiftBetween then finds
// no vertical move.
LaneView CurrentLaneView(const EditSession& session) {
  LaneView view;
  view.windowStart = session.windowStart;
  view.windowBeats = session.windowBeats;
  view.firstLane = session.firstLane != nullptr ? *session.firstLane : 0;
  view.endLane = session.endLane != nullptr ? *session.endLane : view.firstLane;
  view.laneHeight = session.laneHeight;
  view.laneHeaders = session.laneHeaders;
  view.lanes = session.lanes;
  view.drawn = true;
  return view;
}

bool SameLaneView(const LaneView& a, const LaneView& b) {
  return a.drawn == b.drawn && a.windowStart == b.windowStart && a.windowBeats == b.windowBeats &&
         a.firstLane == b.firstLane && a.endLane == b.endLane && a.laneHeight == b.laneHeight &&
         SameRect(a.laneHeaders, b.laneHeaders) && SameRect(a.lanes, b.lanes);
}

LaneShift ShiftBetween(const LaneView& drawn, const LaneView& now) {
  LaneShift shift;
  const bool sameScale = drawn.drawn && now.drawn && drawn.windowBeats == now.windowBeats && now.windowBeats > 0 &&
                         drawn.laneHeight == now.laneHeight && now.laneHeight > 0 &&
                         drawn.endLane - drawn.firstLane == now.endLane - now.firstLane &&
                         SameRect(drawn.laneHeaders, now.laneHeaders) && SameRect(drawn.lanes, now.lanes);
  if (!sameScale) return shift;
  // A time step moves the columns by step x width / window, which must be
  // whole for every column to land on a column.
  const std::int64_t ticks = std::int64_t{drawn.windowStart} - now.windowStart;
  // A later window start moves the content left. Going 2 beats on in a window of 16 beats and 800
  // pixels gives dx = -100; with 810 pixels it would be 101.25 columns, so the view has to be
  // drawn anew.
  const std::int64_t span = std::int64_t{now.windowBeats} * kTicksPerBeat;
  const std::int64_t columns = ticks * now.lanes.width;
  if (columns % span != 0) return shift;
  shift.dx = static_cast<std::int32_t>(columns / span);
  // Whole lanes are always whole pixels: from first lane 3 to 5 at a lane height of 20, dy is -40.
  const std::int64_t rows = (std::int64_t{drawn.firstLane} - now.firstLane) * now.laneHeight;
  const std::int64_t shownRows = std::int64_t{now.endLane - now.firstLane} * now.laneHeight;
  shift.dy = static_cast<std::int32_t>(rows);
  const bool oneAxis = (shift.dx == 0) != (shift.dy == 0);
  // A move as large as the lanes or larger would keep no pixel. dx and dy are filled in even when
  // moved stays false, so moved has to be read first.
  shift.moved = oneAxis && std::abs(columns / span) < now.lanes.width && std::abs(rows) < shownRows;
  return shift;
}

// Looks only at the top, centre and bottom parts, the ones repeated along a row; the masks of the
// left and right ends have no say.
bool LayoutRowsOpaque(const Layout& layout) {
  if (BitmapCanvas(layout.bitmap) == nullptr || layout.stateCount <= 0) return false;
  for (const LayoutPart part : {kPartTop, kPartCentre, kPartBottom}) {
    if (!PlainPart(layout, part)) return false;
  }
  return true;
}

bool LayoutRepeatsAlong(const Layout& layout, std::int32_t dx) {
  if (!LayoutRowsOpaque(layout)) return false;
  const Canvas* bitmap = BitmapCanvas(layout.bitmap);
  const std::int32_t tile = layout.middleWidth;
  // With tiles 8 pixels wide, a move by 16 puts each tile exactly on another. A move by 12 does
  // not, and then the colours of the pixel rows decide.
  if (tile <= 0 || dx % tile == 0) return true;
  for (std::int32_t state = 0; state < layout.stateCount; ++state) {
    // The states lie below maskCount bands of the same height in the bitmap: with one mask and a
    // state height of 20, state 2 starts at row 60.
    const std::int32_t top = (state + layout.maskCount) * layout.stateHeight;
    if (!RowsOfOneColour(*bitmap, top, layout.leftWidth, layout.stateHeight, tile)) return false;
  }
  return true;
}

bool WholeAreaDrawable(const Rect& area) {
  const Canvas* canvas = CurrentCanvas();
  if (canvas == nullptr || area.IsEmpty()) return false;
  // The area is relative to the pen's origin but the clip box and the region are not, so the
  // origin is added before they are compared.
  const std::int32_t top = area.top + canvas->pen.originY;
  const std::int32_t left = area.left + canvas->pen.originX;
  const Box box{top, left, top + area.height, left + area.width};
  const Box clip = Intersect(box, canvas->ClipBox());
  // An intersection is never larger than the box, so equal height and width mean that nothing was
  // cut off.
  if (clip.Height() != box.Height() || clip.Width() != box.Width()) return false;
  const Region* region = canvas->pen.clipRegion;
  // The region's nodes do not overlap, so their shares add up to the full pixel count only if they
  // cover every pixel.
  return region == nullptr || CoveredPixels(*region, box) == std::int64_t{box.Height()} * box.Width();
}

void MoveAreaPixels(const Rect& area, std::int32_t dy, std::int32_t dx) {
  if (CurrentCanvas() == nullptr) return;
  // The whole area is drawable, so the clip region may step aside: inside
  // one canvas a copy keeps to each of its bands, which would drop the
  // rows a vertical move takes from one band into the next.
  Rect saved;
  GetClipRect(saved);
  const Region* region = SetClipRegion(nullptr);
  // With the region gone, this rectangle alone keeps the copy inside the area.
  ClipToRect(area);
  if (dx != 0) ScrollAreaSideways(area.top, area.left, area.height, area.width, dx);
  if (dy != 0) ScrollArea(area.top, area.left, area.height, area.width, dy);
  SetClipRegion(region);
  // The clip is put back before returning, so the caller's drawing of what came into view is
  // limited as before.
  SetClipRect(saved);
}

}  // namespace velto
