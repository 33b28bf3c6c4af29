#pragma once
// Where each character of a text stands.
//
// The skin's fonts give the blank, ".", "+" and "-" the digits' advance, so
// that numbers padded with blanks line up in fields and columns ("   1.1.000"
// under "  12.3.480", clicks found by counting digit widths). In running
// text that advance leaves gaps: "My Song" and "MyFirstSong.Vlt" would read
// "My  Song" and "MyFirstSong. Vlt". Each font therefore gets, once, a
// narrower running cell for those four (their ink plus one column; the
// blank half a digit and a column), and a character takes the digits' advance only where
// it stands among figures:
// - a blank run at the start of the text (padding before a number), or one
//   between a digit and a non-letter ("0: 1", "12 %", "1. 2.000");
// - a "." next to a digit and to no letter or other ".", in a number that
//   does not follow a word ("Velto 0.1" is a sentence, not a column);
// - a "+" or "-" before a number, not after a letter.
// Blanks at the end of a text (the padding of an edited name) count as its
// end. Everything else is running text.
//
// Measuring and drawing both walk the text with TextCells, so widths, caret
// cells, hit tests and drawn glyphs agree.
#include <cstdint>

#include "gui/fonts/Font.h"

namespace velto {

// Sets the font's running cells from its file cells and glyph image (again
// on a font that has them: they depend only on the file's cells).
void DeriveRunningCells(BitmapFont& font);

// The cells of a zero-terminated text's characters, from the first.
class TextCells {
 public:
  TextCells(const BitmapFont& font, const char* text) : font_(font), text_(text) {}

  bool AtEnd() const { return text_[index_] == '\0'; }
  std::int32_t Index() const { return index_; }
  // The current character's cell: the image column it starts at and its
  // advance.
  struct Cell {
    std::int32_t column = 0;
    std::int32_t width = 0;
  };
  Cell Current();
  void Next() { ++index_; }

 private:
  bool AmongFigures();
  bool BlankRunAmongFigures();

  const BitmapFont& font_;
  const char* text_;
  std::int32_t index_ = 0;
  // The blank run the walk is in: its end and whether it stands among figures.
  std::int32_t runEnd_ = -1;
  bool runAmongFigures_ = false;
};

// The width of a whole text as drawn in the font.
std::int32_t SpacedTextWidth(const BitmapFont& font, const char* text);

}  // namespace velto
