#pragma once
// Pieces of the transport shared by its source files (not for other callers).
#include <cstdint>

#include "model/MusicalTime.h"

namespace velto {
struct Composition;
}

namespace velto::transport_detail {

// Snaps a position as recording does: to whole bars when the arrangement
// editor snaps to bars, else to its grid or the project's grid (SnapMode).
Ticks SnapToStructure(Ticks position, int mode);

// Composition switches are recorded by the composition's place among the
// project's compositions (NthComposition).
std::uint32_t CompositionNumber(const Composition* composition);

// The remainder of `value` divided by a positive `modulus`, never negative.
inline std::int64_t FloorMod(std::int64_t value, std::int64_t modulus) {
  const std::int64_t r = value % modulus;
  return r < 0 ? r + modulus : r;
}

}  // namespace velto::transport_detail
