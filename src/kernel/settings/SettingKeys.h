#pragma once
// The lists a library registers its own settings from: plain 32-bit
// variables with a range and a default, a skin's layout ids, and a skin's
// colours with the default a skin that lacks one keeps. Each window library
// keeps such lists beside its windows, so a new window adds its keys where it
// lives instead of in another library's table.
#include <cstdint>
#include <span>

#include "kernel/bytes/ColourWord.h"

namespace velto {

class SettingsTable;

struct PlainSettingKey {
  const char* name;
  char type;  // a type letter of Settings.h
  std::int32_t* variable;
  std::int32_t minimum;
  std::int32_t maximum;
  std::int32_t initial;
};

struct ColourSettingKey {
  const char* name;
  std::int32_t red, green, blue;
};

void RegisterPlainKeys(SettingsTable& table, std::span<const PlainSettingKey> keys);
void ResetPlainKeys(std::span<const PlainSettingKey> keys);

// Layout ids are 0..99; 0 is the built-in layout.
void RegisterLayoutKeys(SettingsTable& table, std::span<const char* const> names, std::span<std::int32_t> ids);

void SetColourDefaults(std::span<const ColourSettingKey> keys, std::span<ColourWord> colours);
// Sets the defaults first, so a skin that lacks a colour keeps its default.
void RegisterColourKeys(SettingsTable& table, std::span<const ColourSettingKey> keys, std::span<ColourWord> colours);

}  // namespace velto
