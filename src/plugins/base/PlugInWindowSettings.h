#pragma once
// The settings of the plug-in editor and the Synth Rack: where the editor
// window was last (program settings) and the skin's layout ids of both, each
// registered under its own name.
#include <array>
#include <cstdint>

namespace velto {

class SettingsTable;

// The plug-in editor window's last place; one outside the screen gives the default.
extern std::int32_t PifxEditorWindowY;
extern std::int32_t PifxEditorWindowX;

enum PlugInLayout : int {
  kPifxEditorLayout, kPifxEditorDisplayLayout, kSynthRackContourLayout, kSynthSlotLayout,
  kSynthSlotDisplayLayout, kPlugInLayoutCount
};
extern std::array<std::int32_t, kPlugInLayoutCount> PlugInLayouts;

void RegisterPlugInSettings(SettingsTable& table);
void RegisterPlugInInterfaceSettings(SettingsTable& table);
// Every setting of these windows back to its default (tests).
void ResetPlugInSettings();

}  // namespace velto
