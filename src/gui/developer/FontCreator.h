#pragma once
// The font creator of the developer menu ("VLT Font Converter"): copies a
// run of characters to the clipboard (to draw a raw font bitmap from),
// converts a raw font bitmap into a font file, and shows the fonts in use.
#include <cstdint>
#include <string>

namespace velto {

// The characters from `from` to `to` - 1 (at most 255; none when `from` is
// 0, the text's end).
std::string CharacterRun(std::int32_t from, std::int32_t to);

// "Load & Analyze raw font bitmap": asks for the raw bitmap and the font
// file, then converts (RawFont.h).
void AnalyzeRawFont();

// "Show current fonts": the characters from `from` to `to` - 1 in the small,
// medium and large font, black on white, over a mid-grey screen.
void ShowCurrentFonts(std::int32_t from, std::int32_t to);

// The menu "Velto Font Creator" (the run loop's developer menu, "VLT Font
// Converter"); returns when it is closed without a choice.
void FontCreator();

}  // namespace velto
