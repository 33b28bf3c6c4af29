#pragma once
// The settings of the structure editors' shared parts: each editor's Mouse
// Tool Box place and the track headers' width (program settings), and the
// skin's layout ids and colours of the tool box, the time bar, the track
// header, the current object's row and dragged objects. Each registered under
// its own name.
#include <array>
#include <cstdint>

#include "kernel/bytes/ColourWord.h"

namespace velto {

class SettingsTable;

// The Mouse Tool Box of each structure editor: state, top, left.
struct ToolBoxPlace {
  std::int32_t mode = 0;
  std::int32_t top = 0;
  std::int32_t left = 0;
};
inline constexpr int kToolBoxEditorCount = 5;  // Loop, Song, Key, Grafix, List
extern std::array<ToolBoxPlace, kToolBoxEditorCount> MouseToolBoxPlaces;
// "SMAL", "MEDM" or "LARG".
extern std::int32_t ComposerTrackHeaderWidth;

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

void RegisterEditingSettings(SettingsTable& table);
void RegisterEditingInterfaceSettings(SettingsTable& table);
// Every setting of these windows back to its default (tests).
void ResetEditingSettings();

}  // namespace velto
