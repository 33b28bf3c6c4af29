/*
 * Holds a text as a doubly linked list of line blocks in the object memory, and measures, draws,
 * reads and writes it. New text passes through LineOf, which makes a measured line, to
 * InsertTextLine, which links it and adds its size to the document's totals. A line has to be
 * measured before it is linked, since the totals take its height and width as they stand.
 * ParseTextRuns splits the mark-up for both measuring and drawing, so the two agree on where each
 * run lies.
 */
#include "controls/text/TextDocument.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "gui/canvas/Colour.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/Font.h"
#include "gui/fonts/FontDrawing.h"
#include "gui/FrameServiceSeams.h"
#include "kernel/files/FileObject.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

constexpr std::int32_t kLargestLine = kMaxTextLength;
constexpr ColourWord kLinkUnderline = MakeColour(0, 0, 255);
constexpr ColourWord kContrasting = 0xFFFFFFFFu;  // the drawing context picks the back colour

// Numbers outside the range take the nearest size: -1 becomes 0 and 7 becomes 2.
FontSize FontOf(std::int32_t font) { return static_cast<FontSize>(std::clamp(font, 0, 2)); }

// The header, the text and its closing zero share one block, so even a line of capacity 0 has a
// byte for the zero.
std::int32_t BytesOfLine(std::int32_t capacity) {
  return static_cast<std::int32_t>(sizeof(TextLine)) + capacity + 1;
}

// Where the text at `p` ends a marked-up run: the next "}" or the end.
const char* RunEnd(const char* p) {
  while (*p != '\0' && *p != '}') ++p;
  return p;
}

// A line of exactly the text's length (at most 255) holding it unchanged.
TextLine* LineOf(const char* text, std::int32_t font) {
  const std::int32_t length = std::min<std::int32_t>(static_cast<std::int32_t>(std::strlen(text)), kLargestLine);
  // The capacity is the text's own length, so a later SetTextLineText can shorten this line but
  // never lengthen it.
  TextLine* line = NewTextLine(length);
  if (line == nullptr) return nullptr;
  std::memcpy(line->Text(), text, static_cast<std::size_t>(length));
  line->Text()[length] = '\0';
  line->length = static_cast<std::int16_t>(length);
  line->font = static_cast<std::uint8_t>(std::clamp(font, 0, 2));
  MeasureTextLine(*line);
  return line;
}

// Draws `length` characters from `start` literally.
// A run of a line as a text of its own: it is measured as it is drawn, by
// itself (the spacing of its last characters does not depend on the next
// run).
std::array<char, kMaxTextLength + 1> PieceOf(const char* start, std::int32_t length) {
  // The zero-filled array supplies the closing zero: at most kMaxTextLength bytes are copied,
  // which leaves the last one untouched.
  std::array<char, kMaxTextLength + 1> piece{};
  std::memcpy(piece.data(), start, static_cast<std::size_t>(std::clamp(length, 0, kMaxTextLength)));
  return piece;
}

void DrawPiece(const char* start, std::int32_t length, std::int32_t y, std::int32_t x, FontSize font) {
  const std::array<char, kMaxTextLength + 1> piece = PieceOf(start, length);
  // The piece goes in where a format string stands, with no arguments, so the literal flag is set
  // on the pen first. The copy mode stays 1 until DrawTextLine resets it after the last run.
  if (Canvas* canvas = CurrentCanvas()) {
    canvas->pen.literalText = 255;
    canvas->pen.copyMode = 1;
  }
  DrawTextInFont(font, y, x, piece.data(), FormatArgs{});
}

std::int32_t FontFromName(const char* name, std::int32_t current) {
  // Only the beginning is compared, so a closing "}" after the name does no harm. An unknown name
  // keeps the font in force.
  if (StrBeginsWith(name, "Small", 0)) return 0;
  if (StrBeginsWith(name, "Medium", 0)) return 1;
  if (StrBeginsWith(name, "Large", 0)) return 2;
  return current;
}

}  // namespace

// No pointer to the end is kept, so this walks the whole list, and so does each append. An empty
// document gives null.
TextLine* LastTextLine(const TextDocument& document) {
  TextLine* line = FirstTextLine(document);
  while (line != nullptr && line->next != nullptr) line = NextTextLine(*line);
  return line;
}

void ClearText(TextDocument& document) { document = TextDocument{}; }

void FreeText(TextDocument& document) {
  TextLine* line = FirstTextLine(document);
  while (line != nullptr) {
    // The successor is read first, because the links lie inside the block being freed.
    TextLine* const next = NextTextLine(*line);
    FreeTextLine(line);
    line = next;
  }
  ClearText(document);
}

TextLine* NewTextLine(std::int32_t capacity) {
  // The capacity is stored in 16 bits, hence the upper bound; a negative one becomes 0.
  capacity = std::clamp(capacity, 0, 32767);
  void* memory = TheObjectMemory().NewObject(kTextLineType, BytesOfLine(capacity));
  if (memory == nullptr) return nullptr;
  auto* line = new (memory) TextLine{};
  line->capacity = static_cast<std::int16_t>(capacity);
  line->Text()[0] = '\0';
  return line;
}

// The neighbours are not touched, so a linked line must go through UnlinkTextLine first, unless
// the whole list is being freed.
void FreeTextLine(TextLine* line) {
  if (line != nullptr) TheObjectMemory().FreeObject(line);
}

// The height and width stay those of the former text until MeasureTextLine runs. With capacity 5,
// "welcome" is kept as "welco".
void SetTextLineText(TextLine& line, const char* text) {
  const auto length = std::min<std::size_t>(std::strlen(text), static_cast<std::size_t>(line.capacity));
  std::memcpy(line.Text(), text, length);
  line.Text()[length] = '\0';
  line.length = static_cast<std::int16_t>(length);
}

void MeasureTextLine(TextLine& line) {
  // The height depends on the line's font alone, so an empty line has width 0 but still takes up a
  // row.
  line.height = static_cast<std::int16_t>(FontHeight(FontOf(line.font)));
  std::array<TextRun, kMaxTextRuns> runs;
  const std::int32_t n = ParseTextRuns(line, runs.data(), kMaxTextRuns);
  std::int32_t width = 0;
  for (std::int32_t i = 0; i < n; ++i) width += runs[static_cast<std::size_t>(i)].width;
  line.width = static_cast<std::int16_t>(std::min(width, 32767));
}

void InsertTextLine(TextDocument& document, TextLine& line, TextLine* after) {
  // After this, null can only mean that the document is empty.
  if (after == nullptr) after = LastTextLine(document);
  // The line keeps the address of the document's field, not of the first line. The TextDocument
  // must therefore stay where it is while it holds lines.
  line.ownerFirst = &document.first;
  if (after == nullptr) {
    line.previous = nullptr;
    line.next = document.first;
    if (document.first != nullptr) document.first->previous = &line;
    document.first = &line;
  } else {
    line.previous = after;
    line.next = after->next;
    if (after->next != nullptr) after->next->previous = &line;
    after->next = &line;
  }
  ++document.lineCount;
  // Lines of 10 by 80 and 12 by 60 pixels give a total height of 22 and a widest width of 80.
  document.totalHeight += line.height;
  document.widestWidth = std::max<std::int32_t>(document.widestWidth, line.width);
}

TextLine* AddTextLineText(TextDocument& document, const char* text, std::int32_t font) {
  TextLine* line = LineOf(text, font);
  if (line != nullptr) InsertTextLine(document, *line, nullptr);
  return line;
}

// Without `remeasure` the height and widest width still include the line, which suits a caller
// that takes out several and then calls MeasureText once. The widest width cannot be corrected by
// subtraction; it needs a new pass over the lines.
void UnlinkTextLine(TextDocument& document, TextLine& line, bool remeasure) {
  if (line.previous != nullptr) {
    line.previous->next = line.next;
  } else if (document.first == &line) {
    document.first = line.next;
  }
  if (line.next != nullptr) line.next->previous = line.previous;
  line.ownerFirst = nullptr;
  line.previous = nullptr;
  line.next = nullptr;
  if (document.lineCount > 0) --document.lineCount;
  if (remeasure) MeasureText(document, false);
}

// Without `remeasureLines` the stored sizes are added up as they are, which is enough when lines
// were only taken out. After a change of text or font the lines themselves must be measured again.
void MeasureText(TextDocument& document, bool remeasureLines) {
  document.totalHeight = 0;
  document.widestWidth = 0;
  for (TextLine* line = FirstTextLine(document); line != nullptr; line = NextTextLine(*line)) {
    if (remeasureLines) MeasureTextLine(*line);
    document.totalHeight += line->height;
    document.widestWidth = std::max<std::int32_t>(document.widestWidth, line->width);
  }
}

// Overrides the font of each line, including those set by "{Font=" lines in a file.
void SetTextFont(TextDocument& document, std::int32_t font) {
  for (TextLine* line = FirstTextLine(document); line != nullptr; line = NextTextLine(*line)) {
    line->font = static_cast<std::uint8_t>(std::clamp(font, 0, 2));
  }
  MeasureText(document, true);
}

bool IsBlankTextLine(const TextLine& line) {
  for (std::int32_t i = 0; i < line.length; ++i) {
    // The cast matters where char is signed: characters above 127 would be negative there and pass
    // for blanks.
    if (static_cast<unsigned char>(line.Text()[i]) > 32) return false;
  }
  return true;
}

TextLine* CopyTextLine(const TextLine& line) {
  // The copy has room for the present text only: a line of capacity 80 holding 12 characters gives
  // a copy of capacity 12. It belongs to no document until it is inserted.
  TextLine* copy = NewTextLine(line.length);
  if (copy == nullptr) return nullptr;
  copy->font = line.font;
  copy->length = line.length;
  copy->height = line.height;
  copy->width = line.width;
  std::memcpy(copy->Text(), line.Text(), static_cast<std::size_t>(line.length));
  copy->Text()[line.length] = '\0';
  return copy;
}

void ClearTextLine(TextLine& line) {
  line.length = 0;
  line.Text()[0] = '\0';
}

// "See {Link=Map} now" gives a text run "See ", a link run "Map" and a text run " now". The starts
// point into the line's own text and have no closing zero, so the runs hold only while the line is
// neither changed, moved nor freed.
std::int32_t ParseTextRuns(const TextLine& line, TextRun* runs, std::int32_t n) {
  n = std::clamp(n, 0, kMaxTextRuns);
  const FontSize font = FontOf(line.font);
  const char* p = line.Text();
  std::int32_t count = 0, x = 0;
  while (*p != '\0' && count < n) {
    TextRun& run = runs[count++];
    FontSize measuredIn = font;
    if (StrBeginsWith(p, "{Link=", 0) || StrBeginsWith(p, "{Title=", 0)) {
      const bool link = StrBeginsWith(p, "{Link=", 0);
      run.kind = link ? kLinkRun : kTitleRun;
      run.start = p + (link ? 6 : 7);
      const char* end = RunEnd(run.start);
      run.length = static_cast<std::int32_t>(end - run.start);
      // Without a closing "}" the run reaches to the end of the line.
      p = *end == '}' ? end + 1 : end;
      if (!link) measuredIn = kLargeFont;
    } else {
      run.kind = kTextRun;
      run.start = p;
      // The search starts one character on, so that a "{" opening no known mark-up is taken as
      // text and the loop moves forward: "a{b}" gives "a" and "{b}".
      const char* end = p + 1;
      while (*end != '\0' && *end != '{') ++end;
      run.length = static_cast<std::int32_t>(end - p);
      p = end;
    }
    run.offset = static_cast<std::int16_t>(std::min(x, 32767));
    run.width = static_cast<std::int16_t>(std::min(TextWidth(PieceOf(run.start, run.length).data(), measuredIn), 32767));
    x += run.width;
  }
  return count;
}

void DrawTextLine(const TextLine& line, std::int32_t y, std::int32_t x, ColourWord colour) {
  const FontSize font = FontOf(line.font);
  const std::int32_t h = FontHeight(font);
  std::array<TextRun, kMaxTextRuns> runs;
  const std::int32_t n = ParseTextRuns(line, runs.data(), kMaxTextRuns);
  for (std::int32_t i = 0; i < n; ++i) {
    const TextRun& run = runs[static_cast<std::size_t>(i)];
    const std::int32_t left = x + run.offset;
    if (run.kind == kLinkRun) {
      SetColours(InterfaceColours().textEditorLinkColor, kContrasting);
      DrawPiece(run.start, run.length, y, left, font);
      // The underline lies on the last pixel row of the line's own height, so the background fill
      // of the next line does not cover it.
      DrawHLine(y + h - 1, left, left + run.width, kLinkUnderline);
    } else if (run.kind == kTitleRun) {
      SetColours(colour, kContrasting);
      DrawPiece(run.start, run.length, y, left, kLargeFont);
      DrawHLine(y + h - 1, left, left + run.width, colour);
    } else {
      SetColours(colour, kContrasting);
      DrawPiece(run.start, run.length, y, left, font);
    }
  }
  if (Canvas* canvas = CurrentCanvas()) canvas->pen.copyMode = 0;
}

Outcome LoadTextFile(TextDocument& document, const char* path, std::int32_t font) {
  FileObject file;
  file.SetName(path);
  IgnoreOutcome(file.UseBuffer(-1), "without a free buffer the file works unbuffered");
  const Outcome result = ReadTextFile(document, file, font);
  // ReadTextFile leaves the file open, as its caller may have opened it, so closing falls to this
  // function and must come before the buffer is given back.
  if (file.IsOpen()) IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  IgnoreOutcome(file.UseBuffer(0), "giving the buffer back fails only while the file is open");
  return result;
}

Outcome ReadTextFile(TextDocument& document, FileObject& file, std::int32_t font) {
  // The old text goes before the file is opened, so a failed load leaves an empty document.
  FreeText(document);
  if (!file.IsOpen() && Failed(file.Open())) return Outcome::Failed;
  std::int32_t current = std::clamp(font, 0, 2);
  char text[kMaxTextLength + 1];
  while (!file.AtEnd() && file.ReadLine(text, kMaxTextLength)) {
    // Such a line is not added to the text. Its font holds until the next one: after
    // "{Font=Small}" lines get font 0.
    if (StrBeginsWith(text, "{Font=", 0)) {
      current = FontFromName(text + 6, current);
      continue;
    }
    AddTextLineText(document, text, current);  // a line the memory has no room for is skipped
  }
  return Outcome::Done;
}

Outcome SaveTextFile(const TextDocument& document, const char* path, std::int32_t overwrite) {
  if (document.first == nullptr) return Outcome::Done;
  // Declared at this level because `path` may point at it until the end of the function.
  char chosen[256] = {};
  if (path == nullptr) {
    if (!TheFrameServiceSeams().askSavePath("Save Text", chosen)) return Outcome::Failed;
    path = chosen;
  }
  FileObject file;
  file.SetName(path);
  IgnoreOutcome(file.SetType(MakeCode("TXT")), "refused only while the file is open, which it is not here");
  if (Failed(file.Create(overwrite))) return Outcome::Failed;
  bool written = true;
  for (const TextLine* line = FirstTextLine(document); line != nullptr; line = NextTextLine(*line)) {
    // The write stands before the && so that later lines are still tried after a failure, while
    // the failure is remembered.
    written = Succeeded(file.WriteLine(line->Text(), line->length)) && written;
  }
  // Close comes first so that it runs even after a failed write; its own failure counts too.
  return OutcomeOf(Succeeded(file.Close()) && written);
}

}  // namespace velto
