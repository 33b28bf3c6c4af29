#include "editing/session/EditingSettings.h"

#include "kernel/settings/SettingKeys.h"

namespace velto {

std::array<std::int32_t, kEditingLayoutCount> EditingLayouts{};
std::array<ColourWord, kEditingColourCount> EditingColours{};

namespace {

// The table keeps pointers to its keys, so they are constants.
const char* const kLayoutKeys[kEditingLayoutCount] = {
    "MouseToolBoxLayout", "MouseToolBoxInfoLayout", "EditorButtonLayout",
    "StructureEditorsTimebarLayout", "StructureEditorsFillerLayout", "ComposerTrackHeaderLayout"};
const ColourSettingKey kColourKeys[kEditingColourCount] = {
    {"UpdateCurrentObjectTitleColor", 0, 96, 255},
    {"UpdateCurrentObjectForeColor", 255, 255, 255},
    {"UpdateCurrentObjectBackColor", 0, 0, 0},
    {"DragObjectsColor", 128, 128, 128},
};

}  // namespace

void RegisterEditingInterfaceSettings(SettingsTable& table) {
  RegisterLayoutKeys(table, kLayoutKeys, EditingLayouts);
  RegisterColourKeys(table, kColourKeys, EditingColours);
}

void ResetEditingInterfaceSettings() {
  EditingLayouts = {};
  SetColourDefaults(kColourKeys, EditingColours);
}

}  // namespace velto
