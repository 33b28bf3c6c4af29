/*
 * Keeps tables of pointers to program variables and converts between those variables and text.
 * Items are added and sorted first; then Apply finds an item by its key and stores a text in its
 * variable, and SettingToText makes the line for the opposite direction. A table owns neither keys
 * nor variables, so both must outlive it.
 */
#include "kernel/settings/Settings.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "kernel/messages/Errors.h"
#include "kernel/messages/Log.h"
#include "kernel/text/Format.h"
#include "kernel/text/Number.h"
#include "kernel/text/Text.h"

namespace velto {

std::int32_t SkinChoiceRequested = 0;

namespace {

constexpr FourCC kSettingsKernelCode = MakeCode("KRNL");
constexpr std::int32_t kCaseFolded = 0;
constexpr std::int32_t kCaseSensitive = -1;

std::int32_t& IntVariable(void* variable) { return *static_cast<std::int32_t*>(variable); }

std::int32_t Clamped(std::int32_t value, std::int32_t minimum, std::int32_t maximum) {
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return value;
}

}  // namespace

void SettingsTable::SetFileName(const char* path) { StrCopy(path, fileName_, kMaxTextLength); }
void SettingsTable::SetShippedFileName(const char* path) { StrCopy(path, shippedFileName_, kMaxTextLength); }

Outcome SettingsTable::Add(const char* key, char type, void* variable, std::int32_t minimum,
                                std::int32_t maximum) {
  // The 256th item still fits; the next one is refused and those already added stay.
  if (count_ >= kMaxSettingItems) {
    ReportError(1, kSettingsKernelCode, 417);
    return Outcome::Failed;
  }
  items_[count_++] = SettingItem{key, type, variable, minimum, maximum};
  return Outcome::Done;
}

void SettingsTable::Sort() {
  // Keys are all different, so the order is the one sorted order; a key
  // given twice would keep its order of registration.
  std::stable_sort(items_, items_ + count_, [](const SettingItem& a, const SettingItem& b) {
    return StrCompare(a.key, b.key, -1, kCaseSensitive) < 0;
  });
}

// Searches from the front because Sort orders keys by case while this match ignores it, so a
// binary search would not fit the order. Of two matching keys the first wins. Sort moves items, so
// an index found before it may name another item afterwards.
std::int32_t SettingsTable::FindKey(const char* name) const {
  for (int i = 0; i < count_; ++i) {
    if (StrEqual(items_[i].key, name, kCaseFolded)) return i;
  }
  return -1;
}

std::int32_t SettingsTable::FindVariable(const void* variable) const {
  for (int i = 0; i < count_; ++i) {
    // Compares addresses, not values: the caller passes the registered variable itself.
    if (items_[i].variable == variable) return i;
  }
  return -1;
}

void SettingsTable::Apply(const char* name, const char* value) {
  const std::int32_t index = FindKey(name);
  if (index < 0) return;
  const SettingItem& item = items_[index];
  switch (item.type) {
    case 'C':
      IntVariable(item.variable) = static_cast<std::int32_t>(TextToColor(value));
      break;
    case 'I':
    case 'L':
      // With the range 0 to 99 of a layout id, 150 is stored as 99 and -3 as 0.
      IntVariable(item.variable) = Clamped(TextToInt(value, 0), item.minimum, item.maximum);
      break;
    case 'S':
      StrCopy(value, static_cast<char*>(item.variable), kMaxTextLength);
      break;
    case 'W':
      // A value of 5 is stored as -1 and written back by SettingToText as 1.
      IntVariable(item.variable) = TextToInt(value, 0) != 0 ? -1 : 0;
      break;
    default:
      // An unknown type letter is reported and the variable keeps its value.
      ReportError(0, kSettingsKernelCode, 1497);
      break;
  }
}

void SettingToText(char* destination, const char* key, char type, const void* variable) {
  destination[0] = '\0';
  // A null variable counts as 0, so a 'W' item without one gives "key=0".
  const std::int32_t number = variable != nullptr ? *static_cast<const std::int32_t*>(variable) : 0;
  switch (type) {
    case 'C': {
      char colour[kTextBufferSize];
      ColorToText(static_cast<ColourWord>(number), colour);
      Format("%s=%s", destination, key, colour);
      break;
    }
    case 'I': Format("%s=%i", destination, key, number); break;
    case 'L': Format("%s=%l", destination, key, number); break;
    case 'S': Format("%s=%s", destination, key, static_cast<const char*>(variable)); break;
    case 'W': Format("%s=%i", destination, key, number != 0 ? 1 : 0); break;
    default: break;
  }
}

SettingsTable& ProgramSettings() {
  // Built on the first call, so registration finds it ready however early it runs.
  static SettingsTable table;
  return table;
}

void LogProgramSettings() {
  const SettingsTable& settings = ProgramSettings();
  for (int i = 0; i < settings.Count(); ++i) {
    const SettingItem& item = settings.Item(i);
    // One line buffer per item: a long 'S' text is cut here in the log, while the settings file
    // writes it in pieces.
    char line[kFormatCapacity];
    SettingToText(line, item.key, item.type, item.variable);
    LogLine(line);
  }
}

SettingsTable& InterfaceSettings() {
  static SettingsTable table;
  return table;
}

}  // namespace velto
