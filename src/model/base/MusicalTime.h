#pragma once
#include <cstdint>

namespace velto {

// Musical time is counted in signed 32-bit ticks, 960 to the quarter note.
using Ticks = std::int32_t;

inline constexpr Ticks kTicksPerBeat = 960;
// A length or end that never ends: sequences that do not loop, endless parts.
inline constexpr Ticks kEndless = 0x7FFFFFF;

// `value` modulo `length`, always in [0, length); a length of 0 or below (which
// the data should never hold) gives 0 instead of dividing by zero.
constexpr Ticks WrapTicks(std::int64_t value, std::int64_t length) {
  if (length <= 0) return 0;
  const std::int64_t rest = value % length;
  return static_cast<Ticks>(rest < 0 ? rest + length : rest);
}

// The start of the beat `ticks` lies in; for a tick in the first beat of the
// range (a damaged file's value), whose start does not fit, the next beat's.
constexpr Ticks BeatStartOf(Ticks ticks) {
  const std::int64_t start = std::int64_t{ticks} - WrapTicks(ticks, kTicksPerBeat);
  return static_cast<Ticks>(start >= INT32_MIN ? start : start + kTicksPerBeat);
}

}  // namespace velto
