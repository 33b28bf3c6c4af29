#pragma once
// The skin's layout ids and colours of the plug-in editor and the Synth Rack,
// registered with the interface settings under their own names.
#include <array>
#include <cstdint>

namespace velto {

class SettingsTable;

enum PlugInLayout : int {
  kPifxEditorLayout, kPifxEditorDisplayLayout, kSynthRackContourLayout, kSynthSlotLayout,
  kSynthSlotDisplayLayout, kPlugInLayoutCount
};
extern std::array<std::int32_t, kPlugInLayoutCount> PlugInLayouts;

void RegisterPlugInInterfaceSettings(SettingsTable& table);
// Back to the built-in layouts and the default colours (tests).
void ResetPlugInInterfaceSettings();

}  // namespace velto
