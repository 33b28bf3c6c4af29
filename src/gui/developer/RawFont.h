#pragma once
// The font creator's converter: a hand-drawn (or rasterised) font bitmap
// becomes a font file of the program's own format.
//
// The raw bitmap has a white background and the characters side by side in
// one band, starting with the blank. Its top row is the marker row: a red
// pixel marks the first column of every character after the blank. Each
// glyph is trimmed to its inked columns; the blank, "+", "-", "." and the
// digits share one advance (the widest of them + 1) so that numbers line up,
// every other character gets its glyph width + 1 with one blank column
// before the glyph.
#include <array>
#include <cstdint>

#include "gui/skin/Bitmap.h"
#include "gui/regions/Rect.h"

namespace velto {

class FileObject;

inline constexpr std::int32_t kRawFontFirstChar = 32;
inline constexpr std::int32_t kRawFontMaxChars = 224;  // codes 32 to 255

// -1 when any pixel of the rectangle differs from the colour, 0 when all
// equal it (an empty rectangle holds no other colour).
std::int32_t RectHasOtherColour(const Canvas& canvas, const Rect& rect, ColourWord colour);

// 1 + the red pixels of the marker row (counting stops at 512).
std::int32_t CountRawFontChars(const Canvas& raw);

// The font image made from a raw bitmap.
struct RawFontResult {
  std::int32_t count = 0;   // characters from 32 on
  std::int32_t height = 0;  // the raw bitmap's height less the marker row
  std::int32_t width = 0;   // sum of the advances
  std::array<std::uint16_t, kRawFontMaxChars> offsets{};
  std::array<std::uint8_t, kRawFontMaxChars> advances{};
  std::int32_t averageWidth = 0;
  std::int32_t maximumWidth = 0;
  BitmapHandle image;  // 32 bits, height x width, white background
};

enum class RawFontOutcome {
  Made,
  TooManyChars,  // more than 224 characters
  Unusable,      // too small, a glyph too wide, or no room for the image
};

// Analyses the raw bitmap (any depth) into the result.
RawFontOutcome MakeFontFromRaw(const Canvas& raw, RawFontResult& result);

// Writes the font file ("VLT!" "FONT", big-endian) into the opened file:
// -1 when every byte was written, else 0.
std::int32_t WriteFontData(FileObject& file, const RawFontResult& font);

// The whole conversion between two files, with the creator's messages
// ("Too many chars(%i)<=>too many red dots !", "Counted %i chars",
// "Font succesfully saved :-))"): -1 when the font file was saved. The font
// file is created asking before it replaces one; nothing is written when
// the analysis fails.
std::int32_t ConvertRawFontFile(const char* rawPath, const char* fontPath);

}  // namespace velto
