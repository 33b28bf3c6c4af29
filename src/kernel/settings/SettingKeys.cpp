/*
 * Feeds lists of keys into a settings table, one Add per entry, and sets variables to their
 * defaults. The table stores pointers to the names and variables, so both must outlive it.
 * Defaults have to be set before the table is read, or they would overwrite the values from the
 * file.
 */
#include "kernel/settings/SettingKeys.h"

#include <cassert>
#include <limits>

#include "kernel/settings/Settings.h"

namespace velto {

void RegisterPlainKeys(SettingsTable& table, std::span<const PlainSettingKey> keys) {
  for (const PlainSettingKey& key : keys) {
    IgnoreOutcome(table.Add(key.name, key.type, key.variable, key.minimum, key.maximum), kSettingTableFullIsTold);
  }
}

void ResetPlainKeys(std::span<const PlainSettingKey> keys) {
  for (const PlainSettingKey& key : keys) *key.variable = key.initial;
}

void RegisterLayoutKeys(SettingsTable& table, std::span<const char* const> names, std::span<std::int32_t> ids) {
  // The lists are parallel: names[i] is the key of ids[i], so their lengths must match.
  assert(names.size() == ids.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    IgnoreOutcome(table.Add(names[i], 'I', &ids[i], 0, 99), kSettingTableFullIsTold);
  }
}

void SetColourDefaults(std::span<const ColourSettingKey> keys, std::span<ColourWord> colours) {
  assert(keys.size() == colours.size());
  for (std::size_t i = 0; i < keys.size(); ++i) colours[i] = MakeColour(keys[i].red, keys[i].green, keys[i].blue);
}

void RegisterColourKeys(SettingsTable& table, std::span<const ColourSettingKey> keys, std::span<ColourWord> colours) {
  SetColourDefaults(keys, colours);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Apply does not use the range of a 'C' item; the full one admits every colour word.
    IgnoreOutcome(table.Add(keys[i].name, 'C', &colours[i], std::numeric_limits<std::int32_t>::min(),
                            std::numeric_limits<std::int32_t>::max()),
                  kSettingTableFullIsTold);
  }
}

}  // namespace velto
