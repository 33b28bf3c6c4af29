/*
 * Scans one rectangle of a canvas and names the kind of mask its pixels form: all black, all
 * white, a mix of both, or colours of another sort.
 */
#include <algorithm>

#include "gui/canvas/Canvas.h"
#include "gui/KernelSeam.h"

namespace velto {
namespace {

constexpr std::int32_t kErrorMaskHeight = 6046;

}  // namespace

FourCC MaskKindOf(const Canvas& canvas, std::int32_t frameHeight, std::int32_t frameCount,
                  std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width) {
  // The height must hold one frame more than the count: 3 frames of 20 rows need 80.
  if (std::int64_t{frameHeight} * (std::int64_t{frameCount} + 1) != canvas.Height()) {
    KernelSeam::ReportKernelError(0, kErrorMaskHeight);
  }
  // Only pixels of the bitmap are read.
  const Box area = Intersect(BoxOf(y, x, height, width), canvas.Bounds());
  FourCC kind = kMaskNone;
  for (std::int32_t row = area.top; row < area.bottom; ++row) {
    for (std::int32_t column = area.left; column < area.right; ++column) {
      const ColourWord colour = canvas.ColourAt(row, column) & 0xFFFFFF00u;
      if (colour == kBlack) {
        kind = kind == kMaskWhite ? kMaskBinary : (kind == kMaskNone ? kMaskBlack : kind);
      } else if (colour == kWhite) {
        kind = kind == kMaskBlack ? kMaskBinary : (kind == kMaskNone ? kMaskWhite : kind);
      } else {
        return kMaskRgb;
      }
    }
  }
  // Nothing was scanned when the clipped area is empty; that counts as black.
  return kind == kMaskNone ? kMaskBlack : kind;
}

}  // namespace velto
