/*
 * Grows a typed text by one key at a time and looks through the current source for names that
 * begin with it, ignoring the case of a-z. TypeAheadSearch picks the loop by source, and each
 * candidate name goes through CountTypeAheadMatch, which leaves the first index and the number of
 * matches in the state.
 */
#include "controls/choosers/TypeAhead.h"

#include <cstring>

#include "kernel/text/Text.h"

namespace velto {

TypeAheadState TypeAhead;

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool BeginsWith(const char* name, const TypeAheadState& state) {
  if (name == nullptr) return false;
  for (std::int32_t i = 0; i < state.length; ++i) {
    // The zero test comes first, so a name shorter than the typed text fails without a read past
    // its end. The typed text is stored in upper case, so just the name is converted.
    if (name[i] == '\0' || Upper(name[i]) != state.text[i]) return false;
  }
  return true;
}

void SearchList(TypeAheadState& state) {
  ChooserEntry entry;
  std::int32_t index = 0;
  for (PackedEntry p = ChooserEntryAt(*state.list, 0); p != kNoEntry && index < state.list->count;
       p = NextPackedEntry(*state.list, p), ++index) {
    UnpackChooserEntry(*state.list, p, entry);
    // A marked entry is skipped but still counted, because the loop header advances index: with a
    // marked entry at 0, the first plain entry is reported as 1.
    if (entry.kindMark != 0) continue;
    CountTypeAheadMatch(state, index, state.rightTexts ? entry.rightText.data() : entry.text.data());
  }
}

}  // namespace

void CountTypeAheadMatch(TypeAheadState& state, std::int32_t index, const char* name) {
  if (!BeginsWith(name, state)) return;
  if (state.matches++ == 0) state.firstMatch = index;
}

const char* TableName(const NameTable& table, std::int32_t i) {
  if (table.data == nullptr || i < 0 || i >= table.count) return nullptr;
  // The product is formed in 64 bits, so a large index times stride can't overflow 32.
  const auto* at = static_cast<const char*>(table.data) + std::int64_t{i} * table.stride + table.offset;
  if (!table.byPointer) return at;
  const char* name = nullptr;
  // Copied bytewise because a record's offset and stride need not leave the pointer aligned.
  std::memcpy(&name, at, sizeof name);
  return name;
}

void ClearTypeAhead() { TypeAhead = TypeAheadState{}; }

void TypeAheadSearch(TypeAheadState& state, std::int32_t key) {
  // One byte stays reserved for the ending zero. The key that finds the text full is dropped with
  // it, and the last match results stay as they were.
  if (key < 32 || state.length >= kEntryTextCapacity - 1) {
    state.length = 0;
    state.text[0] = '\0';
    return;
  }
  state.text[state.length++] = Upper(static_cast<char>(key));
  state.text[state.length] = '\0';
  state.firstMatch = -1;
  state.matches = 0;
  switch (state.source) {
    case TypeAheadState::Source::kList:
      if (state.list != nullptr) SearchList(state);
      break;
    case TypeAheadState::Source::kField:
      if (state.field != nullptr && state.countFieldValues != nullptr) state.countFieldValues(state);
      break;
    case TypeAheadState::Source::kTable:
      for (std::int32_t i = 0; i < state.table.count; ++i) CountTypeAheadMatch(state, i, TableName(state.table, i));
      break;
    case TypeAheadState::Source::kCallback: {
      ChooserEntry entry;
      for (std::int32_t i = 0; i < state.callbackCount && state.callback != nullptr; ++i) {
        // Cleared for each index, so a callback that fills in nothing doesn't repeat the previous
        // name.
        ClearChooserEntry(entry);
        state.callback(state.user, i, entry);
        CountTypeAheadMatch(state, i, entry.text.data());
      }
      break;
    }
    case TypeAheadState::Source::kNone: break;
  }
  // A miss drops the whole text, including the key just typed. With Bass and Drum, B finds 0, D
  // then makes BD and empties the text, and a second D finds Drum at 1.
  if (state.matches == 0) {
    state.length = 0;
    state.text[0] = '\0';
  }
}

}  // namespace velto
