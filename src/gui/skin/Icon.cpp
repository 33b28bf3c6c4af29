/*
 * Keeps a fixed table of icon bitmaps and draws single icons out of them. A loaded bitmap takes
 * the first entry whose bitmap is null, and its mask kind is worked out at that moment, so drawing
 * only passes it on. The size class stored in an icon picks both the pixel size and the source
 * column: DrawIcon uses the class it finds, while DrawIconInRect first sets it from the rectangle.
 */
#include "gui/skin/Icon.h"

#include <algorithm>

#include "gui/canvas/DrawingContext.h"
#include "kernel/files/FileObject.h"

namespace velto {
namespace {

struct SizeClassGeometry {
  std::int32_t size;
  std::int32_t column;
};

// The pixel size and source column of a class; size 0 for an unknown class.
SizeClassGeometry GeometryOf(std::int32_t sizeClass) {
  switch (sizeClass) {
    case 0: return {8, 0};
    case 1: return {12, 8};
    case 2: return {16, 20};
    default: return {0, 0};
  }
}

// The % operator keeps the sign of the value, so -1 with divisor 5 gives -1 and is moved to 4. The
// divisor must not be 0; DrawIcon returns before that can happen.
std::int32_t IconPositiveMod(std::int32_t value, std::int32_t divisor) {
  const std::int32_t rest = value % divisor;
  return rest < 0 ? rest + divisor : rest;
}

}  // namespace

std::array<IconPicture, kIconTableSize>& IconTable() {
  static std::array<IconPicture, kIconTableSize> table;
  return table;
}

void ClearIconTable() { IconTable().fill(IconPicture{}); }

IconPicture* LoadIcon(const char* path, FourCC code) {
  IconPicture* entry = nullptr;
  for (IconPicture& icon : IconTable()) {
    if (!icon.picture.bitmap) {
      entry = &icon;
      break;
    }
  }
  if (entry == nullptr) return nullptr;
  FileObject file;
  file.SetName(path);
  BitmapHandle bitmap = LoadBitmapFile(file, static_cast<std::int32_t>(code), nullptr, -1);
  // The entry is still untouched here, so a failed load leaves it free for the next call.
  if (!bitmap) return nullptr;
  bitmap->header.tag = kIconTag;
  const Canvas& canvas = *bitmap->canvas;
  const std::int32_t rows = canvas.Height() / kIconRowHeight;
  entry->picture.maskKind = rows < 2 ? kMaskNone
                                     : MaskKindOf(canvas, kIconRowHeight, rows - 1, 0, 0,
                                                  kIconRowHeight, kIconBitmapWidth);
  entry->picture.bitmap = std::move(bitmap);
  return entry;
}

IconSizeClass IconSizeClassFor(std::int32_t pixels) {
  if (pixels > 15) return 2;
  if (pixels < 12) return 0;
  return 1;
}

std::int32_t SetIconSize(IconPicture& icon, std::int32_t pixels) { return SetIconSizeOf(icon, pixels); }

std::int32_t SizeClassHeight(std::int32_t sizeClass) { return GeometryOf(sizeClass).size; }
std::int32_t SizeClassWidth(std::int32_t sizeClass) { return GeometryOf(sizeClass).size; }

std::int32_t IconHeight(const IconPicture& icon) {
  // Unlike SizeClassHeight, an unknown class gives 16 here, although DrawIcon draws nothing for
  // it.
  return icon.sizeClass < 2 ? GeometryOf(icon.sizeClass).size : 16;
}
std::int32_t IconWidth(const IconPicture& icon) { return IconHeight(icon); }

void DrawIcon(const IconPicture& icon, std::int32_t y, std::int32_t x, std::int32_t n) {
  const Canvas* canvas = BitmapCanvas(icon.picture.bitmap);
  if (canvas == nullptr) return;
  const SizeClassGeometry geometry = GeometryOf(icon.sizeClass);
  const std::int32_t rows = canvas->Height() / kIconRowHeight;
  // A bitmap lower than one row holds no icon (and nothing to wrap over).
  if (geometry.size == 0 || rows == 0) return;
  const std::int32_t sourceTop = (IconPositiveMod(n, rows) + 1) * kIconRowHeight;
  DrawBitmapMasked(*canvas, sourceTop, geometry.column, geometry.size, geometry.size, y, x,
                   icon.picture.maskKind, -sourceTop);
}

void DrawIconInRect(IconPicture& icon, const Rect& rect, std::int32_t n) {
  // The class stays changed in the icon after the draw. A rectangle 20 high and 14 wide gives 14,
  // so class 1 with 12 pixels, drawn 4 down and 1 to the right.
  const std::int32_t fits = std::min<std::int32_t>(rect.height, rect.width);
  icon.sizeClass = fits >= 16 ? 2 : (fits >= 12 ? 1 : 0);
  const std::int32_t size = GeometryOf(icon.sizeClass).size;
  // Halves rounded down, also for a rectangle smaller than the icon.
  DrawIcon(icon, rect.top + ((rect.height - size) >> 1), rect.left + ((rect.width - size) >> 1), n);
}

}  // namespace velto
