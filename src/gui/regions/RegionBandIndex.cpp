/*
 * Walks a region's node list once, checking the band chain's links against it in step.
 */
#include "gui/regions/RegionBandIndex.h"

namespace velto {

bool BandChainIsSound(const Region& region) {
  const std::int32_t first = region.FirstNode();
  if (first == kNoNode || first < 0) return true;
  std::int32_t expected = BandLink(first);
  std::int16_t top = RegionNodeAt(first).y1;
  for (std::int32_t i = RegionNodeAt(first).next; i != kNoNode; i = RegionNodeAt(i).next) {
    const bool bandStart = RegionNodeAt(i).y1 != top;
    top = RegionNodeAt(i).y1;
    if (i != expected) continue;
    if (!bandStart) return false;
    expected = BandLink(i);
  }
  // A link that points backwards or into another list is never met, so expected stays set.
  return expected == kNoNode;
}

}  // namespace velto
