#pragma once
// Silencing everything that sounds, and the two single-controller senders.
#include <cstdint>

#include "model/objects/PlayerId.h"

namespace velto {

// All notes off and controllers reset on every MIDI output port and channel
// and on the 16 channels of every used Synth Rack slot, the sampler and the
// insert effects reset, and the current composition's initial events sent
// again. The hard panic (non-zero) first restarts the real-time engine.
void Panic(std::int32_t hard);

// Control change 123 (all notes off) or 121 (reset all controllers), value
// 0, to one MIDI player on its own port and channel.
void SendAllNotesOff(PlayerId player);
void SendResetAllControllers(PlayerId player);

// Both controllers to the 16 channels of every Synth Rack slot that holds
// an instrument in the current project.
void ResetSynthRack();

}  // namespace velto
