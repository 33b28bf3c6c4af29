#include "editing/session/CoordinateMaps.h"

#include <algorithm>
#include <cmath>

#include "editing/session/EditSession.h"
#include "model/objects/Part.h"

namespace velto {
namespace {

// Adds one half and truncates, in double precision.
std::int64_t Rounded(double value) { return static_cast<std::int64_t>(std::trunc(value + 0.5)); }

std::int32_t Clamped32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

Ticks EditedPartStart() {
  const Part* part = TheEditModule().editedPart;
  return part != nullptr ? PartStart(part) : 0;
}

}  // namespace

std::int32_t TimeToX(Ticks time) {
  const EditSession& s = TheEditSession();
  const std::int32_t left = s.lanes.left;
  if (time < s.windowStart || s.lanes.width <= 0) return left;
  if (time >= s.windowEnd) return left + s.lanes.width - 1;
  const double span = static_cast<double>(s.windowEnd) - s.windowStart;
  // Rounding may reach one column past the lanes just before the window's
  // end; the last column is as far as any tick in the window goes.
  const std::int64_t offset = Rounded((static_cast<double>(time) - s.windowStart) * s.lanes.width / span);
  return Clamped32(left + std::min<std::int64_t>(offset, s.lanes.width - 1));
}

Ticks XToTime(std::int32_t x) {
  const EditSession& s = TheEditSession();
  const std::int32_t left = s.lanes.left;
  if (x < left) return s.windowStart;
  if (x >= left + s.lanes.width) return s.windowEnd;
  const double span = static_cast<double>(s.windowEnd) - s.windowStart;
  return Clamped32(s.windowStart + Rounded(static_cast<double>(x - left) * span / s.lanes.width));
}

std::int32_t PartTimeToX(Ticks time) {
  return TimeToX(Clamped32(std::int64_t{time} + EditedPartStart()));
}

Ticks XToPartTime(std::int32_t x) {
  return Clamped32(std::max<std::int64_t>(std::int64_t{XToTime(x)} - EditedPartStart(), 0));
}

// A lane view without a height yet maps every row to the first lane instead
// of dividing by zero.
std::int32_t YToLane(std::int32_t y) {
  const EditSession& s = TheEditSession();
  const std::int32_t first = s.firstLane != nullptr ? *s.firstLane : 0;
  if (s.laneHeight <= 0) return first;
  return (y - s.lanes.top) / s.laneHeight + first;
}

std::int32_t LaneToY(std::int32_t lane) {
  const EditSession& s = TheEditSession();
  const std::int32_t first = s.firstLane != nullptr ? *s.firstLane : 0;
  return Clamped32(s.lanes.top + std::int64_t{lane - first} * s.laneHeight);
}

}  // namespace velto
