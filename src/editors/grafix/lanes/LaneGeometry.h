#pragma once
// The value geometry of a Grafix Editor lane h pixels high: the top 4 rows
// are a margin, the last row is the lane's bottom line, values 0..127 use
// the h - 5 rows between. Also the auto beam width, and the values a
// pencil line gives between two points.
#include <cstdint>
#include <vector>

#include "model/base/MusicalTime.h"

namespace velto {

struct Sequence;

inline constexpr std::int32_t kLaneMargin = 4;
inline constexpr std::int32_t kMinimumAutoBeam = 4;
inline constexpr std::int32_t kMaximumAutoBeam = 16;

// Value 0 on the bottom line, 127 four rows below the lane's top, a
// negative value on the top row. A lane of 5 rows or fewer has no room for
// values: everything lies on its bottom line.
std::int32_t LaneValueToY(std::int32_t laneTop, std::int32_t h, std::int32_t value);
// The value under row y of a lane of the lanes area starting at lanesTop;
// 0 in a lane with no room for values.
std::int32_t YToLaneValue(std::int32_t lanesTop, std::int32_t h, std::int32_t y);

// Half the pixels per grid point in the window, 4..16; the letter width
// without a grid (or an empty one).
std::int32_t AutoBeamWidth(const Sequence* grid, Ticks windowLength, std::int32_t lanesWidth,
                           std::int32_t letterWidth);

// The value at t on the line from (t0, a) to (t1, b), truncated toward zero.
std::int32_t LineValue(Ticks t, Ticks t0, Ticks t1, std::int32_t a, std::int32_t b);

// The events a curve line writes: one for every value step from a to b,
// one per tick (the last value at a tick wins); a single event at t0 when
// the values are equal or the ticks are.
struct CurvePoint {
  Ticks time;
  std::int32_t value;
  bool operator==(const CurvePoint&) const = default;
};
std::vector<CurvePoint> CurveLinePoints(Ticks t0, Ticks t1, std::int32_t a, std::int32_t b);

}  // namespace velto
