/*
 * Runs a menu for making and checking fonts: copy a run of characters, convert a raw font bitmap
 * into a font file, or show the current fonts. The dialogs are reached through the developer tool
 * seams, and a cancel there ends the action without effect. The copy and show actions share one
 * remembered range, which AskRange updates before CharacterRun turns it into text.
 */
#include "gui/developer/FontCreator.h"

#include <algorithm>

#include "gui/developer/DeveloperToolSeams.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/FontDrawing.h"
#include "gui/developer/RawFont.h"
#include "kernel/system/Clipboard.h"

namespace velto {
namespace {


// The values the range dialog shows first: the printable characters.
struct CharRange {
  std::int32_t from = 32;
  std::int32_t to = 256;
};

CharRange& LastRange() {
  static CharRange range;
  return range;
}

// The dialog works on copies, so a cancel keeps the remembered range. Start and end are clamped
// separately; an end at or below the start gives an empty run.
bool AskRange(CharRange& range) {
  std::int32_t from = range.from, to = range.to;
  if (!TheDeveloperToolSeams().askCharRange(from, to)) return false;
  range.from = std::clamp(from, 0, 255);
  range.to = std::clamp(to, 0, 256);
  return true;
}

// Needs a current canvas, which ShowCurrentFonts checks before calling.
void DrawFontLine(FontSize font, std::int32_t y, const std::string& text) {
  Canvas* screen = CurrentCanvas();
  screen->pen.literalText = 1;
  DrawTextInFont(font, y, 0, text.c_str(), FormatArgs{});
}

}  // namespace

// The end is exclusive: 65 to 70 gives ABCDE. A start of 0 or below gives no text, as a zero
// character would end the string that callers pass on with c_str().
std::string CharacterRun(std::int32_t from, std::int32_t to) {
  std::string text;
  if (from <= 0) return text;
  for (std::int32_t c = from; c < to && c < 256 && text.size() < 255; ++c) text += static_cast<char>(c);
  return text;
}

void AnalyzeRawFont() {
  char raw[256] = {};
  if (!TheDeveloperToolSeams().chooseFileToLoad(MakeCode("BMP"), raw)) return;
  char font[256] = {};
  if (!TheDeveloperToolSeams().chooseFileToSave(MakeCode("VFT"), font)) return;
  ConvertRawFontFile(raw, font);
}

void ShowCurrentFonts(std::int32_t from, std::int32_t to) {
  BeginScreenDraw();
  if (Canvas* screen = CurrentCanvas()) {
    screen->FillAll(MakeColour(128, 128, 128));
    SetColours(kBlack, kWhite);
    const std::string text = CharacterRun(from, to);
    std::int32_t y = 0;
    DrawFontLine(kSmallFont, y, text);
    y += FontHeight(kSmallFont) + 1;
    DrawFontLine(kMediumFont, y, text);
    y += FontHeight(kMediumFont) + 1;
    DrawFontLine(kLargeFont, y, text);
  }
  // Runs even without a canvas, so that BeginScreenDraw has its matching end.
  EndScreenDraw();
}

namespace {

void CopyCharactersToClipboard() {
  if (!AskRange(LastRange())) return;
  IgnoreOutcome(CopyText(CharacterRun(LastRange().from, LastRange().to).c_str()),
                "the developer sees the clipboard unchanged");
}

void ShowFontsOfRange() {
  if (AskRange(LastRange())) ShowCurrentFonts(LastRange().from, LastRange().to);
}

// The tool's menu: each row's label beside what it does.
struct FontCreatorRow {
  const char* label;
  void (*run)();
};
constexpr FontCreatorRow kRows[] = {
    {"Copy ASCII string to clipboard", CopyCharactersToClipboard},
    {"Load & Analyze raw font bitmap", AnalyzeRawFont},
    {"Show current fonts", ShowFontsOfRange},
};

}  // namespace

void FontCreator() {
  const char* labels[std::size(kRows)];
  for (std::size_t i = 0; i < std::size(kRows); ++i) labels[i] = kRows[i].label;
  for (;;) {
    const std::int32_t choice = TheDeveloperToolSeams().chooseFromList(
        "Velto Font Creator", labels, static_cast<std::int32_t>(std::size(kRows)));
    if (choice < 0 || choice >= static_cast<std::int32_t>(std::size(kRows))) return;
    kRows[static_cast<std::size_t>(choice)].run();
  }
}

}  // namespace velto
