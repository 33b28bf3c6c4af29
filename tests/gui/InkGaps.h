#pragma once
// What a reader sees of a text's spacing: the text drawn black on white in
// a loaded font, and the runs of columns without visible ink between the
// inked ones, from the left.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "gui/GuiTestSupport.h"
#include "gui/fonts/Font.h"
#include "gui/fonts/FontDrawing.h"
#include "kernel/bytes/ColourWord.h"

namespace velto::test {

inline std::vector<std::int32_t> InkGaps(FontSize font, const char* text) {
  const std::int32_t width = TextWidth(text, font) + 2;
  const std::int32_t height = FontHeight(font);
  const auto canvas = MakeCanvas(PixelType::Rgb32, height, width, kWhite);
  canvas->pen.fore = kBlack;
  canvas->pen.back = kWhite;
  canvas->pen.literalText = 1;
  canvas->pen.font = font;
  DrawText(*canvas, 0, 0, text);
  // Visible ink: darker than mid grey; the faint edge of a smoothed stroke
  // does not close a gap to the eye.
  auto inked = [&](std::int32_t x) {
    for (std::int32_t y = 0; y < height; ++y) {
      if (RedOf(canvas->ColourAt(y, x)) < 128) return true;
    }
    return false;
  };
  std::vector<std::int32_t> gaps;
  std::int32_t run = -1;  // -1 before the first ink
  for (std::int32_t x = 0; x < width; ++x) {
    if (!inked(x)) {
      if (run >= 0) ++run;
    } else {
      if (run > 0) gaps.push_back(run);
      run = 0;
    }
  }
  return gaps;
}

// Every blank of a text of words parted by single blanks leaves a gap at
// least two columns wider than any gap inside the words, so the text reads
// as its words.
inline bool BlanksStandOut(FontSize font, const char* text) {
  std::vector<std::int32_t> gaps = InkGaps(font, text);
  std::int32_t blanks = 0;
  for (const char* c = text; *c != '\0'; ++c) blanks += *c == ' ' ? 1 : 0;
  if (blanks == 0 || static_cast<std::int32_t>(gaps.size()) <= blanks) return false;
  std::sort(gaps.begin(), gaps.end());
  const auto narrowestBlank = gaps.end() - blanks;
  return *narrowestBlank - *(narrowestBlank - 1) >= 2;
}

}  // namespace velto::test
