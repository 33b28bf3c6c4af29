/*
 * Copies rectangles of pixels between canvases or inside one, plainly or blended through a mask.
 * CopyRect and the two scrolls end in CopyRectMasked, which adds the pen origins and calls
 * CopyClipped for each clip band. The save and restore functions reach CopyClipped through
 * CopyCanvasArea instead, with whole canvases as boxes, so pens play no part there. CopyClipped
 * does the cutting, picks the copy or the blend, reports to the observer and marks the dirty area,
 * so every path shares those rules.
 */
#include <algorithm>

#include "gui/canvas/Canvas.h"
#include "gui/KernelSeam.h"
#include "gui/canvas/MaskBlend.h"
#include "gui/canvas/PixelRows.h"
#include "kernel/messages/Message.h"

namespace velto {
namespace {

constexpr std::int32_t kErrorGuiNotUp = 7189;

// Holds the one observer shared by all canvases; the static local makes it null until
// SetCopyObserver stores one.
CopyObserver& Observer() {
  static CopyObserver observer = nullptr;
  return observer;
}

// Cuts [start, start + size) to [low, high), moving the partner position
// along so the pixel correspondence stays.
void CutSpan(std::int64_t& start, std::int64_t& size, std::int64_t& partner, std::int64_t low,
             std::int64_t high) {
  // With start -3, size 10, partner 5 and low 0 the cut is 3, giving start 0, size 7 and partner
  // 8.
  if (start < low) {
    const std::int64_t cut = low - start;
    size -= cut;
    partner += cut;
    start = low;
  }
  // Cutting the far end moves neither start nor partner. A span wholly outside the range gets a
  // zero or negative size, which the caller has to test for.
  if (start + size > high) size = high - start;
}

// Each channel is blended on its own, weighted by the same channel of the mask colour.
ColourWord BlendColours(ColourWord source, ColourWord mask, ColourWord destination) {
  return MakeColour(
      static_cast<std::int32_t>(
          MaskBlendChannel(RedOf(source), RedOf(mask), RedOf(destination))),
      static_cast<std::int32_t>(
          MaskBlendChannel(GreenOf(source), GreenOf(mask), GreenOf(destination))),
      static_cast<std::int32_t>(
          MaskBlendChannel(BlueOf(source), BlueOf(mask), BlueOf(destination))));
}

// One 32-bit row (memory order blue, green, red, 0 on every host). Rows of
// two canvases never overlap: whole vectors at a time. Inside one canvas the
// pixels go one by one in the order of the copy, as the overlap needs.
void BlendRow32(const std::uint8_t* source, const std::uint8_t* mask, std::uint8_t* destination,
                std::int32_t width, bool apart, bool backward) {
  if (apart) {
    MaskBlendRow32(source, mask, destination, width);
  } else if (!backward) {
    MaskBlendRow32Plain(source, mask, destination, width);
  } else {
    // One-pixel calls from the right end keep the order right to left, so a source pixel is read
    // before the copy writes over it.
    for (std::int32_t column = width - 1; column >= 0; --column) {
      MaskBlendRow32Plain(source + 4 * column, mask + 4 * column, destination + 4 * column, 1);
    }
  }
}

}  // namespace

void SetCopyObserver(CopyObserver observer) { Observer() = observer; }

void Canvas::CopyClipped(const Box& destinationBox, const Canvas& source, const Box& sourceBox,
                         std::int64_t sourceY, std::int64_t sourceX, std::int64_t height,
                         std::int64_t width, std::int64_t y, std::int64_t x, FourCC maskKind,
                         std::int32_t maskOffset, std::int32_t mode) {
  if (source.bitsPerPixel_ != bitsPerPixel_) return;  // no conversion between depths
  const bool plain = maskKind == kMaskNone || maskKind == kMaskBlack;
  const bool blend = maskKind == kMaskBinary || maskKind == kMaskRgb;
  // An unknown mask kind leaves before anything is reported or marked dirty.
  if (!plain && !blend) return;

  // The destination is cut first, then the source with the roles swapped. A cut at the low end
  // moves a start up and shrinks the size by the same amount, so the ends stay put and the later
  // cuts cannot push the destination out of its box. For y -2, height 10 and sourceY 0 the first
  // cut gives y 0, height 8 and sourceY 2; a source bottom of 6 then leaves height 4.
  CutSpan(y, height, sourceY, destinationBox.top, destinationBox.bottom);
  CutSpan(x, width, sourceX, destinationBox.left, destinationBox.right);
  CutSpan(sourceY, height, y, sourceBox.top, sourceBox.bottom);
  CutSpan(sourceX, width, x, sourceBox.left, sourceBox.right);
  if (height <= 0 || width <= 0) return;
  // Both boxes lie inside their canvases, so everything now fits in 32 bits.
  const auto h = static_cast<std::int32_t>(height), w = static_cast<std::int32_t>(width);
  const auto dy = static_cast<std::int32_t>(y), dx = static_cast<std::int32_t>(x);
  const auto sy = static_cast<std::int32_t>(sourceY), sx = static_cast<std::int32_t>(sourceX);

  // Reported after the cuts, so the observer gets the clipped size and hears nothing of empty
  // copies.
  if (Observer() != nullptr) Observer()(h, w);
  if (plain) {
    const std::uint8_t* from = source.PixelAddress(sy, sx);
    std::uint8_t* to = PixelAddress(dy, dx);
    // Inside one canvas a destination later in memory must be copied from its end, or the first
    // writes would destroy source pixels still to be read.
    const bool backward = &source == this && from < to;
    CopyRows(from, to, h, w * bitsPerPixel_ / 8, source.rowBytes_, rowBytes_, backward,
             mode == 1 ? 1 : 0);
  } else {
    // The blend takes no copy mode; replace and merge matter only for plain copies.
    BlendClipped(source, sy, sx, h, w, dy, dx, maskOffset);
  }
  MarkDirty(dy, dx, h, w);
}

void Canvas::BlendClipped(const Canvas& source, std::int32_t sourceY, std::int32_t sourceX,
                          std::int32_t height, std::int32_t width, std::int32_t y,
                          std::int32_t x, std::int32_t maskOffset) {
  // The same overlap rule as for plain copies; it reverses both the rows and the pixels within a
  // row.
  const bool backward = &source == this && source.PixelAddress(sourceY, sourceX) <
                                               PixelAddress(y, x);
  const std::int32_t bytes = bitsPerPixel_ / 8;
  for (std::int32_t i = 0; i < height; ++i) {
    const std::int32_t row = backward ? height - 1 - i : i;
    // The mask row is counted from the source row: sourceY 10, row 3 and maskOffset -10 read mask
    // row 3. The sum is 64-bit so that a large offset cannot overflow before the range check.
    const std::int64_t maskRow = std::int64_t{sourceY} + row + maskOffset;
    // A mask row outside the source bitmap cannot be read: the row is left.
    if (maskRow < 0 || maskRow >= source.height_) continue;
    const auto m = static_cast<std::int32_t>(maskRow);
    const std::uint8_t* sourceRow = source.PixelAddress(sourceY + row, sourceX);
    const std::uint8_t* maskRowStart = source.PixelAddress(m, sourceX);
    std::uint8_t* destinationRow = PixelAddress(y + row, x);
    if (bytes == 4) {
      BlendRow32(sourceRow, maskRowStart, destinationRow, width, &source != this, backward);
      continue;
    }
    // The other depths go through colour words, because a palette index or a packed 15-bit word
    // cannot be blended as bytes.
    for (std::int32_t j = 0; j < width; ++j) {
      const std::int32_t column = backward ? width - 1 - j : j;
      const std::int32_t sx = sourceX + column;
      const ColourWord blended = BlendColours(source.ColourAt(sourceY + row, sx),
                                              source.ColourAt(m, sx), ColourAt(y + row, x + column));
      StoreRawPixel(y + row, x + column, PixelOf(blended));
    }
  }
}

void Canvas::CopyRectMasked(const Canvas& source, std::int32_t sourceY, std::int32_t sourceX,
                            std::int32_t height, std::int32_t width, std::int32_t y,
                            std::int32_t x, FourCC maskKind, std::int32_t maskOffset) {
  // -1 takes the full side of the source. The source start is not subtracted; clipping to the
  // source box removes the excess.
  if (height == -1) height = source.height_;
  if (width == -1) width = source.width_;
  // The source position is relative to the source's own pen, the destination to this canvas's pen.
  const std::int64_t sy = std::int64_t{sourceY} + source.pen.originY;
  const std::int64_t sx = std::int64_t{sourceX} + source.pen.originX;
  const Box area = BoxOf(std::int64_t{y} + pen.originY, std::int64_t{x} + pen.originX, height,
                         width);
  if (area.IsEmpty()) return;
  const std::int32_t mode = pen.copyMode;
  // Each band gets the same unclipped area, and CopyClipped cuts it. For a copy inside one canvas
  // both boxes are the band, so pixels never move from one band into another.
  ForEachBand(area.bottom, [&](const Box& box) {
    // Inside one canvas the source is clipped by the same band.
    const Box sourceBox = &source == this ? box : source.ClipBox();
    CopyClipped(box, source, sourceBox, sy, sx, area.Height(), area.Width(), area.top,
                area.left, maskKind, maskOffset, mode);
  });
}

void Canvas::CopyRect(const Canvas& source, std::int32_t sourceY, std::int32_t sourceX,
                      std::int32_t height, std::int32_t width, std::int32_t y, std::int32_t x) {
  CopyRectMasked(source, sourceY, sourceX, height, width, y, x, kMaskNone, 0);
}

// Copies the rectangle n rows down, or up for a negative n. Rows 10 to 29 scrolled by 5 land on 15
// to 34 where the clip allows; rows 10 to 14 keep their old pixels for the caller to redraw.
void Canvas::ScrollVertical(std::int32_t y, std::int32_t x, std::int32_t height,
                            std::int32_t width, std::int32_t n) {
  CopyRect(*this, y, x, height, width, LimitCoordinate(std::int64_t{y} + n), x);
}

void Canvas::ScrollHorizontal(std::int32_t y, std::int32_t x, std::int32_t height,
                              std::int32_t width, std::int32_t n) {
  CopyRect(*this, y, x, height, width, y, LimitCoordinate(std::int64_t{x} + n));
}

void CopyCanvasArea(const Canvas& source, std::int32_t y, std::int32_t x, std::int32_t height,
                    std::int32_t width, Canvas& destination, std::int32_t destinationY,
                    std::int32_t destinationX) {
  // Mode 0 replaces whatever copy mode the destination's pen holds. The destination is still
  // marked dirty.
  destination.CopyClipped(destination.Bounds(), source, source.Bounds(), y, x, height, width,
                          destinationY, destinationX, kMaskNone, 0, 0);
}

void CopyCanvasAreaBack(Canvas& canvas, std::int32_t y, std::int32_t x, std::int32_t height,
                        std::int32_t width, const Canvas& saved, std::int32_t savedY,
                        std::int32_t savedX) {
  CopyCanvasArea(saved, savedY, savedX, height, width, canvas, y, x);
}

SavedArea SaveCanvasArea(const Canvas& canvas, std::int32_t y, std::int32_t x,
                         std::int32_t height, std::int32_t width) {
  if (GuiIsUp == 0) {
    KernelSeam::ReportKernelError(1, kErrorGuiNotUp);
    return nullptr;
  }
  // Taking the canvas's own type keeps the depths equal; CopyClipped copies nothing between
  // different depths.
  SavedArea saved = Canvas::Create(canvas.Type(), height, width);
  if (!saved) return nullptr;
  CopyCanvasArea(canvas, y, x, height, width, *saved, 0, 0);
  return saved;
}

void RestoreCanvasArea(Canvas& canvas, SavedArea& handle, std::int32_t y, std::int32_t x,
                       std::int32_t height, std::int32_t width, bool freeHandle) {
  // An empty handle is accepted, so the result of a failed save can be passed on unchecked.
  if (!handle) return;
  CopyCanvasAreaBack(canvas, y, x, height, width, *handle, 0, 0);
  // Freeing leaves the handle null, which turns a second restore into a no-op; otherwise the area
  // can be restored again.
  if (freeHandle) handle.reset();
}

}  // namespace velto
