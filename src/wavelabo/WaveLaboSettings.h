#pragma once
// The skin's layout ids and colours of the sample editor,
// registered with the interface settings under their own names.
#include <array>
#include <cstdint>

#include "kernel/bytes/ColourWord.h"

namespace velto {

class SettingsTable;

enum WaveLaboLayout : int {
  kWaveLaboTimebarLayout, kWaveLaboLocatorLayout, kWaveLaboLayoutCount
};
extern std::array<std::int32_t, kWaveLaboLayoutCount> WaveLaboLayouts;

enum WaveLaboColour : int {
  kWaveLaboDefaultBackColor, kWaveLaboDefaultForeColor, kWaveLaboSelectionBackColor,
  kWaveLaboSelectionForeColor, kWaveLaboDefaultLocatorColor, kWaveLaboSelectionLocatorColor,
  kWaveLaboColourCount
};
extern std::array<ColourWord, kWaveLaboColourCount> WaveLaboColours;

void RegisterWaveLaboInterfaceSettings(SettingsTable& table);
// Every setting of these windows back to its default (tests).
void ResetWaveLaboSettings();

}  // namespace velto
