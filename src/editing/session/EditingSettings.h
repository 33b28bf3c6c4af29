#pragma once
// The skin's layout ids and colours of the structure editors' shared parts (Mouse Tool Box, time bar, track header, the current object's row, dragged objects),
// registered with the interface settings under their own names.
#include <array>
#include <cstdint>

#include "kernel/bytes/ColourWord.h"

namespace velto {

class SettingsTable;

enum EditingLayout : int {
  kMouseToolBoxLayout, kMouseToolBoxInfoLayout, kEditorButtonLayout,
  kStructureEditorsTimebarLayout, kStructureEditorsFillerLayout, kComposerTrackHeaderLayout,
  kEditingLayoutCount
};
extern std::array<std::int32_t, kEditingLayoutCount> EditingLayouts;

enum EditingColour : int {
  kUpdateCurrentObjectTitleColor, kUpdateCurrentObjectForeColor, kUpdateCurrentObjectBackColor,
  kDragObjectsColor, kEditingColourCount
};
extern std::array<ColourWord, kEditingColourCount> EditingColours;

void RegisterEditingInterfaceSettings(SettingsTable& table);
// Back to the built-in layouts and the default colours (tests).
void ResetEditingInterfaceSettings();

}  // namespace velto
