#pragma once
// The menu behind the panel's "VST FX Options" button: programs, preset
// files and the MIDI assignment of the parameter last touched.
#include <cstdint>

namespace velto {

class FxOptionsPanel;
struct AudioPlugIn;

// The parameter the menu offers: the last touched one, or 0 when that is
// not one of the plug-in's first 64 parameters.
std::int32_t MenuParameter(std::int32_t lastTouched, std::int32_t parameterCount);

void RunVstOptionsMenu(FxOptionsPanel& panel, AudioPlugIn& instance);

}  // namespace velto
