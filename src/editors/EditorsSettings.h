#pragma once
// The skin's layout ids and colours of the Key, Grafix and List Editors, the Keyboard Mapper and the MIDI Mixing Desk,
// registered with the interface settings under their own names.
#include <array>
#include <cstdint>

#include "kernel/bytes/ColourWord.h"

namespace velto {

class SettingsTable;

enum EditorsLayout : int {
  kListEditTitlesLayout, kListEditLineLayout, kMidiMixingDeskLayout, kKeybMapperTitleLayout,
  kKeybMapperFieldLayout, kKeybMapperEditButtonLayout, kKeybMapperBottomLayout, kEditorsLayoutCount
};
extern std::array<std::int32_t, kEditorsLayoutCount> EditorsLayouts;

enum EditorsColour : int {
  kKeyEditorAreaColor, kKeyEditorLaneDefinitionColor, kKeyEditorSelectedColor, kKeyEditorNoteColor,
  kGrafixEditorAreaColor, kGrafixEditorLaneDefinitionColor, kGrafixEditorEventColor,
  kGrafixEditorSelectedColor, kListEditorAreaColor, kListEditorFocusColor,
  kListEditorSelectedColor, kEditorsColourCount
};
extern std::array<ColourWord, kEditorsColourCount> EditorsColours;

void RegisterEditorsInterfaceSettings(SettingsTable& table);
// Every setting of these windows back to its default (tests).
void ResetEditorsSettings();

}  // namespace velto
