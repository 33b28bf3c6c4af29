// Feeds arbitrary bytes to the BMP reader as the contents of a BMP file:
// header checks, palettes, every depth and row direction, converted into
// canvases of 16 and 32 bits.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzTarget.h"
#include "gui/skin/Bitmap.h"
#include "gui/skin/BmpFile.h"
#include "kernel/files/FileObject.h"

VELTO_FUZZ_TARGET(BmpReader) {
  using namespace velto;
  for (const std::int32_t bits : {16, 32}) {
    std::vector<std::uint8_t> bytes(data, data + size);
    FileObject file;
    IgnoreOutcome(file.UseMemoryImage(bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                        static_cast<std::uint32_t>(bytes.size())), "refused only while the file is open, which it is not here");
    BmpHeader header;
    if (Failed(ReadBmpHeader(file, header, 0))) return 0;
    if (header.height <= 0 || header.width <= 0 || header.height > Canvas::kMaxSide ||
        header.width > Canvas::kMaxSide || header.paletteCount > kMaxPaletteEntries) {
      __builtin_trap();
    }
    if (Failed(CheckBmpDataPresent(file, header, 0))) continue;
    BitmapHandle bitmap = NewBitmap(header.height, header.width, bits);
    if (!bitmap) {
      IgnoreOutcome(file.Close(), "only read: closing loses nothing");
      continue;
    }
    ColourWord average = 0;
    IgnoreOutcome(ReadBmpPixels(file, header, *bitmap->canvas, 0, 0, &average, 0), "hostile input may fail; only a crash or a leak is a finding");
    if (file.IsOpen()) __builtin_trap();
  }
  return 0;
}
