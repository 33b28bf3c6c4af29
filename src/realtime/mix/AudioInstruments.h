#pragma once
// The Synth Rack instruments' part of a rendered block (render thread).
#include <cstdint>

namespace velto {

// Gathers the instrument events of both clocks, applies parameter events at
// once, hands each instrument its events, renders it and adds its routed
// outputs into the channel strips.
void RenderInstruments(std::int32_t frames);

}  // namespace velto
