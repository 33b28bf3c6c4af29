#pragma once
// The three bitmap fonts of the skin (small, medium, large): the font file
// reader, the font records and the text metrics every window sizes its
// fields with. Drawing is in FontDrawing.h.
//
// A font keeps one image of all its characters side by side, one byte a
// pixel: 0 full ink, 255 background, values between partly covered. A
// character's width is also its advance, with one exception worked out in
// TextSpacing.h: the blank, ".", "+" and "-" share the digits' advance so
// that numbers line up, and take a narrower cell of their own in running
// text.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/canvas/GraphicHeader.h"
#include "kernel/base/Outcome.h"

namespace velto {

class FileObject;

// 0 small, 1 medium, 2 large.
using FontSize = std::int32_t;
inline constexpr FontSize kSmallFont = 0;
inline constexpr FontSize kMediumFont = 1;
inline constexpr FontSize kLargeFont = 2;

// The widest character a font may have.
inline constexpr std::int32_t kMaxCharWidth = 127;

// A font in memory.
struct BitmapFont {
  GraphicHeader header{};  // left all zero
  std::int16_t first = 0;  // first character code
  std::int16_t end = 0;    // end character code, exclusive
  std::int16_t height = 0;
  std::int16_t rowBytes = 0;  // bytes per image row = the image's width
  std::array<std::uint16_t, 256> xOffsets{};  // 0 outside first .. end - 1
  std::array<std::uint8_t, 256> widths{};     // 0 outside first .. end - 1
  std::int16_t averageWidth = 0;
  std::int16_t maximumWidth = 0;
  std::vector<std::uint8_t> image;  // height x rowBytes, top row first
  // The cells characters take in running text: those of the file except
  // for the blank, ".", "+" and "-" of a font that gives them the digits'
  // advance (DeriveRunningCells, done by the reader and by SetFont).
  std::array<std::uint16_t, 256> runningOffsets{};
  std::array<std::uint8_t, 256> runningWidths{};
};
using FontHandle = std::unique_ptr<BitmapFont>;

// The font in the file ("VLT!" "FONT", big-endian), or null when the file is
// missing, short or wrong. Reports nothing.
FontHandle ReadFontFile(FileObject& file);

// Reads "@GF\SmallFont.Vft", "@GF\MediumFont.Vft" and "@GF\LargeFont.Vft" in
// this order; Failed at the first that fails (those read stay loaded).
Outcome LoadFonts();
// The font file the last LoadFonts could not read ("" when none failed).
const char* FailedFontFile();
void FreeFonts();
// Installs a font in place of the one of that size (tests and tools); a
// font with a glyph outside its image is refused.
void SetFont(FontSize size, FontHandle font);
// The font of that size, or null when it is not loaded or the size is not
// 0, 1 or 2.
const BitmapFont* FontData(FontSize size);

// Set by each load: the heights as signed bytes and the low bytes of the
// average widths.
extern std::int8_t SmallFontHeight;
extern std::int8_t MediumFontHeight;
extern std::int8_t LargeFontHeight;
extern std::uint8_t SmallFontAverageWidth;
extern std::uint8_t MediumFontAverageWidth;
extern std::uint8_t LargeFontAverageWidth;

// ---- Metrics (a font that is not loaded measures 0) ----
// Texts are zero-terminated; bytes count as unsigned codes. Every character
// is measured where it stands in its text, as drawing places it
// (TextSpacing.h); CharWidth is a character's width in the file, which
// numbers use.
std::int32_t TextWidth(const char* text, FontSize font);
std::int32_t TextWidthOfChars(const char* text, std::int32_t n, FontSize font);
std::int32_t CharWidth(FontSize font, std::uint8_t character);
std::int32_t FontHeight(FontSize font);
std::int32_t MaxCharWidth(FontSize font);
// The index of the first character whose right edge lies beyond `width`
// pixels from the text start; -1 when the whole text ends within it, or the
// width is negative.
std::int32_t CharIndexAtWidth(const char* text, FontSize font, std::int32_t width);
// Shortens the text in place (a 256-byte buffer) so that it fits `width`,
// with "..." at the end (kAlignLeft, "LEFT") or in the middle (kAlignCentre,
// "CNTR"); any other mode leaves it. The result has at most 255 characters.
void CutTextToWidth(char* text, FontSize font, std::int32_t width, FourCC mode);
// n x the width of '0', n x the maximum width ('M') or n x the average width
// ('a'); 1 for any other character.
std::int32_t TypicalTextWidth(FontSize font, char character, std::int32_t n);
// 2, 1 or 0 for the largest font whose height is at most `height`, else the
// fallback.
std::int32_t FontForHeight(std::int32_t height, std::int32_t fallback);
// n x the font's height for '0', 'M' and 'a' (square cells); 1 otherwise.
std::int32_t CellTextWidth(FontSize font, char character, std::int32_t n);

// Fixed-font forms of TypicalTextWidth, used to size fields.
inline std::int32_t LargeCharsWidth(char c, std::int32_t n) { return TypicalTextWidth(kLargeFont, c, n); }
inline std::int32_t LargeCapitalsWidth(std::int32_t n) { return TypicalTextWidth(kLargeFont, 'M', n); }
inline std::int32_t LargeDigitsWidth(std::int32_t n) { return TypicalTextWidth(kLargeFont, '0', n); }
inline std::int32_t LargeLettersWidth(std::int32_t n) { return TypicalTextWidth(kLargeFont, 'a', n); }
inline std::int32_t MediumCharsWidth(char c, std::int32_t n) { return TypicalTextWidth(kMediumFont, c, n); }
inline std::int32_t MediumCapitalsWidth(std::int32_t n) { return TypicalTextWidth(kMediumFont, 'M', n); }
inline std::int32_t MediumDigitsWidth(std::int32_t n) { return TypicalTextWidth(kMediumFont, '0', n); }
inline std::int32_t MediumLettersWidth(std::int32_t n) { return TypicalTextWidth(kMediumFont, 'a', n); }
inline std::int32_t SmallCharsWidth(char c, std::int32_t n) { return TypicalTextWidth(kSmallFont, c, n); }
inline std::int32_t SmallCapitalsWidth(std::int32_t n) { return TypicalTextWidth(kSmallFont, 'M', n); }
inline std::int32_t SmallDigitsWidth(std::int32_t n) { return TypicalTextWidth(kSmallFont, '0', n); }
inline std::int32_t SmallLettersWidth(std::int32_t n) { return TypicalTextWidth(kSmallFont, 'a', n); }

}  // namespace velto
