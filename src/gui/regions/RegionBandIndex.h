#pragma once
#include <cstdint>

#include "gui/regions/RegionPool.h"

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
// first link when it takes its first node. A result's links are laid when
// it is linked into nodes, and the union into its target lays them over the
// bands it walks and mends the chain where it frees nodes inside a list.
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

// Adds links to a chain while its list is walked or built top to bottom:
// every kBandsPerLink bands a band start is put on the chain after the last
// one. Each step leaves the chain sound, so a walk or a build that stops
// half-way leaves nothing to mend.
class BandChainLayer {
 public:
  BandChainLayer() = default;
  // start: a band start on the chain, where laying begins.
  BandChainLayer(std::int32_t* links, std::int32_t start) : links_(links), tail_(start) {}

  // A band begins at node, below every band met so far. Returns true when
  // node was put on the chain.
  bool BandStarts(std::int32_t node) {
    if (++bands_ < kBandsPerLink) return false;
    links_[node] = links_[tail_];
    links_[tail_] = node;
    tail_ = node;
    bands_ = 0;
    return true;
  }

  // The last band start put on the chain, and the bands begun below it.
  std::int32_t Tail() const { return tail_; }
  std::int32_t BandsBelowTail() const { return bands_; }

 private:
  std::int32_t* links_ = nullptr;
  std::int32_t tail_ = kNoNode;
  std::int32_t bands_ = 0;
};

// True when the chain of the region visits only band starts of its own list,
// top to bottom, and ends with the list. For tests.
bool BandChainIsSound(const Region& region);

}  // namespace velto
