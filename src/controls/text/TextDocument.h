#pragma once
// TextDocument: a list of text lines kept in the object memory (so the
// memory's compaction may move them; their links are repaired by the
// memory's relocation of TXLN objects), each with a font size, and a small
// inline mark-up: "{Link=" name "}" (a link, drawn in the link colour and
// underlined) and "{Title=" text "}" (large and underlined). Text files may
// hold lines "{Font=" Small|Medium|Large that set the font of the lines after
// them. Serves the help viewer, the read-me and every multi-line report.
#include <array>
#include <cstdint>

#include "kernel/bytes/ColourWord.h"
#include "kernel/text/Format.h"
#include "kernel/memory/ObjectMemory.h"
#include "kernel/base/Outcome.h"

namespace velto {

class FileObject;

// A line: its links first (owner's first-line field, previous, next), then
// the fields, then capacity + 1 bytes of text.
struct TextLine : TextLineLinks {
  std::uint8_t font = 2;  // 0 small, 1 medium, 2 large
  std::uint8_t pad = 0;
  std::int16_t capacity = 0;
  std::int16_t length = 0;
  std::int16_t height = 0;
  std::int16_t width = 0;
  char* Text() { return reinterpret_cast<char*>(this + 1); }
  const char* Text() const { return reinterpret_cast<const char*>(this + 1); }
};

// Zero means empty; owned by whoever declares it. `first` must stay the
// first field: lines point at it.
struct TextDocument {
  TextLineLinks* first = nullptr;
  std::int32_t lineCount = 0;
  std::int32_t totalHeight = 0;
  std::int32_t widestWidth = 0;
};

inline TextLine* FirstTextLine(const TextDocument& document) { return static_cast<TextLine*>(document.first); }
inline TextLine* NextTextLine(const TextLine& line) { return static_cast<TextLine*>(line.next); }
TextLine* LastTextLine(const TextDocument& document);

// Runs of a line.
inline constexpr FourCC kLinkRun = MakeCode("LINK");
inline constexpr FourCC kTitleRun = MakeCode("TITL");
inline constexpr FourCC kTextRun = MakeCode("TEXT");
inline constexpr std::int32_t kMaxTextRuns = 64;
struct TextRun {
  FourCC kind = 0;
  const char* start = nullptr;
  std::int32_t length = 0;
  std::int16_t offset = 0;  // x from the line's start
  std::int16_t width = 0;
};

// ---- document and lines
void ClearText(TextDocument& document);  // forgets the lines, frees none
void FreeText(TextDocument& document);
// A cleared line of that capacity, or null when the object memory is full.
TextLine* NewTextLine(std::int32_t capacity);
void FreeTextLine(TextLine* line);
// Keeps at most the line's capacity of the text (taken as it stands).
void SetTextLineText(TextLine& line, const char* text);
template <class... A>
void SetTextLine(TextLine& line, const char* format, const A&... args) {
  char text[kFormatCapacity];
  Format(format, text, args...);
  SetTextLineText(line, text);
}
void MeasureTextLine(TextLine& line);
// Links the line behind `after` (null: behind the last line).
void InsertTextLine(TextDocument& document, TextLine& line, TextLine* after);
// Appends a measured line holding the text as it stands (at most 255
// characters) in the font; null when no memory.
TextLine* AddTextLineText(TextDocument& document, const char* text, std::int32_t font = 2);
template <class... A>
TextLine* AddTextLine(TextDocument& document, const char* format, const A&... args) {
  char text[kFormatCapacity];
  Format(format, text, args...);
  return AddTextLineText(document, text);
}
// Takes the line out (the caller owns it then); with `remeasure` the totals
// are computed again.
void UnlinkTextLine(TextDocument& document, TextLine& line, bool remeasure);
void MeasureText(TextDocument& document, bool remeasureLines);
void SetTextFont(TextDocument& document, std::int32_t font);
bool IsBlankTextLine(const TextLine& line);
TextLine* CopyTextLine(const TextLine& line);
void ClearTextLine(TextLine& line);
// At most n runs (n at most 64); the number made.
std::int32_t ParseTextRuns(const TextLine& line, TextRun* runs, std::int32_t n);
// Draws on the current canvas at (y, x) with the text colour.
void DrawTextLine(const TextLine& line, std::int32_t y, std::int32_t x, ColourWord colour);

// ---- files
// Failed when the file cannot be opened.
Outcome LoadTextFile(TextDocument& document, const char* path, std::int32_t font);
Outcome ReadTextFile(TextDocument& document, FileObject& file, std::int32_t font);
// Path null: asks where (a cancel is Failed). An empty document writes
// nothing and is Done.
Outcome SaveTextFile(const TextDocument& document, const char* path, std::int32_t overwrite);
Outcome ExportTextAsHtml(const TextDocument& document, const char* path);

}  // namespace velto
