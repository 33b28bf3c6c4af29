#pragma once
// A picture: a bitmap cut into rows x columns of equal frames, optionally
// with a mask row on top that masks every frame of its column. Frame row i
// lies at y = (i + 1) x frame height with a mask, i x frame height without;
// column j at x = j x frame width.
#include <cstdint>

#include "gui/skin/Bitmap.h"
#include "gui/regions/Rect.h"
#include "kernel/base/Outcome.h"

namespace velto {

struct Picture {
  BitmapHandle bitmap;          // shared with copies of the picture
  std::uint8_t rows = 0;        // frame rows, the mask row not counted
  std::uint8_t columns = 0;
  FourCC maskKind = kMaskNone;  // kMaskNone without a mask
  std::int16_t frameHeight = 0;
  std::int16_t frameWidth = 0;
};

// Reads the BMP file at the screen's depth into the picture (tagged PCTR)
// and cuts it into frames; Failed after the bitmap's message or when rows
// or columns are not 1 to 255 or leave frames without pixels.
Outcome LoadPicture(const char* path, Picture& picture, std::int32_t id, bool masked, std::int32_t rows,
                    std::int32_t columns);
// The destination refers to the same bitmap; it lives until both let it go.
void CopyPicture(const Picture& source, Picture& destination);
// Lets the bitmap go and clears the picture.
void FreePicture(Picture& picture);

// Drawing on the current canvas of the drawing context, through the mask.
// A frame row beyond the picture's rows wraps (row i mod rows).
void DrawPictureFrame(const Picture& picture, std::int32_t row, std::int32_t column,
                      std::int32_t y, std::int32_t x);
void DrawPicturePart(const Picture& picture, std::int32_t sourceY, std::int32_t sourceX,
                     std::int32_t height, std::int32_t width, std::int32_t y, std::int32_t x);
// A level bar: the value's share (0 to 1) of the on image, the rest from the
// off image; from the left when the off rect is wider than high, else
// rising from the bottom.
void DrawPictureBar(const Picture& picture, const Rect& off, const Rect& on, float value,
                    std::int32_t y, std::int32_t x);
// The pixels of the bar's length that the value fills (0 to its length).
std::int32_t PictureBarFill(const Rect& off, float value);
// The bar with the first frame row off and the second on.
void DrawPictureBarDefault(const Picture& picture, float value, std::int32_t y, std::int32_t x);

}  // namespace velto
