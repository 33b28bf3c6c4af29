#pragma once
// The record-table viewer, a tool for the program's own developers: shows a
// table of fixed-size records in memory as columns of numbers straight on
// the screen. No menu a user reaches opens it; a developer calls it from
// code with the memory range and a layout text.
//
// Layout text: field sizes in bytes (single digits, "," between them), "/",
// then columns (","-separated): a field number (1 = the first field),
// optionally "+" or "-" and a second field number, optionally "x" for a
// hexadecimal byte dump. '4,2,2,4/1,2x,3+4' shows 12-byte records in three
// columns.
#include <array>
#include <cstdint>
#include <string>

namespace velto {

inline constexpr std::int32_t kMaxRecordFields = 32;
inline constexpr std::int32_t kMaxRecordColumns = 32;
inline constexpr std::int32_t kRecordPageRows = 20;

struct RecordColumn {
  std::int32_t field = 0;   // 0-based
  std::int32_t other = -1;  // the second field, or -1
  char operation = 0;       // '+', '-' or 0
  bool hex = false;
};

struct RecordLayout {
  std::int32_t fieldCount = 0;
  std::array<std::int32_t, kMaxRecordFields> sizes{};
  std::array<std::int32_t, kMaxRecordFields> offsets{};
  std::int32_t recordSize = 0;
  std::int32_t columnCount = 0;
  std::array<RecordColumn, kMaxRecordColumns> columns{};
};

// 0 when the text is a layout; else the kernel error number: 5218 more than
// 32 fields, 5220 a wrong character after a size, 5222 no "/", 5231 more
// than 32 columns, 5250 a wrong character after a second field number, 5253
// a wrong character after a first field number, 5257 no fields or columns.
// A column naming a field the record does not have counts as a wrong
// character after its number.
std::int32_t ParseRecordLayout(const char* text, RecordLayout& layout);

// The text of one column for the record at `record` (layout.recordSize
// bytes): "%11l " for a number, the 4 bytes in memory order as hex and a
// blank for "x". Fields of 1, 2 and 4 bytes are signed 8, 16 and 32-bit
// values in host order; other sizes read 0.
std::string RecordColumnText(const RecordLayout& layout, std::int32_t column,
                             const std::uint8_t* record);

// The first record shown after a key: Up/Down one (20 with Shift), Page
// Up/Down 20, Home the first; below 0 becomes 0, at or past the count the
// last record. Any other key leaves it (the caller asks for "Top").
std::int32_t RecordTableFirstAfterKey(std::int32_t first, std::int32_t count, std::int32_t key,
                                      bool shift);

// Shows the records in [start, end) page by page until Escape; a wrong
// layout is reported (KRNL, level 1) and nothing is shown.
void ShowRecordTable(const void* start, const void* end, const char* layout);

}  // namespace velto
