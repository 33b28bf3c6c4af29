// Measuring and shortening texts in the bitmap fonts.
#include <cstring>
#include <string>
#include <vector>

#include "gui/fonts/Font.h"
#include "gui/regions/Rect.h"
#include "gui/fonts/TextSpacing.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

constexpr char kDots[] = "...";

// The cast matters where char is signed: byte 0xE4 would otherwise be index -28. This is the width
// in the file, not the advance in running text.
std::int32_t WidthOf(const BitmapFont& font, char character) {
  return font.widths[static_cast<std::uint8_t>(character)];
}

// Keeps a shortened text within the 255 characters of a text buffer.
void StoreText(const std::string& text, char* destination) {
  const std::size_t length = std::min<std::size_t>(text.size(), kMaxTextLength);
  std::memcpy(destination, text.data(), length);
  destination[length] = '\0';
}

// Each character's advance where it stands in the text.
std::vector<std::int32_t> AdvancesOf(const BitmapFont& font, const char* text) {
  std::vector<std::int32_t> advances;
  for (TextCells cells(font, text); !cells.AtEnd(); cells.Next()) advances.push_back(cells.Current().width);
  return advances;
}

// Characters are taken away by their advances in the whole text; where the
// dots change how their new neighbours stand, the shortened text is
// measured again and shortened further until it fits.
void CutAtEnd(char* text, const BitmapFont& font, std::int32_t width, std::int32_t total) {
  const std::string whole(text);
  const std::vector<std::int32_t> advances = AdvancesOf(font, text);
  // `total` arrives as text plus dots. Five characters of 8 and dots of 3 give 40 + 9 = 49; for a
  // width of 30 the loop goes 41, 33, 25 and keeps two characters.
  auto kept = static_cast<std::int32_t>(whole.size());
  std::string shortened;
  do {
    while (total > width && kept > 0) total -= advances[static_cast<std::size_t>(--kept)];
    shortened = whole.substr(0, static_cast<std::size_t>(kept)) + kDots;
    total = SpacedTextWidth(font, shortened.c_str());
  } while (total > width && kept > 0);
  // When no character is kept the text is the dots alone, even if they are wider than `width`.
  StoreText(shortened, text);
}

// Takes one character from each side of the middle at a time, so the ends of the text survive
// longest: "abcde" starts with both marks at 2, and the first step removes b and c, leaving
// "a...de".
void CutInMiddle(char* text, const BitmapFont& font, std::int32_t width, std::int32_t total) {
  const std::string whole(text);
  const std::vector<std::int32_t> advances = AdvancesOf(font, text);
  const auto length = static_cast<std::int32_t>(whole.size());
  std::int32_t cutStart = length / 2;
  std::int32_t cutEnd = cutStart;
  std::string shortened;
  do {
    while (total > width && cutStart > 0 && cutEnd < length) {
      total -= advances[static_cast<std::size_t>(--cutStart)];
      total -= advances[static_cast<std::size_t>(cutEnd++)];
    }
    shortened = whole.substr(0, static_cast<std::size_t>(cutStart)) + kDots +
                whole.substr(static_cast<std::size_t>(cutEnd));
    total = SpacedTextWidth(font, shortened.c_str());
  } while (total > width && cutStart > 0 && cutEnd < length);
  StoreText(shortened, text);
}

}  // namespace

std::int32_t TextWidth(const char* text, FontSize font) {
  return TextWidthOfChars(text, INT32_MAX, font);
}

std::int32_t TextWidthOfChars(const char* text, std::int32_t n, FontSize font) {
  const BitmapFont* data = FontData(font);
  if (data == nullptr) return 0;
  std::int32_t width = 0;
  // `n` limits the sum, not the text: the cells see the whole of it, so the last counted character
  // keeps the advance its real neighbour gives it.
  for (TextCells cells(*data, text); !cells.AtEnd() && cells.Index() < n; cells.Next()) {
    width += cells.Current().width;
  }
  return width;
}

std::int32_t CharWidth(FontSize font, std::uint8_t character) {
  const BitmapFont* data = FontData(font);
  return data != nullptr ? data->widths[character] : 0;
}

std::int32_t FontHeight(FontSize font) {
  const BitmapFont* data = FontData(font);
  return data != nullptr ? data->height : 0;
}

std::int32_t MaxCharWidth(FontSize font) {
  const BitmapFont* data = FontData(font);
  return data != nullptr ? data->maximumWidth : 0;
}

std::int32_t CharIndexAtWidth(const char* text, FontSize font, std::int32_t width) {
  if (width < 0) return -1;
  const BitmapFont* data = FontData(font);
  if (data == nullptr) return -1;
  std::int32_t sum = 0;
  for (TextCells cells(*data, text); !cells.AtEnd(); cells.Next()) {
    sum += cells.Current().width;
    // Strict, so a right edge exactly at `width` still lies within it: with characters 8 wide, 7
    // gives index 0 and 8 gives index 1.
    if (sum > width) return cells.Index();
  }
  return -1;
}

void CutTextToWidth(char* text, FontSize font, std::int32_t width, FourCC mode) {
  const BitmapFont* data = FontData(font);
  if (data == nullptr) return;
  std::int32_t total = SpacedTextWidth(*data, text);
  if (total <= width) return;
  // The dots are counted before anything is cut, since both cutters take characters off this sum;
  // a text that fits has returned already and gets no dots.
  total += SpacedTextWidth(*data, kDots);
  if (mode == kAlignLeft) {
    CutAtEnd(text, *data, width, total);
  } else if (mode == kAlignCentre) {
    CutInMiddle(text, *data, width, total);
  }
}

std::int32_t TypicalTextWidth(FontSize font, char character, std::int32_t n) {
  const BitmapFont* data = FontData(font);
  switch (character) {
    case '0': return data != nullptr ? n * WidthOf(*data, '0') : 0;
    case 'M': return data != nullptr ? n * data->maximumWidth : 0;
    // Uses the full average width, not the low byte that RecordMetrics keeps.
    case 'a': return data != nullptr ? n * data->averageWidth : 0;
    default: return 1;
  }
}

std::int32_t FontForHeight(std::int32_t height, std::int32_t fallback) {
  // Largest first, so the first match is the answer: with heights 10, 13 and 17, a height of 15
  // gives the medium font and 9 gives the fallback.
  if (height >= LargeFontHeight) return kLargeFont;
  if (height >= MediumFontHeight) return kMediumFont;
  if (height >= SmallFontHeight) return kSmallFont;
  return fallback;
}

std::int32_t CellTextWidth(FontSize font, char character, std::int32_t n) {
  // FontHeight gives 0 for a font that is not loaded, so the result is 0 too, while other
  // characters still give 1.
  if (character == '0' || character == 'M' || character == 'a') return n * FontHeight(font);
  return 1;
}

}  // namespace velto
