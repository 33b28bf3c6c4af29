/*
 * Compiles a layout text into field offsets and column rules, then uses them to print raw memory
 * as a table. The parser has to succeed first, because the drawing and the record count rely on
 * its offsets and on a record size above zero. The viewer loop holds just one piece of state, the
 * number of the top record: it draws a page from there, waits for a key, and works out the next
 * top record from that key.
 */
#include "gui/developer/RecordTable.h"

#include <cstring>

#include "gui/developer/DeveloperToolSeams.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/events/EventQueue.h"
#include "gui/fonts/FontDrawing.h"
#include "gui/events/InputEvent.h"
#include "gui/KernelSeam.h"
#include "kernel/text/Format.h"

namespace velto {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Has to list the same keys as the switch in RecordTableFirstAfterKey. A key handled only there
// would bring up the question for the top record instead of moving.
bool IsNavigationKey(std::int32_t key) {
  return key == kKeyArrowUp || key == kKeyArrowDown || key == kKeyPageUp || key == kKeyPageDown ||
         key == kKeyHome;
}

// Field sizes up to "/": the position after it, or an error number.
std::int32_t ParseSizes(const char* text, std::size_t& at, RecordLayout& layout) {
  // Each pass takes one digit and its separator. "4,2,2,4/" gives offsets 0, 4, 6, 8 and a record
  // size of 12, and leaves at just behind the "/".
  for (;;) {
    if (text[at] == '\0') return 5222;
    if (!IsDigit(text[at])) return 5220;
    // Checked before the arrays are written, as they hold kMaxRecordFields entries.
    if (layout.fieldCount == kMaxRecordFields) return 5218;
    layout.offsets[layout.fieldCount] = layout.recordSize;
    layout.sizes[layout.fieldCount] = text[at] - '0';
    layout.recordSize += text[at] - '0';
    ++layout.fieldCount;
    const char after = text[++at];
    if (after == '/') {
      ++at;
      return 0;
    }
    if (after == '\0') return 5222;
    if (after != ',') return 5220;
    ++at;
  }
}

// A field number naming one of the record's fields, 0-based; -1 otherwise.
std::int32_t FieldNumber(char c, const RecordLayout& layout) {
  // Fields are named by a single digit from 1, so only the first nine can appear in a column. With
  // four fields "4" gives 3 and "5" gives -1.
  if (!IsDigit(c) || c == '0' || c - '1' >= layout.fieldCount) return -1;
  return c - '1';
}

// One column from `at`; moves past its separator.
std::int32_t ParseColumn(const char* text, std::size_t& at, RecordColumn& column,
                         const RecordLayout& layout) {
  // An end of text fails as a field number before at moves again, so parsing does not run past the
  // terminator. For "3+4x,1" the field is 2, the other 3, hex is set, and at ends on the "1".
  column.field = FieldNumber(text[at], layout);
  if (column.field < 0) return 5253;
  const char after = text[++at];
  if (after == '+' || after == '-') {
    column.operation = after;
    column.other = FieldNumber(text[++at], layout);
    if (column.other < 0) return 5250;
    const char next = text[++at];
    if (next != ',' && next != 'x' && next != '\0') return 5250;
    column.hex = next == 'x';
  } else if (after == 'x') {
    column.hex = true;
  } else if (after != ',' && after != '\0') {
    return 5253;
  }
  if (text[at] == '\0') return 0;
  ++at;  // "," or "x"
  // After an "x" the separator is still ahead and is stepped over here; if the "x" ended the text,
  // at stays on the terminator.
  if (column.hex && text[at] != '\0') ++at;  // the character after the "x"
  return 0;
}

// Copies with memcpy because a field can lie at any address: sizes "1,4" put a 32-bit value at
// offset 1. Short fields are sign-extended, so a byte FF reads as -1.
std::int32_t FieldValue(const RecordLayout& layout, std::int32_t field, const std::uint8_t* record) {
  const std::uint8_t* at = record + layout.offsets[field];
  switch (layout.sizes[field]) {
    case 1: return static_cast<std::int8_t>(*at);
    case 2: {
      std::int16_t value = 0;
      std::memcpy(&value, at, sizeof value);
      return value;
    }
    case 4: {
      std::int32_t value = 0;
      std::memcpy(&value, at, sizeof value);
      return value;
    }
    default: return 0;
  }
}

// Always covers kRecordPageRows rows, painting those without a record black so that nothing of the
// previous page remains. With 25 records and first 20, five rows hold text and fifteen are black.
void DrawPage(const RecordLayout& layout, const std::uint8_t* start, std::int32_t count, std::int32_t first) {
  BeginScreenDraw();
  Canvas* screen = CurrentCanvas();
  const std::int32_t rowHeight = FontHeight(kLargeFont);
  for (std::int32_t row = 0; row < kRecordPageRows && screen != nullptr; ++row) {
    const std::int32_t record = first + row;
    const std::int32_t y = row * rowHeight;
    if (record < 0 || record >= count) {
      FillRect(y, 0, rowHeight, screen->Width(), kBlack);
      continue;
    }
    const std::uint8_t* bytes = start + static_cast<std::size_t>(record) * layout.recordSize;
    DrawLargeText(y, 0, "%6l: ", record);
    std::int32_t x = LargeDigitsWidth(8);
    for (std::int32_t c = 0; c < layout.columnCount; ++c) {
      screen->pen.literalText = 1;
      DrawLargeText(y, x, RecordColumnText(layout, c, bytes).c_str());
      // The step depends only on the column's kind, not on its value, so columns line up from row
      // to row. Twelve digits fit the "%11l " text.
      x += layout.columns[c].hex ? LargeLettersWidth(10) : LargeDigitsWidth(12);
    }
  }
  EndScreenDraw();
}

}  // namespace

std::int32_t ParseRecordLayout(const char* text, RecordLayout& layout) {
  layout = RecordLayout{};
  std::size_t at = 0;
  if (const std::int32_t error = ParseSizes(text, at, layout); error != 0) return error;
  while (text[at] != '\0') {
    // Tested before the slot is taken, and columnCount rises only after the column has parsed, so
    // each counted column is complete.
    if (layout.columnCount == kMaxRecordColumns) return 5231;
    RecordColumn& column = layout.columns[layout.columnCount];
    if (const std::int32_t error = ParseColumn(text, at, column, layout); error != 0) return error;
    ++layout.columnCount;
  }
  // "4/" fails here for want of a column and "0/1" for a record size of 0, by which
  // ShowRecordTable would divide.
  return layout.fieldCount == 0 || layout.columnCount == 0 || layout.recordSize == 0 ? 5257 : 0;
}

std::string RecordColumnText(const RecordLayout& layout, std::int32_t column, const std::uint8_t* record) {
  if (column < 0 || column >= layout.columnCount) return {};
  const RecordColumn& c = layout.columns[column];
  // The sum is formed unsigned so that overflow wraps: 2147483647 + 1 prints as -2147483648.
  std::uint32_t value = static_cast<std::uint32_t>(FieldValue(layout, c.field, record));
  if (c.operation == '+') value += static_cast<std::uint32_t>(FieldValue(layout, c.other, record));
  if (c.operation == '-') value -= static_cast<std::uint32_t>(FieldValue(layout, c.other, record));
  char text[kFormatCapacity];
  if (c.hex) {
    std::uint8_t bytes[4];
    // Dumps the computed 32-bit value, not the field's own bytes. A 2-byte field holding -2 shows
    // as FE FF FF FF on a little-endian machine.
    std::memcpy(bytes, &value, sizeof bytes);
    Format("%4x ", text, bytes);
  } else {
    Format("%11l ", text, static_cast<std::int32_t>(value));
  }
  return text;
}

std::int32_t RecordTableFirstAfterKey(std::int32_t first, std::int32_t count, std::int32_t key, bool shift) {
  // 64 bits wide, so that adding a page to a large record number cannot overflow.
  std::int64_t next = first;
  switch (key) {
    case kKeyArrowUp: next -= shift ? kRecordPageRows : 1; break;
    case kKeyPageUp: next -= kRecordPageRows; break;
    case kKeyArrowDown: next += shift ? kRecordPageRows : 1; break;
    case kKeyPageDown: next += kRecordPageRows; break;
    case kKeyHome: next = 0; break;
    default: return first;
  }
  // The upper limit comes first: with no records it gives -1, which the next test turns into 0.
  // With 30 records, Page Down from 15 reaches 35 and becomes 29.
  if (next >= count) next = count - 1;
  if (next < 0) next = 0;
  return static_cast<std::int32_t>(next);
}

void ShowRecordTable(const void* start, const void* end, const char* layoutText) {
  RecordLayout layout;
  if (const std::int32_t error = ParseRecordLayout(layoutText, layout); error != 0) {
    KernelSeam::ReportKernelError(1, error);
    return;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(start);
  const std::ptrdiff_t span = static_cast<const std::uint8_t*>(end) - bytes;
  // Counts whole records only: 30 bytes of 12-byte records make 2. An end at or before the start
  // gives 0 and a black page.
  const std::int32_t count = span > 0 ? static_cast<std::int32_t>(span / layout.recordSize) : 0;
  std::int32_t first = 0;
  for (;;) {
    DrawPage(layout, bytes, count, first);
    // WaitForEvent puts the quit request back in the queue before returning false, so the main
    // loop still receives it.
    if (!WaitForKey(true)) return;  // the program is asked to end
    const std::int32_t key = static_cast<std::int32_t>(CurrentEvent.subKind);
    if (key == kKeyEscape) return;
    if (IsNavigationKey(key)) {
      first = RecordTableFirstAfterKey(first, count, key, CurrentEvent.shift != 0);
      continue;
    }
    std::int32_t top = first;
    // A refused or negative answer keeps the current page. There is no upper limit here: a number
    // past the last record shows black rows until a navigation key brings it back into range.
    if (TheDeveloperToolSeams().askTopRecord(top) && top >= 0) first = top;
  }
}

}  // namespace velto
