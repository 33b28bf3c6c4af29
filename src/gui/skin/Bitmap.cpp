/*
 * Builds graphics in memory, either plain bytes or a canvas, each behind a header, and fills them
 * from files. Both loaders allocate through the matching New function, read, and set tag, id and
 * path only once the read has succeeded, so a failure returns null and the partly filled object is
 * destroyed on the way out. Running out of memory while allocating becomes null too.
 */
#include "gui/skin/Bitmap.h"

#include <new>

#include "gui/skin/BmpFile.h"
#include "kernel/files/FileObject.h"
#include "kernel/system/ScreenMetrics.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

void StorePath(const char* path, GraphicHeader& header) { StrCopy(path, header.name, 255); }

}  // namespace

GraphicHandle NewGraphicHandle(std::int64_t size) {
  // The limit of 256 MiB also keeps the narrowing to the header's 32-bit size lossless.
  if (size < 0 || size > kMaxGraphicBytes) return nullptr;
  try {
    auto graphic = std::make_unique<Graphic>();
    graphic->data.resize(static_cast<std::size_t>(size));
    graphic->header.size = static_cast<std::uint32_t>(size);
    return graphic;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

GraphicHandle LoadFileAsGraphic(FileObject& file, FourCC tag, std::int32_t id) {
  const std::int32_t size = file.Size();
  if (size < 0) return nullptr;
  GraphicHandle graphic = NewGraphicHandle(size);
  if (!graphic) return nullptr;
  IgnoreOutcome(file.UseBuffer(-1), "without a free buffer the file works unbuffered");
  // The chain skips Read when opening failed. An empty file counts as read once it opens, giving a
  // graphic of size 0 with no data.
  const bool read = Succeeded(file.OpenForReading()) &&
                    (size == 0 || Succeeded(file.Read(static_cast<std::uint32_t>(size), graphic->data.data())));
  IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  if (!read) return nullptr;
  graphic->header.tag = tag;
  graphic->header.id = id;
  StorePath(file.Name(), graphic->header);
  return graphic;
}

bool PixelTypeOfBits(std::int32_t bitsPerPixel, PixelType& type) {
  switch (bitsPerPixel) {
    case 8: type = PixelType::Index8; return true;
    case 16: type = PixelType::Rgb15; return true;
    case 32: type = PixelType::Rgb32; return true;
    default: return false;
  }
}

BitmapHandle NewBitmap(std::int32_t height, std::int32_t width, std::int32_t bitsPerPixel) {
  PixelType type{};
  if (!PixelTypeOfBits(bitsPerPixel, type)) return nullptr;
  try {
    std::unique_ptr<Canvas> canvas = Canvas::Create(type, height, width);
    if (!canvas) return nullptr;
    auto bitmap = std::make_shared<Bitmap>();
    // The canvas checked the size, so the figure fits the 32-bit field.
    bitmap->header.size = static_cast<std::uint32_t>(BitmapSize(height, width, bitsPerPixel));
    bitmap->canvas = std::move(canvas);
    return bitmap;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Drops only this holder's reference; the canvas goes when the last BitmapHandle sharing it is
// reset.
void FreeBitmap(BitmapHandle& bitmap) { bitmap.reset(); }

BitmapHandle LoadBitmapFile(FileObject& file, std::int32_t id, ColourWord* average,
                            std::int32_t bitsPerPixel) {
  BmpHeader header;
  if (Failed(ReadBmpHeader(file, header, -1))) return nullptr;
  // A file too short for its rows fails before memory is taken for them.
  if (Failed(CheckBmpDataPresent(file, header, -1))) return nullptr;
  if (bitsPerPixel == -1) bitsPerPixel = ScreenMetrics.bitsPerPixel;
  BitmapHandle bitmap = NewBitmap(header.height, header.width, bitsPerPixel);
  // The two checks above leave the file open on success, so this path has to close it; they and
  // ReadBmpPixels close it themselves when they fail.
  if (!bitmap) {
    IgnoreOutcome(file.Close(), "only read: closing loses nothing");
    return nullptr;
  }
  if (Failed(ReadBmpPixels(file, header, *bitmap->canvas, 0, 0, average, -1))) return nullptr;
  bitmap->header.tag = kBitmapTag;
  bitmap->header.id = id;
  StorePath(file.Name(), bitmap->header);
  return bitmap;
}

}  // namespace velto
