/*
 * Empties the rings of records due by the given frame and finds the nearest later one, where the
 * caller's next slice ends.
 */
#include "realtime/player/RingSlices.h"

#include <algorithm>
#include <limits>

#include "realtime/player/EventDispatch.h"

namespace velto {

std::int32_t DispatchDueRingEvents(std::span<FixedRing<RingEvent>* const> rings, std::int32_t offset) {
  std::int32_t next = std::numeric_limits<std::int32_t>::max();
  for (FixedRing<RingEvent>* ring : rings) {
    // Only the front is tested, so a ring's records must be in rising time order.
    while (!ring->IsEmpty() && ring->Front().time <= offset) {
      const RingEvent entry = ring->Front();
      ring->Pop();
      SendRingEvent(entry, EventSource::Audio);
    }
    if (!ring->IsEmpty()) next = std::min(next, ring->Front().time);
  }
  return next;
}

}  // namespace velto
