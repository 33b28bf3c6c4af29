/*
 * Rebuilds and checks the skip links laid over a region's node list. Both functions walk the next
 * links and take a change in y1 as the start of a band; the skip links themselves sit in the
 * pool's bandLinks.
 */
#include "gui/RegionBandIndex.h"

namespace velto {

void RelayBandChain(std::int32_t from, std::int32_t until) {
  if (from < 0) return;
  std::int32_t* const links = RegionPool().bandLinks;
  std::int32_t checkpoint = from;
  std::int32_t bands = 0;
  std::int16_t top = RegionNodeAt(from).y1;
  for (std::int32_t i = RegionNodeAt(from).next; i != kNoNode; i = RegionNodeAt(i).next) {
    const std::int16_t y1 = RegionNodeAt(i).y1;
    if (y1 == top) continue;
    top = y1;
    ++bands;
    if (i == until) {
      // Hopping a couple of bands gains nothing: the stretch is laid on to
      // the next link instead.
      if (bands >= kBandsPerLink / 2) break;
      // links[i] still holds the old link here, because the walk rewrites a checkpoint's link only
      // after moving past it.
      until = links[i];
    }
    if (bands == kBandsPerLink) {
      links[checkpoint] = i;
      checkpoint = i;
      bands = 0;
    }
  }
  links[checkpoint] = until;
}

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
  // A link that leads backward or into another list is never met, so expected stays set.
  return expected == kNoNode;
}

}  // namespace velto
