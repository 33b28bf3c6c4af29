// Drawing boxes from layouts: corners copied, edges and centre tiled.
#include <algorithm>

#include "gui/canvas/DrawingContext.h"
#include "gui/skin/Layout.h"

namespace velto {
namespace {

std::int32_t LayoutPositiveMod(std::int32_t value, std::int32_t divisor) {
  const std::int32_t rest = value % divisor;
  return rest < 0 ? rest + divisor : rest;
}

// The borders fitted into a box side: both as they are when the side holds
// them, else the first half of the side for the leading border and the rest
// for the trailing one, which is then taken from its last pixels (skip).
struct FittedBorders {
  std::int32_t lead, trail, skip;
};

FittedBorders Fit(std::int32_t size, std::int32_t lead, std::int32_t trail) {
  if (size >= lead + trail) return FittedBorders{lead, trail, 0};
  const std::int32_t fittedLead = size / 2;
  const std::int32_t fittedTrail = size - fittedLead;
  return FittedBorders{fittedLead, fittedTrail, trail - fittedTrail};
}

// The nine copies of one box, relative to the canvas's pen origin.
class BoxPainter {
 public:
  BoxPainter(Canvas& canvas, const Layout& layout, const Canvas& bitmap, std::int32_t sourceTop)
      : canvas_(canvas), layout_(layout), bitmap_(bitmap), sourceTop_(sourceTop),
        maskOffset_(layout.maskCount == 1 ? -sourceTop : 0), copyMode_(canvas.pen.copyMode) {}

  // A corner: the source moves along with the clipping.
  void Copy(LayoutPart part, std::int32_t sourceY, std::int32_t sourceX, std::int32_t height,
            std::int32_t width, std::int32_t y, std::int32_t x) {
    if (height <= 0 || width <= 0) return;
    canvas_.CopyRectMasked(bitmap_, sourceTop_ + sourceY, sourceX, height, width, y, x,
                           layout_.partMasks[part], maskOffset_);
  }

  // An edge or the centre: the tile pattern stays anchored at the part's
  // own top-left corner, whatever the clipping cuts off.
  void Tile(LayoutPart part, std::int32_t sourceY, std::int32_t sourceX, std::int32_t tileHeight,
            std::int32_t tileWidth, std::int32_t y, std::int32_t x, std::int32_t height,
            std::int32_t width) {
    if (height <= 0 || width <= 0 || tileHeight <= 0 || tileWidth <= 0) return;
    canvas_.TileRect(y, x, height, width, bitmap_, sourceTop_ + sourceY, sourceX, tileHeight,
                     tileWidth, y, x, layout_.partMasks[part], maskOffset_);
    // Tiling leaves the pen replacing; the corners keep the caller's mode.
    canvas_.pen.copyMode = copyMode_;
  }

 private:
  Canvas& canvas_;
  const Layout& layout_;
  const Canvas& bitmap_;
  const std::int32_t sourceTop_;
  const std::int32_t maskOffset_;
  const std::int32_t copyMode_;
};

}  // namespace

void DrawLayoutOn(Canvas& canvas, const Layout& layout, std::int32_t state, std::int32_t y,
                  std::int32_t x, std::int32_t height, std::int32_t width) {
  const Canvas* bitmap = BitmapCanvas(layout.bitmap);
  if (bitmap == nullptr || layout.stateCount <= 0) return;
  y = LimitCoordinate(y);
  x = LimitCoordinate(x);
  height = LimitCoordinate(height);
  width = LimitCoordinate(width);
  if (height <= 0 || width <= 0) return;

  const std::int32_t T = layout.topHeight, L = layout.leftWidth;
  const std::int32_t MH = layout.middleHeight, MW = layout.middleWidth;
  const FittedBorders vertical = Fit(height, T, layout.bottomHeight);
  const FittedBorders horizontal = Fit(width, L, layout.rightWidth);
  const std::int32_t top = vertical.lead, bottom = vertical.trail;
  const std::int32_t left = horizontal.lead, right = horizontal.trail;
  const std::int32_t middleHeight = height - top - bottom, middleWidth = width - left - right;
  const std::int32_t rightX = x + width - right, bottomY = y + height - bottom;
  const std::int32_t rightSource = L + MW + horizontal.skip;
  const std::int32_t bottomSource = T + MH + vertical.skip;

  const std::int32_t sourceTop =
      (LayoutPositiveMod(state, layout.stateCount) + layout.maskCount) * layout.stateHeight;
  BoxPainter paint(canvas, layout, *bitmap, sourceTop);
  paint.Copy(kPartTopLeft, 0, 0, top, left, y, x);
  paint.Tile(kPartTop, 0, L, top, MW, y, x + left, top, middleWidth);
  paint.Copy(kPartTopRight, 0, rightSource, top, right, y, rightX);
  paint.Tile(kPartLeft, T, 0, MH, left, y + top, x, middleHeight, left);
  paint.Tile(kPartCentre, T, L, MH, MW, y + top, x + left, middleHeight, middleWidth);
  paint.Tile(kPartRight, T, rightSource, MH, right, y + top, rightX, middleHeight, right);
  paint.Copy(kPartBottomLeft, bottomSource, 0, bottom, left, bottomY, x);
  paint.Tile(kPartBottom, bottomSource, L, bottom, MW, bottomY, x + left, bottom, middleWidth);
  paint.Copy(kPartBottomRight, bottomSource, rightSource, bottom, right, bottomY, rightX);
}

void DrawLayout(const Layout& layout, std::int32_t state, std::int32_t y, std::int32_t x,
                std::int32_t height, std::int32_t width) {
  if (Canvas* canvas = CurrentCanvas()) DrawLayoutOn(*canvas, layout, state, y, x, height, width);
}

LayoutCentre LayoutCentreRect(const Layout& layout, std::int32_t state) {
  LayoutCentre centre;
  centre.bitmap = BitmapCanvas(layout.bitmap);
  // The state's own band, below the mask row when there is one.
  const std::int32_t band =
      layout.stateCount > 0 ? LayoutPositiveMod(state, layout.stateCount) + layout.maskCount : 0;
  centre.y = layout.topHeight + band * layout.stateHeight;
  centre.x = layout.leftWidth;
  centre.height = layout.middleHeight;
  centre.width = layout.middleWidth;
  return centre;
}

}  // namespace velto
