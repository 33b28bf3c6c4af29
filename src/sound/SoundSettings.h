#pragma once
// The skin's layout ids and colours of the Patch Editor, the Program Editor and the Audio Mixing Desk,
// registered with the interface settings under their own names.
#include <array>
#include <cstdint>

#include "kernel/bytes/ColourWord.h"

namespace velto {

class SettingsTable;

enum SoundLayout : int {
  kPatchEditorLayout, kProgramEditorLayout, kAudioMixingDeskLayout, kSoundLayoutCount
};
extern std::array<std::int32_t, kSoundLayoutCount> SoundLayouts;

enum SoundColour : int {
  kProgramEditorKeyIndicatorColor, kSoundColourCount
};
extern std::array<ColourWord, kSoundColourCount> SoundColours;

void RegisterSoundInterfaceSettings(SettingsTable& table);
// Every setting of these windows back to its default (tests).
void ResetSoundSettings();

}  // namespace velto
