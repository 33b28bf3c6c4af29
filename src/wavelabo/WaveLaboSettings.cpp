/*
 * Holds the sample editor's layout ids and colours and pairs them by array position with the keys
 * they are registered under. The colour table serves both registration and reset, so a default is
 * written down once.
 */
#include "wavelabo/WaveLaboSettings.h"

#include "kernel/settings/SettingKeys.h"

namespace velto {

std::array<std::int32_t, kWaveLaboLayoutCount> WaveLaboLayouts{};
std::array<ColourWord, kWaveLaboColourCount> WaveLaboColours{};

namespace {

// The table keeps pointers to its keys, so they are constants.
const char* const kLayoutKeys[kWaveLaboLayoutCount] = {
    "WaveLaboTimebarLayout", "WaveLaboLocatorLayout"};
// The order must follow the WaveLaboColour enum, because position alone ties a key and its default
// to a colour.
const ColourSettingKey kColourKeys[kWaveLaboColourCount] = {
    {"WaveLaboDefaultBackColor", 0, 0, 0},
    {"WaveLaboDefaultForeColor", 64, 64, 192},
    {"WaveLaboSelectionBackColor", 255, 255, 255},
    {"WaveLaboSelectionForeColor", 64, 64, 128},
    {"WaveLaboDefaultLocatorColor", 255, 0, 0},
    {"WaveLaboSelectionLocatorColor", 255, 0, 0},
};

}  // namespace

void RegisterWaveLaboInterfaceSettings(SettingsTable& table) {
  RegisterLayoutKeys(table, kLayoutKeys, WaveLaboLayouts);
  RegisterColourKeys(table, kColourKeys, WaveLaboColours);
}

void ResetWaveLaboSettings() {
  WaveLaboLayouts = {};
  SetColourDefaults(kColourKeys, WaveLaboColours);
}

}  // namespace velto
