#include "plugins/PlugInWindowSettings.h"

#include "kernel/settings/SettingKeys.h"

namespace velto {

std::array<std::int32_t, kPlugInLayoutCount> PlugInLayouts{};

namespace {

// The table keeps pointers to its keys, so they are constants.
const char* const kLayoutKeys[kPlugInLayoutCount] = {
    "PifxEditorLayout", "PifxEditorDisplayLayout", "SynthRackContourLayout", "SynthSlotLayout",
    "SynthSlotDisplayLayout"};

}  // namespace

void RegisterPlugInInterfaceSettings(SettingsTable& table) {
  RegisterLayoutKeys(table, kLayoutKeys, PlugInLayouts);
}

void ResetPlugInInterfaceSettings() {
  PlugInLayouts = {};
}

}  // namespace velto
