#pragma once
// Font files for the font tests, written byte by byte in big-endian order
// as the reader expects them, and read back through a memory image.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gui/fonts/Font.h"
#include "kernel/files/FileObject.h"

namespace velto::test {

struct FontSpec {
  std::int16_t first = 32;
  std::int16_t end = 33;
  std::int16_t height = 1;
  std::int16_t rowBytes = 0;
  std::vector<std::pair<std::uint16_t, std::uint8_t>> characters;  // x offset, width
  std::int16_t averageWidth = 0;
  std::int16_t maximumWidth = 0;
  std::string dataTag = "data";
  std::vector<std::uint8_t> image;
};

class ByteWriter {
 public:
  void Code(const std::string& code) { bytes_.insert(bytes_.end(), code.begin(), code.end()); }
  void Word(std::int32_t value) {
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes_.push_back(static_cast<std::uint8_t>(value));
  }
  void Byte(std::int32_t value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }
  void Bytes(const std::vector<std::uint8_t>& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
  }
  std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

inline std::vector<std::uint8_t> FontFileBytes(const FontSpec& spec) {
  ByteWriter out;
  out.Code("VLT!");
  out.Code("FONT");
  out.Word(spec.first);
  out.Word(spec.end);
  out.Word(spec.height);
  out.Word(spec.rowBytes);
  for (const auto& [offset, width] : spec.characters) {
    out.Word(offset);
    out.Byte(width);
  }
  out.Word(spec.averageWidth);
  out.Word(spec.maximumWidth);
  out.Code(spec.dataTag);
  out.Bytes(spec.image);
  return out.bytes();
}

// A font with the given width for every code from first to end - 1 and the
// exceptions given; its glyphs are solid ink.
inline FontSpec UniformFont(std::int16_t first, std::int16_t end, std::int16_t height,
                            std::uint8_t width,
                            const std::vector<std::pair<char, std::uint8_t>>& exceptions = {}) {
  FontSpec spec;
  spec.first = first;
  spec.end = end;
  spec.height = height;
  std::int32_t x = 0;
  std::int32_t widest = 0;
  for (std::int32_t code = first; code < end; ++code) {
    std::uint8_t w = width;
    for (const auto& [c, cw] : exceptions) {
      if (static_cast<std::uint8_t>(c) == code) w = cw;
    }
    spec.characters.emplace_back(static_cast<std::uint16_t>(x), w);
    x += w;
    widest = std::max<std::int32_t>(widest, w);
  }
  spec.rowBytes = static_cast<std::int16_t>(x);
  spec.averageWidth = static_cast<std::int16_t>(end > first ? x / (end - first) : 0);
  spec.maximumWidth = static_cast<std::int16_t>(widest);
  spec.image.assign(static_cast<std::size_t>(height) * static_cast<std::size_t>(x), 0);
  return spec;
}

// Three characters 'A' (2 wide), 'B' (1), 'C' (2) on two image rows:
//   A: 0 255 | B: 128 | C: 0   0
//   A: 255 0 | B: 0   | C: 255 128
inline FontSpec ThreeGlyphFont() {
  FontSpec spec;
  spec.first = 'A';
  spec.end = 'D';
  spec.height = 2;
  spec.rowBytes = 5;
  spec.characters = {{0, 2}, {2, 1}, {3, 2}};
  spec.averageWidth = 1;
  spec.maximumWidth = 2;
  spec.image = {0, 255, 128, 0, 0, 255, 0, 0, 255, 128};
  return spec;
}

// A font made as the skin's are, codes 32 to 127 on 3 rows: the digits, the
// blank, ".", "+" and "-" share an advance of 6 with their ink centred
// (digits 4 columns, "." 2, "+" and "-" 4, the blank none); every other
// character is 4 wide and solid ink. In running text the blank is 3 wide,
// "." 3 and "+" and "-" 5.
inline FontSpec FigureRuleFont() {
  static constexpr std::uint8_t kFigure = 6;
  static constexpr std::uint8_t kLetter = 4;
  auto inkOf = [](std::int32_t code) -> std::pair<std::int32_t, std::int32_t> {  // first column, count
    if (code >= '0' && code <= '9') return {1, 4};
    if (code == '.') return {2, 2};
    if (code == '+' || code == '-') return {1, 4};
    if (code == ' ') return {0, 0};
    return {0, std::int32_t{kLetter}};
  };
  auto isFigure = [](std::int32_t code) {
    return (code >= '0' && code <= '9') || code == ' ' || code == '.' || code == '+' || code == '-';
  };
  FontSpec spec;
  spec.first = 32;
  spec.end = 128;
  spec.height = 3;
  std::int32_t x = 0;
  for (std::int32_t code = spec.first; code < spec.end; ++code) {
    const std::uint8_t width = isFigure(code) ? kFigure : kLetter;
    spec.characters.emplace_back(static_cast<std::uint16_t>(x), width);
    x += width;
  }
  spec.rowBytes = static_cast<std::int16_t>(x);
  spec.averageWidth = static_cast<std::int16_t>(x / (spec.end - spec.first));
  spec.maximumWidth = kFigure;
  spec.image.assign(static_cast<std::size_t>(spec.height) * static_cast<std::size_t>(x), 255);
  for (std::int32_t code = spec.first; code < spec.end; ++code) {
    const auto [first, count] = inkOf(code);
    const std::int32_t left = spec.characters[static_cast<std::size_t>(code - spec.first)].first + first;
    for (std::int32_t row = 0; row < spec.height; ++row) {
      for (std::int32_t column = left; column < left + count; ++column) {
        spec.image[static_cast<std::size_t>(row * x + column)] = 0;
      }
    }
  }
  return spec;
}

// The text as CutTextToWidth shortens it in the small font.
inline std::string CutSmallText(const char* text, std::int32_t width, FourCC mode) {
  char buffer[256] = {};
  std::strncpy(buffer, text, 255);
  CutTextToWidth(buffer, kSmallFont, width, mode);
  return buffer;
}

inline FontHandle ReadFontBytes(std::vector<std::uint8_t> bytes) {
  FileObject file;
  EXPECT_EQ(file.UseMemoryImage(bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                      static_cast<std::uint32_t>(bytes.size())), Outcome::Done);
  return ReadFontFile(file);
}

}  // namespace velto::test
