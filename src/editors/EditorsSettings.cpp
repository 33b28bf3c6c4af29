/*
 * Holds the layout ids and colours of several editor windows in two global arrays and links each
 * slot to a settings key. Registration hands keys and arrays to the settings table together, and a
 * reset fills the same arrays from the defaults kept beside the colour keys.
 */
#include "editors/EditorsSettings.h"

#include "kernel/settings/SettingKeys.h"

namespace velto {

std::array<std::int32_t, kEditorsLayoutCount> EditorsLayouts{};
std::array<ColourWord, kEditorsColourCount> EditorsColours{};

namespace {

// The table keeps pointers to its keys, so they are constants.
const char* const kLayoutKeys[kEditorsLayoutCount] = {
    "ListEditTitlesLayout", "ListEditLineLayout", "MidiMixingDeskLayout", "KeybMapperTitleLayout",
    "KeybMapperFieldLayout", "KeybMapperEditButtonLayout", "KeybMapperBottomLayout"};
// Keys and slots are paired by position, so the rows must stay in the order of EditorsColour; a
// row out of place would give a window another one's colour.
const ColourSettingKey kColourKeys[kEditorsColourCount] = {
    {"KeyEditorAreaColor", 255, 255, 255},
    {"KeyEditorLaneDefinitionColor", 0, 96, 255},
    {"KeyEditorSelectedColor", 0, 0, 0},
    {"KeyEditorNoteColor", 0, 96, 255},
    {"GrafixEditorAreaColor", 255, 255, 255},
    {"GrafixEditorLaneDefinitionColor", 0, 96, 255},
    {"GrafixEditorEventColor", 0, 96, 255},
    {"GrafixEditorSelectedColor", 0, 0, 0},
    {"ListEditorAreaColor", 255, 255, 255},
    {"ListEditorFocusColor", 0, 0, 0},
    {"ListEditorSelectedColor", 128, 128, 128},
};

}  // namespace

void RegisterEditorsInterfaceSettings(SettingsTable& table) {
  RegisterLayoutKeys(table, kLayoutKeys, EditorsLayouts);
  RegisterColourKeys(table, kColourKeys, EditorsColours);
}

// Layout ids have no defaults of their own and go back to 0.
void ResetEditorsSettings() {
  EditorsLayouts = {};
  SetColourDefaults(kColourKeys, EditorsColours);
}

}  // namespace velto
