/*
 * Converts between lane values and pixel rows, sizes automatic beams from the density of the grid,
 * and interpolates pencil lines. Both row conversions share ValueRows, so they agree on the
 * margin, and all divisions are in whole numbers, so a value may come back one lower.
 */
#include "editors/grafix/lanes/LaneGeometry.h"

#include <algorithm>

#include "model/objects/Event.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

std::int32_t ValueRows(std::int32_t h) { return std::max(h - 5, 0); }

}  // namespace

std::int32_t LaneValueToY(std::int32_t laneTop, std::int32_t h, std::int32_t value) {
  if (value < 0) return laneTop;
  // With h = 37 there are 32 value rows: value 64 lies 64 * 32 / 127 = 16 rows above the bottom
  // line.
  return laneTop + h - 1 - std::min(value, 127) * ValueRows(h) / 127;
}

std::int32_t YToLaneValue(std::int32_t lanesTop, std::int32_t h, std::int32_t y) {
  const std::int32_t rows = ValueRows(h);
  if (rows == 0) return 0;  // a lane this low shows nothing but its bottom line
  // The second modulo keeps rows above lanesTop positive: -1 with h = 37 gives 36.
  const std::int32_t inLane = ((y - lanesTop) % h + h) % h;
  const std::int32_t r = std::clamp(rows - inLane + kLaneMargin, 0, rows);
  return r * 127 / rows;
}

std::int32_t AutoBeamWidth(const Sequence* grid, Ticks windowLength, std::int32_t lanesWidth,
                           std::int32_t letterWidth) {
  if (grid == nullptr || grid->events == nullptr || grid->length <= 0 || grid->length >= kEndless) return letterWidth;
  std::int64_t count = 0, below = 0;
  const Ticks rest = windowLength % grid->length;
  for (const Event* e = grid->events; e != nullptr; e = e->Next()) {
    ++count;
    if (e->position < rest) ++below;
  }
  // Whole repeats of the grid plus the events before the rest: 4 events in 960 ticks, 2 of them
  // before 480, make 4 * 2 + 2 = 10 points in 2400 ticks.
  const std::int64_t points = count * (windowLength / grid->length) + below;
  if (points <= 0) return letterWidth;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(lanesWidth / points / 2, kMinimumAutoBeam, kMaximumAutoBeam));
}

std::int32_t LineValue(Ticks t, Ticks t0, Ticks t1, std::int32_t a, std::int32_t b) {
  if (t1 == t0) return a;
  return static_cast<std::int32_t>(a + (std::int64_t{t} - t0) * (b - a) / (std::int64_t{t1} - t0));
}

std::vector<CurvePoint> CurveLinePoints(Ticks t0, Ticks t1, std::int32_t a, std::int32_t b) {
  std::vector<CurvePoint> points;
  const std::int32_t step = b >= a ? 1 : -1;
  for (std::int32_t w = a;; w += step) {
    const Ticks t =
        a == b ? t0 : static_cast<Ticks>(t0 + (std::int64_t{w} - a) * (std::int64_t{t1} - t0) / (std::int64_t{b} - a));
    // From (0, 0) to (2, 4) the values 0 and 1 share tick 0, so only 1 stays there.
    if (!points.empty() && points.back().time == t) {
      points.back().value = w;
    } else {
      points.push_back({t, w});
    }
    if (w == b) break;
  }
  return points;
}

}  // namespace velto
