// Writing a canvas rectangle as a BMP file at the canvas's own depth, field
// by field in little-endian order, rows bottom-up.
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

#include "gui/skin/BmpFile.h"
#include "gui/canvas/Colour.h"
#include "kernel/files/FileObject.h"
#include "kernel/files/Path.h"
#include "kernel/messages/Message.h"

namespace velto {
namespace {

constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kBitmapHeaderBytes = 40;
constexpr std::uint32_t kPaletteBytes = 1024;
constexpr FileTypeCode kBmpType = MakeCode("BMP");
// Create asks before it replaces an existing file.
constexpr int kAskBeforeOverwrite = '?';

struct SaveArea {
  std::int32_t y, x, height, width;
  std::uint32_t rowBytes, padding, dataOffset, fileSize;
};

bool WriteHeaders(FileObject& file, const Canvas& canvas, const SaveArea& area) {
  bool ok = Succeeded(file.WriteByte('B')) && Succeeded(file.WriteByte('M')) &&
            Succeeded(file.WriteLong(area.fileSize)) && Succeeded(file.WriteWord(0)) &&
            Succeeded(file.WriteWord(0)) && Succeeded(file.WriteLong(area.dataOffset));
  ok = ok && Succeeded(file.WriteLong(kBitmapHeaderBytes)) &&
       Succeeded(file.WriteLong(static_cast<std::uint32_t>(area.width))) &&
       Succeeded(file.WriteLong(static_cast<std::uint32_t>(area.height))) && Succeeded(file.WriteWord(1)) &&
       Succeeded(file.WriteWord(canvas.BitsPerPixel()));
  // No compression, no image size, no resolution, every palette colour used.
  for (int i = 0; i < 6 && ok; ++i) ok = Succeeded(file.WriteLong(0));
  return ok;
}

bool WritePalette(FileObject& file) {
  const auto& palette = Palette();
  for (const ColourWord colour : palette) {
    const std::uint8_t entry[4] = {static_cast<std::uint8_t>(BlueOf(colour)),
                                   static_cast<std::uint8_t>(GreenOf(colour)),
                                   static_cast<std::uint8_t>(RedOf(colour)), 0};
    if (Failed(file.Write(4, entry))) return false;
  }
  return true;
}

bool WriteRows(FileObject& file, const Canvas& canvas, const SaveArea& area) {
  std::vector<std::uint8_t> row(area.rowBytes + area.padding, 0);
  // 16-bit pixels are native words; the file wants them little-endian.
  const bool swapWords = canvas.BitsPerPixel() == 16 && std::endian::native == std::endian::big;
  for (std::int32_t r = area.y + area.height - 1; r >= area.y; --r) {
    std::memcpy(row.data(), canvas.PixelAddress(r, area.x), area.rowBytes);
    if (swapWords) {
      for (std::size_t i = 0; i + 1 < area.rowBytes; i += 2) std::swap(row[i], row[i + 1]);
    }
    if (Failed(file.Write(static_cast<std::uint32_t>(row.size()), row.data()))) return false;
  }
  return true;
}

}  // namespace

Outcome SaveBitmapFile(const Canvas& canvas, std::int32_t y, std::int32_t x, std::int32_t height,
                       std::int32_t width, const char* path) {
  if (height == -1) height = canvas.Height();
  if (width == -1) width = canvas.Width();
  // Only pixels of the canvas are ever read.
  if (height <= 0 || width <= 0 || y < 0 || x < 0 ||
      std::int64_t{y} + height > canvas.Height() || std::int64_t{x} + width > canvas.Width()) {
    return Outcome::Failed;
  }
  SaveArea area{y, x, height, width, 0, 0, 0, 0};
  area.rowBytes = static_cast<std::uint32_t>(width) * canvas.BitsPerPixel() / 8;
  area.padding = (4 - area.rowBytes % 4) % 4;
  area.dataOffset = kFileHeaderBytes + kBitmapHeaderBytes +
                    (canvas.BitsPerPixel() == 8 ? kPaletteBytes : 0);
  // A canvas holds at most Canvas::kMaxPixelBytes, so this fits 32 bits.
  area.fileSize = area.dataOffset + static_cast<std::uint32_t>(height) * (area.rowBytes + area.padding);

  FileObject file;
  file.SetName(path);
  IgnoreOutcome(file.SetType(kBmpType), "refused only while the file is open, which it is not here");
  IgnoreOutcome(file.UseBuffer(-1), "without a free buffer the file works unbuffered");
  file.SetByteOrder(ByteOrder::Little);
  if (Failed(file.Create(kAskBeforeOverwrite))) return Outcome::Failed;
  const bool written = WriteHeaders(file, canvas, area) &&
                       (canvas.BitsPerPixel() != 8 || WritePalette(file)) &&
                       WriteRows(file, canvas, area);
  if (!written) {
    // The file layer reports a file it cannot make or close, not a write
    // that failed on the way (a full disk): that is told here.
    Message("Save error for %s", ShownFileName(path).text);
    IgnoreOutcome(file.Abandon(), "the unfinished file is dropped and the old one kept either way");
    return Outcome::Failed;
  }
  return file.Close();
}

}  // namespace velto
