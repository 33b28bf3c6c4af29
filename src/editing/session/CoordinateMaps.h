#pragma once
// The maps between ticks and pixels and between lanes and pixels of the
// hosted structure editor, read from the edit session's time window, lanes
// area and lane view. Ticks are absolute song time; the part maps measure
// from the edited part's start.
#include <cstdint>

#include "model/base/MusicalTime.h"

namespace velto {

// The lanes' left edge before the window, their last column from its end on.
std::int32_t TimeToX(Ticks time);
// windowStart left of the lanes, windowEnd from their right edge on.
Ticks XToTime(std::int32_t x);
std::int32_t PartTimeToX(Ticks time);
// Never below 0.
Ticks XToPartTime(std::int32_t x);
// Truncates toward zero, so the row above the lanes still gives the first lane.
std::int32_t YToLane(std::int32_t y);
std::int32_t LaneToY(std::int32_t lane);

}  // namespace velto
