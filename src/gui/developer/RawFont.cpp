/*
 * Turns a raw bitmap into a font file in two stages joined by a RawFontResult. The analysis counts
 * the red markers, cuts the band into cells at them, trims each cell to its ink, gives every
 * character an advance and an offset, and copies the glyphs into a new white image. The writer
 * then puts out the header, the character table and the image as grey bytes. The font file is
 * created only after the analysis has succeeded, so a bad bitmap leaves an existing font alone.
 */
#include "gui/developer/RawFont.h"

#include <algorithm>
#include <vector>

#include "gui/fonts/Font.h"
#include "kernel/files/FileObject.h"
#include "kernel/messages/Message.h"

namespace velto {
namespace {

// Lies above kRawFontMaxChars so that the "too many" message can give a real count, yet ends the
// scan early on a top row full of red.
constexpr std::int32_t kMaxCountedChars = 512;

// Accepts impure reds: (200, 100, 100) is a marker, (191, 0, 0) is not, and white fails on its
// green and blue.
bool IsMarkerRed(ColourWord colour) {
  return RedOf(colour) > 191 && GreenOf(colour) <= 128 && BlueOf(colour) <= 128;
}

// Digits, blank, "+", "-" and "." share one advance.
bool IsDigitClass(std::int32_t code) {
  return code == ' ' || code == '+' || code == '-' || code == '.' || (code >= '0' && code <= '9');
}

// Starts at row 1, because the red marker in row 0 would otherwise count as ink. Only exact white
// is blank, so a faint grey pixel keeps its column.
bool ColumnIsWhite(const Canvas& raw, std::int32_t x) {
  const Rect column{1, static_cast<std::int16_t>(x), static_cast<std::int16_t>(raw.Height() - 1), 1};
  return RectHasOtherColour(raw, column, kWhite) == 0;
}

struct Glyph {
  std::int32_t start = 0;  // first inked column in the raw bitmap
  std::int32_t width = 0;  // 0 for a cell without ink
};

// Character i's cell runs from its marker to the next one; trimmed to ink.
Glyph TrimmedGlyph(const Canvas& raw, std::int32_t cellStart, std::int32_t cellEnd) {
  // cellEnd is exclusive. In a cell from 10 to 20 with ink in columns 12 to 16, start stops at 12
  // and end at 16, giving width 5.
  std::int32_t start = cellStart;
  while (start < cellEnd && ColumnIsWhite(raw, start)) ++start;
  if (start >= cellEnd) return Glyph{cellStart, 0};
  // Column start is known to hold ink here, so this loop cannot pass it and the width is at least
  // 1.
  std::int32_t end = cellEnd - 1;
  while (end > start && ColumnIsWhite(raw, end)) --end;
  return Glyph{start, end - start + 1};
}

// Expects the count from CountRawFontChars and returns count + 1 entries; the closing bitmap width
// lets the last character use starts[i + 1] like the others. Markers at 5 and 12 in a bitmap 20
// wide give 0, 5, 12, 20.
std::vector<std::int32_t> MarkerColumns(const Canvas& raw, std::int32_t count) {
  std::vector<std::int32_t> starts{0};
  for (std::int32_t x = 0; x < raw.Width() && std::ssize(starts) < count; ++x) {
    if (IsMarkerRed(raw.GetCanvasPixel(0, x))) starts.push_back(x);
  }
  starts.push_back(raw.Width());
  return starts;
}

std::uint8_t GreyByte(ColourWord colour) {
  return static_cast<std::uint8_t>((RedOf(colour) + GreenOf(colour) + BlueOf(colour)) / 3);
}

}  // namespace

// The rectangle is clipped to the canvas first, so one lying wholly outside gives 0, the same as
// an empty one.
std::int32_t RectHasOtherColour(const Canvas& canvas, const Rect& rect, ColourWord colour) {
  const Box box = Intersect(BoxOf(rect.top, rect.left, rect.height, rect.width), canvas.Bounds());
  for (std::int32_t y = box.top; y < box.bottom; ++y) {
    for (std::int32_t x = box.left; x < box.right; ++x) {
      if (canvas.GetCanvasPixel(y, x) != colour) return -1;
    }
  }
  return 0;
}

std::int32_t CountRawFontChars(const Canvas& raw) {
  // Starts at 1 for the blank, which has no marker. Each red pixel counts, so a marker two pixels
  // wide would make two characters.
  std::int32_t count = 1;
  for (std::int32_t x = 0; x < raw.Width() && count < kMaxCountedChars; ++x) {
    if (IsMarkerRed(raw.GetCanvasPixel(0, x))) ++count;
  }
  return count;
}

// The count is stored before the first failure return, since the caller reports it for
// TooManyChars. After any outcome but Made the tables may be partly filled and there is no image.
RawFontOutcome MakeFontFromRaw(const Canvas& raw, RawFontResult& result) {
  result = RawFontResult{};
  const std::int32_t count = CountRawFontChars(raw);
  result.count = count;
  // Must precede the loops below: offsets and advances have room for kRawFontMaxChars entries
  // only.
  if (count > kRawFontMaxChars) return RawFontOutcome::TooManyChars;
  if (raw.Height() < 2) return RawFontOutcome::Unusable;

  const std::vector<std::int32_t> starts = MarkerColumns(raw, count);
  std::vector<Glyph> glyphs(count);
  // The blank's cell is not examined; it counts as one column wide, and the copy loop starts at 1,
  // so its place stays white.
  glyphs[0] = Glyph{0, 1};
  for (std::int32_t i = 1; i < count; ++i) glyphs[i] = TrimmedGlyph(raw, starts[i], starts[i + 1]);

  std::int32_t digitWidth = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    if (IsDigitClass(kRawFontFirstChar + i)) digitWidth = std::max(digitWidth, glyphs[i].width);
  }
  std::int32_t total = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    // With a widest digit of 7 the shared advance is 8. A "1" of width 3 is then centred at (8 -
    // 3) / 2 = 2, while a letter of width 9 gets advance 10 and starts at 1.
    const std::int32_t advance = IsDigitClass(kRawFontFirstChar + i) ? digitWidth + 1 : glyphs[i].width + 1;
    if (advance > kMaxCharWidth) return RawFontOutcome::Unusable;
    result.offsets[i] = static_cast<std::uint16_t>(total);
    result.advances[i] = static_cast<std::uint8_t>(advance);
    result.maximumWidth = std::max(result.maximumWidth, advance);
    total += advance;
  }
  result.height = raw.Height() - 1;
  result.width = total;
  // count is at least 1, so the division is defined; the average is rounded down.
  result.averageWidth = total / count;
  result.image = NewBitmap(result.height, total, 32);
  if (!result.image) return RawFontOutcome::Unusable;
  Canvas& image = *result.image->canvas;
  image.FillAll(kWhite);
  for (std::int32_t i = 1; i < count; ++i) {
    const std::int32_t advance = result.advances[i];
    const std::int32_t offset =
        IsDigitClass(kRawFontFirstChar + i) ? (advance - glyphs[i].width) / 2 : 1;
    // Reads from row 1 and writes to row 0, which drops the marker row.
    image.CopyRect(raw, 1, glyphs[i].start, result.height, glyphs[i].width, 0,
                   result.offsets[i] + offset);
  }
  return RawFontOutcome::Made;
}

std::int32_t WriteFontData(FileObject& file, const RawFontResult& font) {
  if (!font.image) return 0;
  // The order of the writes is the file format, and the && chain stops at the first one that
  // fails. The second number is one past the last code: 96 characters are written as 32 and 128.
  bool ok = Succeeded(file.WriteCode(MakeCode("VLT!"))) && Succeeded(file.WriteCode(MakeCode("FONT"))) &&
            Succeeded(file.WriteWord(kRawFontFirstChar)) &&
            Succeeded(file.WriteWord(kRawFontFirstChar + font.count)) &&
            Succeeded(file.WriteWord(font.height)) &&
            Succeeded(file.WriteWord(font.width));
  for (std::int32_t i = 0; ok && i < font.count; ++i) {
    ok = Succeeded(file.WriteWord(font.offsets[i])) && Succeeded(file.WriteByte(font.advances[i]));
  }
  ok = ok && Succeeded(file.WriteWord(font.averageWidth)) && Succeeded(file.WriteWord(font.maximumWidth)) &&
       Succeeded(file.WriteCode(MakeCode("data")));
  const Canvas& image = *font.image->canvas;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(font.width));
  for (std::int32_t y = 0; ok && y < font.height; ++y) {
    // The image goes out as one byte per pixel, row by row without padding.
    for (std::int32_t x = 0; x < font.width; ++x) row[x] = GreyByte(image.GetCanvasPixel(y, x));
    ok = Succeeded(file.Write(static_cast<std::uint32_t>(row.size()), row.data()));
  }
  return ok ? -1 : 0;
}

std::int32_t ConvertRawFontFile(const char* rawPath, const char* fontPath) {
  FileObject source;
  source.SetName(rawPath);
  BitmapHandle raw = LoadBitmapFile(source, 0, nullptr, 32);
  if (!raw) return 0;
  RawFontResult font;
  const RawFontOutcome outcome = MakeFontFromRaw(*raw->canvas, font);
  if (outcome == RawFontOutcome::TooManyChars) {
    Message("Too many chars(%i)<=>too many red dots !", font.count);
    return 0;
  }
  if (outcome != RawFontOutcome::Made) return 0;
  Message("Counted %i chars", font.count);

  FileObject file;
  file.SetName(fontPath);
  IgnoreOutcome(file.SetType(MakeCode("VFT")), "refused only while the file is open, which it is not here");
  file.SetByteOrder(ByteOrder::Big);
  IgnoreOutcome(file.UseBuffer(-1), "without a free buffer the file works unbuffered");
  // From here on each path gives the buffer back, and does so after the file is closed or
  // abandoned.
  if (!Succeeded(file.Create('?'))) {
    IgnoreOutcome(file.UseBuffer(0), "giving the buffer back fails only while the file is open");
    return 0;
  }
  const std::int32_t written = WriteFontData(file, font);
  // Only a completely written file is closed into place. The other branch always yields Failed, so
  // the success message is skipped even if abandoning went well.
  const Outcome closed = written != 0 ? file.Close() : (IgnoreOutcome(file.Abandon(), "the unfinished file is dropped and the old one kept either way"), Outcome::Failed);
  IgnoreOutcome(file.UseBuffer(0), "giving the buffer back fails only while the file is open");
  if (!Succeeded(closed)) return 0;
  Message("Font succesfully saved :-))");
  return -1;
}

}  // namespace velto
