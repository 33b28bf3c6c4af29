#include <algorithm>
#include <cmath>
#include <cstring>

#include "gui/canvas/Canvas.h"
#include "gui/canvas/Colour.h"
#include "gui/canvas/LineClip.h"
#include "gui/canvas/PixelOps.h"
#include "gui/canvas/PixelRows.h"

namespace velto {
namespace {

// The ascending range [from, to) a horizontal or vertical run covers.
struct Range {
  std::int32_t from, to;
};
Range RunRange(std::int32_t start, std::int32_t end) {
  return end < start ? Range{end + 1, start + 1} : Range{start, end};
}

std::optional<Range> ClipRun(std::int32_t start, std::int32_t end, std::int32_t low,
                             std::int32_t high) {
  Range range = RunRange(start, end);
  if (range.to <= low || range.from >= high) return std::nullopt;
  range.from = std::max(range.from, low);
  range.to = std::min(range.to, high);
  return range;
}

std::int32_t Truncate(double value) {
  return static_cast<std::int32_t>(std::clamp(std::trunc(value), -1e9, 1e9));
}

std::int32_t Sign(std::int32_t value) { return (value > 0) - (value < 0); }

// True when moving from `from` to `to` does not run against the line's
// direction on either axis.
bool Forward(std::int32_t fromY, std::int32_t fromX, std::int32_t toY, std::int32_t toX,
             std::int32_t dy, std::int32_t dx) {
  return std::int64_t{toY - fromY} * Sign(dy) >= 0 && std::int64_t{toX - fromX} * Sign(dx) >= 0;
}

std::optional<Line> ClipSlopedLine(const Box& box, const Line& line) {
  const double dy = line.y2 - line.y1;
  const double dx = line.x2 - line.x1;
  auto columnAtRow = [&](double row) { return Truncate(line.x1 + (row - line.y1) * dx / dy); };
  auto rowAtColumn = [&](double column) {
    return Truncate(line.y1 + (column - line.x1) * dy / dx);
  };

  // The start moves onto the first row, then column, of the box it reaches.
  std::int32_t sy = line.y1, sx = line.x1;
  if (sy < box.top) {
    sx = columnAtRow(box.top), sy = box.top;
  } else if (sy >= box.bottom) {
    sx = columnAtRow(box.bottom - 1), sy = box.bottom - 1;
  }
  if (sx < box.left) {
    sy = rowAtColumn(box.left), sx = box.left;
  } else if (sx >= box.right) {
    sy = rowAtColumn(box.right - 1), sx = box.right - 1;
  }
  if (sy < box.top || sy >= box.bottom || sx < box.left || sx >= box.right) return std::nullopt;

  // The end moves onto the boundary just past the edge it crosses, on
  // whichever side: the end is not drawn, so the box's own edge rows and
  // columns are drawn when the line runs upwards or leftwards too.
  std::int32_t ey = line.y2, ex = line.x2;
  if (ey < box.top - 1) {
    ex = columnAtRow(box.top - 1), ey = box.top - 1;
  } else if (ey > box.bottom) {
    ex = columnAtRow(box.bottom), ey = box.bottom;
  }
  if (ex < box.left - 1) {
    ey = rowAtColumn(box.left - 1), ex = box.left - 1;
  } else if (ex > box.right) {
    ey = rowAtColumn(box.right), ex = box.right;
  }
  if (ey < box.top - 1 || ey > box.bottom || ex < box.left - 1 || ex > box.right) {
    return std::nullopt;
  }

  // A start that had to move backwards, or that passed the end, means the
  // line never crosses the box.
  const std::int32_t ddy = line.y2 - line.y1, ddx = line.x2 - line.x1;
  if (!Forward(line.y1, line.x1, sy, sx, ddy, ddx) || !Forward(sy, sx, ey, ex, ddy, ddx) ||
      !Forward(ey, ex, line.y2, line.x2, ddy, ddx) || (sy == ey && sx == ex)) {
    return std::nullopt;
  }
  return Line{sy, sx, ey, ex};
}

}  // namespace

std::optional<Line> ClipLine(const Box& box, const Line& line) {
  if (line.y1 == line.y2 && line.x1 == line.x2) return std::nullopt;
  if (line.y1 == line.y2) {
    if (line.y1 < box.top || line.y1 >= box.bottom) return std::nullopt;
    const auto range = ClipRun(line.x1, line.x2, box.left, box.right);
    if (!range) return std::nullopt;
    return Line{line.y1, range->from, line.y1, range->to};
  }
  if (line.x1 == line.x2) {
    if (line.x1 < box.left || line.x1 >= box.right) return std::nullopt;
    const auto range = ClipRun(line.y1, line.y2, box.top, box.bottom);
    if (!range) return std::nullopt;
    return Line{range->from, line.x1, range->to, line.x1};
  }
  return ClipSlopedLine(box, line);
}

namespace {

// The rows a line's band loop must visit: every band that starts at or above
// the line's lowest row. (One more than the lowest row, so that a line
// running upwards keeps its start pixel in a band starting on that row.)
std::int64_t LineBottom(std::int32_t y1, std::int32_t y2) {
  return std::int64_t{std::max(y1, y2)} + 1;
}

void MarkLineDirty(Canvas& canvas, const Line& line) {
  canvas.MarkDirty(std::min(line.y1, line.y2), std::min(line.x1, line.x2),
                   std::abs(line.y2 - line.y1) + 1, std::abs(line.x2 - line.x1) + 1);
}

}  // namespace

void Canvas::DrawLine(std::int32_t y1, std::int32_t x1, std::int32_t y2, std::int32_t x2,
                      ColourWord colour) {
  const bool invert = colour == kInvertColour;
  const std::uint32_t value = invert ? 0 : PixelOf(PlainColour(colour));
  const Line line{LimitCoordinate(std::int64_t{y1} + pen.originY),
                  LimitCoordinate(std::int64_t{x1} + pen.originX),
                  LimitCoordinate(std::int64_t{y2} + pen.originY),
                  LimitCoordinate(std::int64_t{x2} + pen.originX)};
  const std::int32_t bytes = bitsPerPixel_ / 8;
  ForEachBand(LineBottom(line.y1, line.y2), [&](const Box& box) {
    const auto clipped = ClipLine(box, line);
    if (!clipped) return;
    if (!invert && clipped->y1 == clipped->y2 && clipped->x1 < clipped->x2) {
      FillPixels(PixelAddress(clipped->y1, clipped->x1), clipped->x2 - clipped->x1, bytes,
                 value);
    } else if (!invert && clipped->x1 == clipped->x2 && clipped->y1 < clipped->y2) {
      // A clipped vertical run goes down from y1 up to y2, as the walk would,
      // one row's bytes at a time (the sample editor draws a screenful of
      // such runs every frame).
      std::uint8_t* at = PixelAddress(clipped->y1, clipped->x1);
      if (bytes == 4) {
        for (std::int32_t y = clipped->y1; y < clipped->y2; ++y, at += rowBytes_) std::memcpy(at, &value, 4);
      } else {
        for (std::int32_t y = clipped->y1; y < clipped->y2; ++y, at += rowBytes_) FillPixels(at, 1, bytes, value);
      }
    } else {
      WalkLine(*clipped, box, [&](std::int32_t y, std::int32_t x) {
        StoreRawPixel(y, x, invert ? InvertedPixel(type_, RawPixel(y, x)) : value);
      });
    }
    MarkLineDirty(*this, *clipped);
  });
}

void Canvas::DrawHLine(std::int32_t y, std::int32_t x1, std::int32_t x2, ColourWord colour) {
  DrawLine(y, x1, y, x2, colour);
}

void Canvas::DrawVLine(std::int32_t x, std::int32_t y1, std::int32_t y2, ColourWord colour) {
  DrawLine(y1, x, y2, x, colour);
}

void Canvas::ShadeMaskLine(std::int32_t y1, std::int32_t x1, std::int32_t y2, std::int32_t x2,
                           std::int32_t factor) {
  if (type_ != PixelType::Index8 || (y1 != y2 && x1 != x2)) return;
  const Line line{LimitCoordinate(y1), LimitCoordinate(x1), LimitCoordinate(y2),
                  LimitCoordinate(x2)};
  ForEachBand(LineBottom(line.y1, line.y2), [&](const Box& box) {
    const auto clipped = ClipLine(box, line);
    if (!clipped) return;
    WalkLine(*clipped, box, [&](std::int32_t y, std::int32_t x) {
      std::uint8_t& shade = *PixelAddress(y, x);
      const std::int64_t scaled = std::int64_t{shade} * factor;
      // Rounded down, and kept a byte whatever the factor.
      const std::int64_t value = scaled >= 0 ? scaled / 4096 : -((-scaled + 4095) / 4096);
      shade = static_cast<std::uint8_t>(std::clamp<std::int64_t>(value, 0, 255));
    });
    const Rect covered = MakeRect(clipped->y1, clipped->x1, std::max(1, clipped->y2 - clipped->y1),
                                  std::max(1, clipped->x2 - clipped->x1));
    ShadowRegion().UnionRectRegion(covered);
  });
}

}  // namespace velto
