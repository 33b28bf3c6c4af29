// The three bitmap fonts: each character of Windows-1252 (32 to 255) is
// rasterised into a raw font bitmap (white, grey ink, red markers) and that
// bitmap goes through the program's own font converter.
#include <algorithm>
#include <array>
#include <stdexcept>

#include "Output.h"
#include "Painter.h"
#include "Palette.h"
#include "gui/developer/RawFont.h"
#include "kernel/files/FileObject.h"
#include "kernel/files/FileTypes.h"

namespace skinmaker {
namespace {

// Windows-1252 codes 128 to 159; 0 where the code page has no character.
constexpr std::array<std::uint32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::uint32_t CodePointOf(std::int32_t code) {
  if (code == 127) return 0;
  if (code >= 128 && code < 160) return kHighControls[code - 128];
  return static_cast<std::uint32_t>(code);
}

struct FontSpec {
  const char* name;
  const char* file;
  std::int32_t pixels;
};

constexpr std::array<FontSpec, 3> kFonts{{{"SmallFont", "DejaVuSans.ttf", 9},
                                          {"MediumFont", "DejaVuSans.ttf", 11},
                                          {"LargeFont", "DejaVuSans-Bold.ttf", 13}}};

constexpr std::int32_t kCellPadding = 2;

struct InkBox {
  std::int32_t top = 1 << 20, bottom = -(1 << 20), left = 1 << 20, right = -(1 << 20);
  std::int32_t Width() const { return right < left ? 0 : right - left + 1; }
  std::int32_t Height() const { return bottom < top ? 0 : bottom - top + 1; }
};

InkBox InkOf(const TextFace& face, std::uint32_t codePoint) {
  InkBox box;
  face.Glyph(codePoint, 0, 0, [&](std::int32_t y, std::int32_t x, std::int32_t v) {
    if (v < 64) return;
    box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
    box.left = std::min(box.left, x), box.right = std::max(box.right, x);
  });
  return box;
}

// The font's plus sign is wider than its digits; numbers line up only when
// the shared advance is the digits' own, so "+" is drawn at the digits'
// width with the strokes of the minus sign.
std::int32_t DrawNarrowPlus(velto::Canvas& raw, const TextFace& face, std::int32_t x) {
  std::int32_t digits = 0;
  for (char c = '0'; c <= '9'; ++c) digits = std::max(digits, InkOf(face, static_cast<unsigned char>(c)).Width());
  const std::int32_t arm = digits - 1 + (digits % 2);  // odd: the crossing has a middle
  const InkBox minus = InkOf(face, '-');
  const std::int32_t thickness = std::max(1, minus.Height());
  const std::int32_t centreY = 1 + face.Ascent() + minus.top + thickness / 2;
  const std::int32_t left = x + 1;
  const std::int32_t stemX = left + arm / 2 - thickness / 2;
  raw.FillRect(centreY - thickness / 2, left, thickness, arm, velto::MakeColour(0, 0, 0));
  raw.FillRect(centreY - arm / 2, stemX, arm, thickness, velto::MakeColour(0, 0, 0));
  return arm + 1 + kCellPadding;
}
constexpr std::int32_t kChars = 224;

// A cell's glyph (or the box of a code without a character) at column x of
// the raw bitmap, whose row 0 is the marker row; returns the cell's width.
std::int32_t DrawRawCell(velto::Canvas& raw, const TextFace& face, std::int32_t code, std::int32_t x) {
  if (code == '+') return DrawNarrowPlus(raw, face, x);
  const std::uint32_t codePoint = CodePointOf(code);
  const std::int32_t top = 1;
  const std::int32_t height = raw.Height() - 1;
  if (codePoint == 0) {  // a small open box marks a code without a character
    const std::int32_t boxHeight = face.Ascent() * 2 / 3;
    const std::int32_t boxTop = top + face.Ascent() - boxHeight;
    for (std::int32_t y = boxTop; y < boxTop + boxHeight; ++y) {
      const bool edge = y == boxTop || y == boxTop + boxHeight - 1;
      for (std::int32_t dx = 0; dx < 4; ++dx) {
        if (edge || dx == 0 || dx == 3) raw.SetPixel(y, x + 1 + dx, velto::MakeColour(96, 96, 96));
      }
    }
    return 6;
  }
  std::int32_t right = x + 1;
  const std::int32_t advance = face.Glyph(codePoint, top + face.Ascent(), x + 1,
                                          [&](std::int32_t y, std::int32_t px, std::int32_t v) {
                                            if (y < top || y >= top + height || px < x + 1) return;
                                            const std::int32_t ink = 255 - v;
                                            raw.SetPixel(y, px, velto::MakeColour(ink, ink, ink));
                                            right = std::max(right, px + 1);
                                          });
  if (right == x + 1 && advance > 0) {
    // An invisible character (the no-break space) keeps its width through
    // two all-but-white pixels at its ends.
    raw.SetPixel(top, x + 1, velto::MakeColour(254, 254, 254));
    raw.SetPixel(top, x + advance, velto::MakeColour(254, 254, 254));
    right = x + advance + 1;
  }
  return right - x + kCellPadding;
}

std::unique_ptr<velto::Canvas> RawFontBitmap(const TextFace& face) {
  const std::int32_t height = face.LineHeight() + 1;
  auto raw = NewCanvas(height, kChars * (face.LineHeight() * 2 + 8), colour::kWhite);
  std::int32_t x = 0;
  for (std::int32_t code = 32; code < 32 + kChars; ++code) {
    if (code > 32) raw->SetPixel(0, x, velto::MakeColour(255, 0, 0));
    x += code == 32 ? 2 : DrawRawCell(*raw, face, code, x);
  }
  auto trimmed = NewCanvas(height, x, colour::kWhite);
  trimmed->CopyRect(*raw, 0, 0, height, x, 0, 0);
  return trimmed;
}

void WriteFont(const velto::RawFontResult& font, const char* name) {
  velto::FileObject file;
  const std::string path = std::string("@GF\\") + name + ".Vft";
  file.SetName(path.c_str());
  velto::IgnoreOutcome(file.SetType(velto::TypeOfExtension("Vft")), "refused only while the file is open, which it is not here");  // keeps the extension's spelling
  file.SetByteOrder(velto::ByteOrder::Big);
  bool ok = velto::Succeeded(file.Create(-1));
  ok = ok && velto::WriteFontData(file, font) != 0;
  ok = ok ? velto::Succeeded(file.Close()) : (velto::IgnoreOutcome(file.Abandon(), "the unfinished file is dropped and the old one kept either way"), false);
  if (!ok) throw std::runtime_error(std::string("cannot write ") + name);
}

}  // namespace

void MakeFonts(const std::string& fontFolder) {
  for (const FontSpec& spec : kFonts) {
    const TextFace face(fontFolder + "/" + spec.file, spec.pixels, TextFace::Fitting::GridFitted);
    const auto raw = RawFontBitmap(face);
    velto::RawFontResult font;
    if (velto::MakeFontFromRaw(*raw, font) != velto::RawFontOutcome::Made) {
      throw std::runtime_error(std::string("the converter refused ") + spec.name);
    }
    WriteFont(font, spec.name);
  }
}

}  // namespace skinmaker
