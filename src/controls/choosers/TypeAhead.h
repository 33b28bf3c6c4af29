#pragma once
// Type-to-search, shared by lists and the list-kind value fields: typed
// letters collect in one program-wide record and find the first name that
// begins with them in the current source.
#include <array>
#include <cstdint>

#include "controls/choosers/ChooserEntry.h"

namespace velto {

class Updater;

// A table of records whose names lie at data + i x stride + offset, directly
// or through a pointer stored there.
struct NameTable {
  const void* data = nullptr;
  std::int32_t count = 0;
  std::int32_t stride = 0;
  std::int32_t offset = 0;
  bool byPointer = false;
};
// The name of record i, or null when it has none.
const char* TableName(const NameTable& table, std::int32_t i);

using EntryCallback = void (*)(void* user, std::int32_t index, ChooserEntry& entry);

struct TypeAheadState {
  enum class Source { kNone, kList, kField, kTable, kCallback };
  std::array<char, kEntryTextCapacity> text{};
  std::int32_t length = 0;
  std::int32_t firstMatch = -1;
  std::int32_t matches = 0;
  Source source = Source::kNone;
  ChooserEntries* list = nullptr;
  bool rightTexts = false;  // a list compares its right texts
  Updater* field = nullptr;
  // Counts the field's values with CountTypeAheadMatch; set together with
  // `field` by the value fields, which are built on the lists.
  void (*countFieldValues)(TypeAheadState& state) = nullptr;
  NameTable table;
  EntryCallback callback = nullptr;
  std::int32_t callbackCount = 0;
  void* user = nullptr;
};

extern TypeAheadState TypeAhead;

// Empties the whole record (text, matches and source).
void ClearTypeAhead();
// Counts the name at `index` when it begins with the typed text.
void CountTypeAheadMatch(TypeAheadState& state, std::int32_t index, const char* name);
// Key 0 (or any key below 32) empties the typed text.
void TypeAheadSearch(TypeAheadState& state, std::int32_t key);

}  // namespace velto
