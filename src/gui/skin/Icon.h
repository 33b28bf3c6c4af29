#pragma once
// Icons: one bitmap 36 pixels wide in rows of 16 pixels. Row 0 is the mask
// row; icon n is row n + 1. In each row the three sizes stand side by side
// from the row's top: 8 x 8 at x 0, 12 x 12 at x 8 and 16 x 16 at x 20. An
// icon is drawn in its size class, which is program-wide state of the icon.
#include <array>
#include <cstdint>

#include "gui/skin/Picture.h"

namespace velto {

// 0 = 8 pixels, 1 = 12 pixels, 2 = 16 pixels.
using IconSizeClass = std::uint8_t;

struct IconPicture {
  Picture picture;  // only its bitmap and mask kind are used
  IconSizeClass sizeClass = 0;
};

inline constexpr std::int32_t kIconTableSize = 48;
inline constexpr std::int32_t kIconRowHeight = 16;
inline constexpr std::int32_t kIconBitmapWidth = 36;

// The program-wide icon table.
std::array<IconPicture, kIconTableSize>& IconTable();
// Frees every icon's bitmap and clears the whole table.
void ClearIconTable();

// Loads the BMP into the first table entry without a bitmap (the code is
// the bitmap's id): that entry, or null when the table is full or the file
// cannot be read (the BMP reader shows its message).
IconPicture* LoadIcon(const char* path, FourCC code);

// The size class of a pixel size: above 15 -> 2, below 12 -> 0, else 1.
IconSizeClass IconSizeClassFor(std::int32_t pixels);
// Sets the icon's size class for the pixel size; returns its pixel size.
std::int32_t SetIconSize(IconPicture& icon, std::int32_t pixels);
std::int32_t SizeClassHeight(std::int32_t sizeClass);  // 8, 12, 16; 0 for others
std::int32_t SizeClassWidth(std::int32_t sizeClass);
// The same rule for the icon fields of other records.
template <class Record>
std::int32_t SetIconSizeOf(Record& record, std::int32_t pixels) {
  record.sizeClass = IconSizeClassFor(pixels);
  return SizeClassHeight(record.sizeClass);
}
// 8 or 12 for the classes 0 and 1, 16 for any other.
std::int32_t IconHeight(const IconPicture& icon);
std::int32_t IconWidth(const IconPicture& icon);

// Draws icon n (wrapping over the bitmap's rows) in the icon's size class on
// the current canvas, through the mask row.
void DrawIcon(const IconPicture& icon, std::int32_t y, std::int32_t x, std::int32_t n);
// Sets the largest class that fits the rectangle and draws icon n centred.
void DrawIconInRect(IconPicture& icon, const Rect& rect, std::int32_t n);

}  // namespace velto
