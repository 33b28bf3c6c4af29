/*
 * Holds the sound windows' layout ids and colours in arrays indexed by the header's enums, so the
 * key tables must keep the enums' order.
 */
#include "sound/SoundSettings.h"

#include "kernel/settings/SettingKeys.h"

namespace velto {

std::array<std::int32_t, kSoundLayoutCount> SoundLayouts{};
std::array<ColourWord, kSoundColourCount> SoundColours{};

namespace {

// The table keeps pointers to its keys, so they are constants.
const char* const kLayoutKeys[kSoundLayoutCount] = {
    "PatchEditorLayout", "ProgramEditorLayout", "AudioMixingDeskLayout"};
const ColourSettingKey kColourKeys[kSoundColourCount] = {
    {"ProgramEditorKeyIndicatorColor", 255, 0, 0},
};

}  // namespace

void RegisterSoundInterfaceSettings(SettingsTable& table) {
  RegisterLayoutKeys(table, kLayoutKeys, SoundLayouts);
  RegisterColourKeys(table, kColourKeys, SoundColours);
}

void ResetSoundSettings() {
  // Layout ids have no defaults table, so they go back to 0.
  SoundLayouts = {};
  SetColourDefaults(kColourKeys, SoundColours);
}

}  // namespace velto
