#pragma once
// BMP files (little-endian). Read: signature "BM", one plane, 4, 8, 16, 24
// or 32 bits per pixel, no compression, rows bottom-up or top-down, palettes
// of up to 256 entries right after a 40-byte bitmap header. Written: the
// canvas's own depth (8, 16 or 32 bits), rows bottom-up.
//
// When a BMP file is missing, an alias file of the same name with the
// extension "Bm#" may name another one on its first line "BMP=<path>". The
// path is relative to the alias's folder, or an "@A"/"@G" path; it may not
// climb out of its folder.
#include <array>
#include <cstdint>

#include "gui/canvas/Canvas.h"
#include "kernel/base/Outcome.h"

namespace velto {

class FileObject;

inline constexpr std::int32_t kMaxPaletteEntries = 256;

// What the header of a BMP file says.
struct BmpHeader {
  std::int32_t height = 0;  // always positive
  std::int32_t width = 0;
  std::int32_t bitsPerPixel = 0;
  bool topDown = false;     // rows stored top row first
  // For 4 and 8 bits: entries below paletteCount from the file, the others
  // kUnusedPaletteEntry (drawn white).
  std::array<ColourWord, kMaxPaletteEntries> palette{};
  std::int32_t paletteCount = 0;
  std::uint32_t dataOffset = 0;

  // Bytes of one stored row, padding included.
  std::int64_t StoredRowBytes() const;
  // Bytes from the start of the file to the end of the last row.
  std::int64_t FileBytesNeeded() const;
};

inline constexpr ColourWord kUnusedPaletteEntry = 0xFFFFFFFFu;

// Finds the file (or its alias), opens it and reads its header. Done with
// the file left open, or Failed with it closed, after "Couldn't open bitmap
// '%s'" when messages are on.
Outcome ReadBmpHeader(FileObject& file, BmpHeader& header, std::int32_t messages);

// Done when the opened file is long enough for every row the header
// promises; else Failed after "Couldn't read bitmap '%s'" (when messages are
// on) with the file closed. Checked before memory is taken for the image.
Outcome CheckBmpDataPresent(FileObject& file, const BmpHeader& header, std::int32_t messages);

// Reads the pixels of the opened file into the destination canvas at
// (destinationY, destinationX), converting them to the canvas's depth, and
// gives out the average colour when asked. Done when every row was read;
// Failed after "Couldn't read bitmap '%s'" when messages are on, also when
// the image does not fit the canvas there. The file is closed in every case.
Outcome ReadBmpPixels(FileObject& file, const BmpHeader& header, Canvas& destination,
                      std::int32_t destinationY, std::int32_t destinationX, ColourWord* average,
                      std::int32_t messages);

// Writes the canvas rectangle (height or width -1: the canvas's) as a BMP
// file at the path (extension "Bmp"), asking before it replaces a file.
// Done when everything was written; Failed when the file was not created, a
// write failed (the previous file then stays), or the rectangle is empty or
// does not lie inside the canvas.
Outcome SaveBitmapFile(const Canvas& canvas, std::int32_t y, std::int32_t x, std::int32_t height,
                       std::int32_t width, const char* path);

}  // namespace velto
