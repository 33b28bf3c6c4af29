#include "gui/fonts/TextSpacing.h"

#include <algorithm>

namespace velto {
namespace {

constexpr std::uint8_t kUnlit = 255;  // a pixel without ink

std::uint8_t CodeAt(const char* text, std::int32_t i) { return static_cast<std::uint8_t>(text[i]); }

bool IsFigureDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// Letters of Windows-1252: a letter next to a blank or "." makes it running
// text.
bool IsWordLetter(std::uint8_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  if (c >= 0xC0) return c != 0xD7 && c != 0xF7;  // all but the multiplication and division signs
  switch (c) {
    case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:
    case 0xAA: case 0xB5: case 0xBA:
      return true;
    default:
      return false;
  }
}

// The text ends at i, or has only blanks from there on (an edited text is
// padded with them).
bool TextEndsAt(const char* text, std::int32_t i) {
  while (text[i] == ' ') ++i;
  return text[i] == '\0';
}

// A digit, or "." followed by one.
bool DigitsStartAt(const char* text, std::int32_t i) {
  if (IsFigureDigit(CodeAt(text, i))) return true;
  return text[i] == '.' && IsFigureDigit(CodeAt(text, i + 1));
}

// A digit, or a sign or "." followed by digits.
bool NumberStartsAt(const char* text, std::int32_t i) {
  if (text[i] == '+' || text[i] == '-') return DigitsStartAt(text, i + 1);
  return DigitsStartAt(text, i);
}

// The code before position i; none (0) at the start.
std::uint8_t CodeBefore(const char* text, std::int32_t i) { return i > 0 ? CodeAt(text, i - 1) : 0; }

// The number holding position i (its digits and dots) comes after a word,
// with or without blanks between: "Velto 0.1", "V2.5". Such a number is part
// of a sentence and lines up with nothing.
bool NumberFollowsWord(const char* text, std::int32_t i) {
  while (i > 0 && (IsFigureDigit(CodeAt(text, i - 1)) || text[i - 1] == '.')) --i;
  while (i > 0 && text[i - 1] == ' ') --i;
  return IsWordLetter(CodeBefore(text, i));
}

bool DotAmongFigures(const char* text, std::int32_t i) {
  if (TextEndsAt(text, i + 1)) return false;
  const std::uint8_t before = CodeBefore(text, i);
  const std::uint8_t after = CodeAt(text, i + 1);
  if (before == '.' || after == '.') return false;  // dots in a row are an ellipsis
  if (IsWordLetter(before) || IsWordLetter(after)) return false;
  if (!IsFigureDigit(before) && !IsFigureDigit(after)) return false;
  return !NumberFollowsWord(text, i);
}

bool SignAmongFigures(const char* text, std::int32_t i) {
  return !IsWordLetter(CodeBefore(text, i)) && DigitsStartAt(text, i + 1);
}

bool ColumnHasInk(const BitmapFont& font, std::int32_t column) {
  for (std::int32_t row = 0; row < font.height; ++row) {
    if (font.image[static_cast<std::size_t>(row) * static_cast<std::size_t>(font.rowBytes) +
                   static_cast<std::size_t>(column)] != kUnlit) {
      return true;
    }
  }
  return false;
}

// The glyph's inked columns with one blank column before them, as every
// other character has; a cell without ink stays as it is.
void NarrowToInk(BitmapFont& font, std::uint8_t code) {
  const std::int32_t left = font.xOffsets[code];
  const std::int32_t width = font.widths[code];
  std::int32_t first = left;
  while (first < left + width && !ColumnHasInk(font, first)) ++first;
  if (first == left + width) return;
  std::int32_t last = left + width - 1;
  while (!ColumnHasInk(font, last)) --last;
  const std::int32_t narrow = std::min(width, last - first + 2);
  font.runningOffsets[code] = static_cast<std::uint16_t>(std::clamp(first - 1, left, left + width - narrow));
  font.runningWidths[code] = static_cast<std::uint8_t>(narrow);
}

bool CellHasInk(const BitmapFont& font, std::uint8_t code) {
  for (std::int32_t x = font.xOffsets[code]; x < font.xOffsets[code] + font.widths[code]; ++x) {
    if (ColumnHasInk(font, x)) return true;
  }
  return false;
}

}  // namespace

void DeriveRunningCells(BitmapFont& font) {
  font.runningOffsets = font.xOffsets;
  font.runningWidths = font.widths;
  const std::int32_t figure = font.widths['0'];
  if (figure == 0) return;
  for (const std::uint8_t code : {'.', '+', '-'}) {
    if (font.widths[code] == figure) NarrowToInk(font, code);
  }
  // A blank is about half a digit wide in the usual text faces. Letters
  // bring the column their cell holds before the ink; a digit, centred in
  // its cell, may not, so the blank takes that column itself and a number
  // after a word stays apart from it.
  if (font.widths[' '] == figure && !CellHasInk(font, ' ')) {
    font.runningWidths[' '] = static_cast<std::uint8_t>(std::min(figure, figure / 2 + 1));
  }
}

TextCells::Cell TextCells::Current() {
  const std::uint8_t code = CodeAt(text_, index_);
  const Cell file{font_.xOffsets[code], font_.widths[code]};
  const Cell running{font_.runningOffsets[code], font_.runningWidths[code]};
  if (running.column == file.column && running.width == file.width) return file;
  return AmongFigures() ? file : running;
}

bool TextCells::AmongFigures() {
  switch (text_[index_]) {
    case ' ': return BlankRunAmongFigures();
    case '.': return DotAmongFigures(text_, index_);
    case '+':
    case '-': return SignAmongFigures(text_, index_);
    default: return true;
  }
}

// Decided once for the whole run of blanks the walk enters.
bool TextCells::BlankRunAmongFigures() {
  if (index_ < runEnd_) return runAmongFigures_;
  std::int32_t start = index_;
  while (start > 0 && text_[start - 1] == ' ') --start;
  std::int32_t end = index_;
  while (text_[end] == ' ') ++end;
  runEnd_ = end;
  if (start == 0) {
    runAmongFigures_ = true;  // padding before what follows
  } else if (text_[end] == '\0') {
    runAmongFigures_ = false;  // the text's end
  } else {
    const std::uint8_t before = CodeAt(text_, start - 1);
    const std::uint8_t after = CodeAt(text_, end);
    runAmongFigures_ = !IsWordLetter(before) && !IsWordLetter(after) &&
                       (IsFigureDigit(before) || NumberStartsAt(text_, end));
  }
  return runAmongFigures_;
}

std::int32_t SpacedTextWidth(const BitmapFont& font, const char* text) {
  std::int32_t width = 0;
  for (TextCells cells(font, text); !cells.AtEnd(); cells.Next()) width += cells.Current().width;
  return width;
}

}  // namespace velto
