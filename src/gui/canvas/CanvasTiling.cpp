// Tiling: a rectangle filled with a tile repeated from a pattern origin. The
// partial tiles at the edges are copied piece by piece; the whole tiles are
// copied by doubling what is already drawn, so n tiles in a row cost about
// log2(n) + 1 copies.
#include <algorithm>

#include "gui/canvas/Canvas.h"

namespace velto {
namespace {

std::int32_t PositiveMod(std::int64_t value, std::int32_t size) {
  const std::int64_t rest = value % size;
  return static_cast<std::int32_t>(rest < 0 ? rest + size : rest);
}

// The copies of one band of a tiling.
class Tiler {
 public:
  Tiler(Canvas& canvas, const Box& box, const Canvas& source, const Box& sourceBox,
        std::int64_t tileY, std::int64_t tileX, std::int32_t tileHeight, std::int32_t tileWidth,
        FourCC maskKind, std::int32_t maskOffset)
      : canvas_(canvas), box_(box), source_(source), sourceBox_(sourceBox), tileY_(tileY),
        tileX_(tileX), th_(tileHeight), tw_(tileWidth), maskKind_(maskKind),
        maskOffset_(maskOffset) {}

  void Tile(std::int64_t patternY, std::int64_t patternX, Box part) {
    std::int32_t y = part.top, x = part.left, height = part.Height(), width = part.Width();
    const std::int32_t phaseRow = PositiveMod(y - patternY, th_);
    const std::int32_t phaseColumn = PositiveMod(x - patternX, tw_);
    const std::int32_t top = (th_ - phaseRow) % th_;
    const std::int32_t left = (tw_ - phaseColumn) % tw_;
    const std::int32_t bottom = PositiveMod(std::int64_t{y} + height - patternY, th_);
    const std::int32_t right = PositiveMod(std::int64_t{x} + width - patternX, tw_);

    if (left > 0) {
      Column(phaseColumn, std::min(left, width), x, y, height, top, bottom, phaseRow);
      if (left >= width) return;
      x += left;
      width -= left;
    }
    if (right > 0) {
      const std::int32_t columns = std::min(right, width);
      Column(0, columns, x + width - columns, y, height, top, bottom, phaseRow);
      if (right >= width) return;
      width -= right;
    }
    const std::int32_t across = width / tw_;
    if (top > 0) {
      RowOfTiles(phaseRow, std::min(top, height), across, y, x);
      if (top >= height) return;
      y += top;
      height -= top;
    }
    if (bottom > 0) {
      RowOfTiles(0, bottom, across, y + height - bottom, x);
      if (bottom >= height) return;
      height -= bottom;
    }
    const std::int32_t down = height / th_;
    if (Masked()) {
      for (std::int32_t row = 0; row < down; ++row) RowOfTiles(0, th_, across, y + row * th_, x);
    } else if (down > 0) {
      RowOfTiles(0, th_, across, y, x);
      Double(true, th_, across * tw_, down, y, x);
    }
  }

 private:
  // A mask that must be applied tile by tile (not a plain or opaque one).
  bool Masked() const { return maskKind_ != kMaskNone && maskKind_ != kMaskBlack; }

  void FromTile(std::int32_t tileRow, std::int32_t tileColumn, std::int32_t rows,
                std::int32_t columns, std::int32_t y, std::int32_t x) {
    canvas_.CopyClipped(box_, source_, sourceBox_, tileY_ + tileRow, tileX_ + tileColumn, rows,
                        columns, y, x, maskKind_, maskOffset_, 0);
  }

  void FromSelf(std::int32_t sourceY, std::int32_t sourceX, std::int32_t rows,
                std::int32_t columns, std::int32_t y, std::int32_t x) {
    canvas_.CopyClipped(box_, canvas_, box_, sourceY, sourceX, rows, columns, y, x, kMaskNone,
                        0, 0);
  }

  // A partial column of tiles: its top piece, whole tile rows, bottom piece.
  void Column(std::int32_t tileColumn, std::int32_t columns, std::int32_t x, std::int32_t y,
              std::int32_t height, std::int32_t top, std::int32_t bottom,
              std::int32_t phaseRow) {
    if (top > 0) FromTile(phaseRow, tileColumn, std::min(top, height), columns, y, x);
    for (std::int32_t row = y + top; row + th_ <= y + height - bottom; row += th_) {
      FromTile(0, tileColumn, th_, columns, row, x);
    }
    if (bottom > 0 && height - bottom >= top) {
      FromTile(0, tileColumn, bottom, columns, y + height - bottom, x);
    }
  }

  // count pieces of rows x tile width side by side, from tileRow of the tile.
  void RowOfTiles(std::int32_t tileRow, std::int32_t rows, std::int32_t count, std::int32_t y,
                  std::int32_t x) {
    if (count <= 0 || rows <= 0) return;
    if (Masked()) {
      for (std::int32_t i = 0; i < count; ++i) FromTile(tileRow, 0, rows, tw_, y, x + i * tw_);
      return;
    }
    FromTile(tileRow, 0, rows, tw_, y, x);
    Double(false, rows, tw_, count, y, x);
  }

  // With the first of count pieces drawn at (y, x), copies the run drawn so
  // far next to itself until fewer pieces remain than the run holds, then
  // the remaining pieces from the start of the run.
  void Double(bool downwards, std::int32_t rows, std::int32_t columns, std::int32_t count,
              std::int32_t y, std::int32_t x) {
    std::int32_t run = 1;
    auto copyRun = [&](std::int32_t pieces) {
      if (downwards) {
        FromSelf(y, x, pieces * rows, columns, y + run * rows, x);
      } else {
        FromSelf(y, x, rows, pieces * columns, y, x + run * columns);
      }
    };
    while (count - run >= run) {
      copyRun(run);
      run *= 2;
    }
    if (count > run) copyRun(count - run);
  }

  Canvas& canvas_;
  const Box box_;
  const Canvas& source_;
  const Box sourceBox_;
  const std::int64_t tileY_, tileX_;
  const std::int32_t th_, tw_;
  const FourCC maskKind_;
  const std::int32_t maskOffset_;
};

}  // namespace

void Canvas::TileRect(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width,
                      const Canvas& source, std::int32_t tileY, std::int32_t tileX,
                      std::int32_t tileHeight, std::int32_t tileWidth, std::int32_t patternY,
                      std::int32_t patternX, FourCC maskKind, std::int32_t maskOffset) {
  if (tileHeight == -1) tileHeight = source.Height();
  if (tileWidth == -1) tileWidth = source.Width();
  const Box area = BoxOf(std::int64_t{y} + pen.originY, std::int64_t{x} + pen.originX, height,
                         width);
  const std::int64_t originY = patternY == -1 ? area.top : std::int64_t{patternY} + pen.originY;
  const std::int64_t originX = patternX == -1 ? area.left : std::int64_t{patternX} + pen.originX;
  const std::int64_t sourceY = std::int64_t{tileY} + source.pen.originY;
  const std::int64_t sourceX = std::int64_t{tileX} + source.pen.originX;
  if (area.IsEmpty()) return;
  ForEachBand(area.bottom, [&](const Box& box) {
    const Box part = Intersect(area, box);
    // A tile without pixels draws nothing (and divides nothing).
    if (part.IsEmpty() || tileHeight <= 0 || tileWidth <= 0) return;
    MarkDirty(part.top, part.left, part.Height(), part.Width());
    pen.copyMode = 0;
    const Box sourceBox = &source == this ? box : source.ClipBox();
    Tiler(*this, box, source, sourceBox, sourceY, sourceX, tileHeight, tileWidth, maskKind,
          maskOffset)
        .Tile(originY, originX, part);
  });
}

}  // namespace velto
