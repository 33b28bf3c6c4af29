#pragma once
// Graphics loaded by the program: a header (tag, id, the file it came from,
// the size of its data) with the data behind it. A bitmap's data is a
// canvas; other graphics hold bytes.
//
// Graphics are ordinary owned objects: a bitmap may be shared (a copied
// picture refers to the same bitmap), so bitmaps are reference-counted and a
// shared bitmap lives until its last holder lets it go.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "gui/canvas/Canvas.h"
#include "gui/canvas/GraphicHeader.h"
#include "kernel/bytes/FourCC.h"

namespace velto {

class FileObject;


inline constexpr FourCC kBitmapTag = MakeCode("BMAP");
inline constexpr FourCC kPictureTag = MakeCode("PCTR");
inline constexpr FourCC kIconTag = MakeCode("ICON");
inline constexpr FourCC kTextureTag = MakeCode("TXTR");
inline constexpr FourCC kLayoutTag = MakeCode("LYOT");

// A graphic holding plain bytes.
struct Graphic {
  GraphicHeader header;
  std::vector<std::uint8_t> data;
};
using GraphicHandle = std::unique_ptr<Graphic>;

// A graphic holding a canvas.
struct Bitmap {
  GraphicHeader header;
  std::unique_ptr<Canvas> canvas;
};
using BitmapHandle = std::shared_ptr<Bitmap>;

// The largest graphic the program keeps, in bytes.
inline constexpr std::uint32_t kMaxGraphicBytes = 256u << 20;

// A cleared header with `size` bytes of zeros behind it; null when there is
// no room or the size is above kMaxGraphicBytes.
GraphicHandle NewGraphicHandle(std::int64_t size);
// The whole file behind a header with the tag, the id and the file's path;
// null when the file is missing, unreadable or too large.
GraphicHandle LoadFileAsGraphic(FileObject& file, FourCC tag, std::int32_t id);

// A bitmap holding a reset canvas of that size at 8, 16 or 32 bits per pixel
// (pixels not cleared); its header's size is BitmapSize. Null for other
// depths, sizes the canvas refuses, or no room.
BitmapHandle NewBitmap(std::int32_t height, std::int32_t width, std::int32_t bitsPerPixel);
// Lets the bitmap go and clears the reference; a cleared one does nothing.
void FreeBitmap(BitmapHandle& bitmap);
// The canvas of a bitmap, or null.
inline Canvas* BitmapCanvas(const BitmapHandle& bitmap) {
  return bitmap ? bitmap->canvas.get() : nullptr;
}

// The pixel type of a depth of 8, 16 or 32 bits; false for any other.
bool PixelTypeOfBits(std::int32_t bitsPerPixel, PixelType& type);

// Reads a BMP file (or the file its "Bm#" alias names) into a new bitmap
// tagged BMAP at `bitsPerPixel` (-1: the screen's depth), with the id and the
// file's path in its header. `average`, when given, receives the image's
// average colour. Null after "Couldn't open bitmap '%s'" or "Couldn't read
// bitmap '%s'", or (without a message) when there is no room.
BitmapHandle LoadBitmapFile(FileObject& file, std::int32_t id, ColourWord* average,
                            std::int32_t bitsPerPixel);

}  // namespace velto
