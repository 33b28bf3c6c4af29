/*
 * Fills and reads a lane's pixel columns: a range is entered whole or not at all, and where events
 * overlap a column keeps the last mode and the highest ranked value.
 */
#include "editors/grafix/lanes/LaneColumns.h"

#include <algorithm>

namespace velto {

void LaneColumns::Enter(std::int32_t left, std::int32_t right, std::int8_t mode, std::int32_t value, bool selected) {
  if (left < 0 || right <= left || right > kLaneColumnCount) return;
  // Clamping before ranking keeps the largest result, 127 + 128 = 255, inside the byte.
  const auto ranked = static_cast<std::uint8_t>(std::clamp(value, 0, 127) + (selected ? kSelectedRank : 0));
  for (std::int32_t x = left; x < right; ++x) {
    LaneColumn& c = columns_[static_cast<std::size_t>(x)];
    c.mode = mode;
    c.value = std::max(c.value, ranked);
  }
}

LaneColumn LaneColumns::At(std::int32_t x) const {
  return x >= 0 && x < kLaneColumnCount ? columns_[static_cast<std::size_t>(x)] : LaneColumn{};
}

}  // namespace velto
