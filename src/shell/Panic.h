#pragma once
#include <cstdint>

namespace velto {

// All notes off and controllers reset on every MIDI output port and channel;
// the hard panic (1) first restarts the real-time engine.
void Panic(std::int32_t hard);

}  // namespace velto
