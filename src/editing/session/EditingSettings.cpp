/*
 * Holds the editing settings' values as globals and ties them to named entries of a settings
 * table, which receives pointers straight to these globals. Program settings and the skin's
 * layouts and colours are registered by separate functions, and one reset covers both groups. The
 * key tables and the value arrays are matched by index, so their orders have to change together.
 */
#include "editing/session/EditingSettings.h"

#include <limits>

#include "kernel/bytes/FourCC.h"
#include "kernel/settings/SettingKeys.h"
#include "kernel/settings/Settings.h"

namespace velto {

std::array<ToolBoxPlace, kToolBoxEditorCount> MouseToolBoxPlaces{};
std::int32_t ComposerTrackHeaderWidth = static_cast<std::int32_t>(MakeCode("MEDM"));
std::array<std::int32_t, kEditingLayoutCount> EditingLayouts{};
std::array<ColourWord, kEditingColourCount> EditingColours{};

namespace {

// The full 32-bit range, for values such as four-letter codes that no narrower limit fits.
constexpr std::int32_t kAnyMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kAnyMax = std::numeric_limits<std::int32_t>::max();

const PlainSettingKey kPlainKeys[] = {
    {"ComposerTrackHeaderWidth", 'L', &ComposerTrackHeaderWidth, kAnyMin, kAnyMax,
     static_cast<std::int32_t>(MakeCode("MEDM"))},
};

// Rows follow the editor order of MouseToolBoxPlaces; the columns are mode, top (Y) and left (X),
// the order in which the registration loop reads them.
const char* const kToolBoxKeys[kToolBoxEditorCount][3] = {
    {"LoopComposerMouseToolBoxMode", "LoopComposerMouseToolBoxY", "LoopComposerMouseToolBoxX"},
    {"SongComposerMouseToolBoxMode", "SongComposerMouseToolBoxY", "SongComposerMouseToolBoxX"},
    {"KeyEditorMouseToolBoxMode", "KeyEditorMouseToolBoxY", "KeyEditorMouseToolBoxX"},
    {"GrafixEditorMouseToolBoxMode", "GrafixEditorMouseToolBoxY", "GrafixEditorMouseToolBoxX"},
    {"ListEditorMouseToolBoxMode", "ListEditorMouseToolBoxY", "ListEditorMouseToolBoxX"},
};

// The table keeps pointers to its keys, so they are constants.
const char* const kLayoutKeys[kEditingLayoutCount] = {
    "MouseToolBoxLayout", "MouseToolBoxInfoLayout", "EditorButtonLayout",
    "StructureEditorsTimebarLayout", "StructureEditorsFillerLayout", "ComposerTrackHeaderLayout"};
// Rows follow the EditingColour enumerators, which index EditingColours.
const ColourSettingKey kColourKeys[kEditingColourCount] = {
    {"UpdateCurrentObjectTitleColor", 0, 96, 255},
    {"UpdateCurrentObjectForeColor", 255, 255, 255},
    {"UpdateCurrentObjectBackColor", 0, 0, 0},
    {"DragObjectsColor", 128, 128, 128},
};

}  // namespace

void RegisterEditingSettings(SettingsTable& table) {
  RegisterPlainKeys(table, kPlainKeys);
  for (int i = 0; i < kToolBoxEditorCount; ++i) {
    ToolBoxPlace& place = MouseToolBoxPlaces[static_cast<std::size_t>(i)];
    IgnoreOutcome(table.Add(kToolBoxKeys[i][0], 'L', &place.mode, kAnyMin, kAnyMax), kSettingTableFullIsTold);
    // Positions are registered with limits of -32000 to 32000, while the mode above has none.
    IgnoreOutcome(table.Add(kToolBoxKeys[i][1], 'I', &place.top, -32000, 32000), kSettingTableFullIsTold);
    IgnoreOutcome(table.Add(kToolBoxKeys[i][2], 'I', &place.left, -32000, 32000), kSettingTableFullIsTold);
  }
}

void RegisterEditingInterfaceSettings(SettingsTable& table) {
  RegisterLayoutKeys(table, kLayoutKeys, EditingLayouts);
  RegisterColourKeys(table, kColourKeys, EditingColours);
}

// Tool box places and layout ids go back to zero, while the header width and the colours take the
// defaults written in their key tables.
void ResetEditingSettings() {
  ResetPlainKeys(kPlainKeys);
  MouseToolBoxPlaces = {};
  EditingLayouts = {};
  SetColourDefaults(kColourKeys, EditingColours);
}

}  // namespace velto
