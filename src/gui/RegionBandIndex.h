#pragma once
#include <cstdint>

#include "gui/RegionPool.h"

// A sparse chain of band starts beside every region's node list, so that a
// union finds where a rectangle's rows begin by hopping over whole groups of
// bands instead of walking every node above them.
//
// The chain of a list begins at its first node; the link of a node on the
// chain names a later band's first node of the same list, about
// kBandsPerLink bands further down (kNoNode: no further one). The links live
// in an array parallel to the node pool, so keeping them takes no memory of
// the regions and none during an operation. Only the first node's link and
// the links of nodes on the chain are ever read; every list gets a fresh
// first link when it takes its first node, and only the in-place union (which
// frees nodes in the middle of a list) lays links further on.
namespace velto {

inline constexpr std::int32_t kBandsPerLink = 16;

// The link of a node on a chain; the node outside the pool has none.
inline std::int32_t BandLink(std::int32_t node) {
  return node >= 0 ? RegionPool().bandLinks[node] : kNoNode;
}

// Starts the chain of a list at its new first node.
inline void StartBandChain(std::int32_t first) {
  if (first >= 0) RegionPool().bandLinks[first] = kNoNode;
}

// Lays the chain anew from the band start `from` down to the band start
// `until` of the same list (kNoNode: the end of the list), where the chain
// goes on unchanged. A last stretch too short to be worth a hop is joined to
// the one after it.
void RelayBandChain(std::int32_t from, std::int32_t until);

// True when the chain of the region visits only band starts of its own list,
// top to bottom, and ends with the list. For tests.
bool BandChainIsSound(const Region& region);

}  // namespace velto
