#pragma once
// What the control panel reads of the engine and the object memory, and the
// periodic services its redraw runs on the GUI thread.
#include <cstdint>

#include "shell/panel/PanelReadouts.h"

namespace velto {

// The time code as the listener hears it: the player's counters, moved
// back by the audio output's latency while playing with audio.
TimeCode PanelTimeCode();
// The render load in percent.
double PanelRenderLoad();
// The share of the object memory in live blocks and alignment waste.
double ObjectMemoryInUse();
// The status bytes received and sent last, each cleared once read.
std::uint8_t TakeMidiInputStatus();
std::uint8_t TakeMidiOutputStatus();
// The engine's error reports and the audio device's alerts.
void RunPanelServices();
// Compacts the object memory (the RAM element's question).
void ReorganiseObjectMemory();

}  // namespace velto
