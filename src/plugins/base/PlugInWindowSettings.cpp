/*
 * Holds the editor window position and the layout ids as globals, and ties them to their setting
 * names so that a settings table can reach them. The two register functions serve separate groups:
 * plain keys and layout keys.
 */
#include "plugins/base/PlugInWindowSettings.h"

#include "kernel/settings/SettingKeys.h"

namespace velto {

std::int32_t PifxEditorWindowY = -1;
std::int32_t PifxEditorWindowX = -1;
std::array<std::int32_t, kPlugInLayoutCount> PlugInLayouts{};

namespace {

const PlainSettingKey kPlainKeys[] = {
    {"PifxEditorWindowY", 'I', &PifxEditorWindowY, -1, 32000, -1},
    {"PifxEditorWindowX", 'I', &PifxEditorWindowX, -1, 32000, -1},
};

// The table keeps pointers to its keys, so they are constants.
const char* const kLayoutKeys[kPlugInLayoutCount] = {
    "PifxEditorLayout", "PifxEditorDisplayLayout", "SynthRackContourLayout", "SynthSlotLayout",
    "SynthSlotDisplayLayout"};

}  // namespace

void RegisterPlugInSettings(SettingsTable& table) { RegisterPlainKeys(table, kPlainKeys); }

// Names and layout ids are matched by position, so kLayoutKeys must keep the order of the
// PlugInLayout enum.
void RegisterPlugInInterfaceSettings(SettingsTable& table) {
  RegisterLayoutKeys(table, kLayoutKeys, PlugInLayouts);
}

void ResetPlugInSettings() {
  ResetPlainKeys(kPlainKeys);
  PlugInLayouts = {};
}

}  // namespace velto
