#pragma once
// The render cuts a block into slices at the frame offsets of the records
// in its rings, so that an event acts at its frame.
#include <cstdint>
#include <span>

#include "realtime/player/OutputRings.h"

namespace velto {

// Dispatches, with source ADIO and ring by ring, every record due at
// `offset`; returns the frame of the next record left in any ring
// (INT32_MAX when none).
std::int32_t DispatchDueRingEvents(std::span<FixedRing<RingEvent>* const> rings, std::int32_t offset);

}  // namespace velto
