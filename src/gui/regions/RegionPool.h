#pragma once
#include <cstdint>
#include <memory>

#include "gui/regions/Region.h"

// The node pool shared by every region, and the access the region algebra
// needs to a region's list. Only the region code includes this.
namespace velto {

// The one node that is not in the pool: the unbounded region's rectangle.
inline constexpr std::int32_t kStaticNode = region_detail::kStaticNodeIndex;

struct RegionPoolState {
  RegionNode* nodes = nullptr;
  std::int32_t capacity = 0;
  std::int32_t freeHead = kNoNode;
  // Nodes from here to the end of the pool are free and on no list: whole
  // results are cut from there as one run of nodes, so they are linked
  // without walking the free list and read front to back. A run freed while
  // it ends where this begins gives its nodes back here.
  std::int32_t freeRunStart = 0;
  // Raised whenever the pool is built or freed; regions remember the value
  // they took their nodes under.
  std::uint32_t generation = 1;
  std::unique_ptr<RegionNode[]> owned;
  // One band chain link per node (RegionBandIndex.h), made with the pool.
  std::int32_t* bandLinks = nullptr;
  std::unique_ptr<std::int32_t[]> ownedBandLinks;
  // Links from here on have never been set: a new pool leaves its nodes
  // and links untouched, so that it costs only the memory regions use.
  std::int32_t linksSetEnd = 0;
};

RegionPoolState& RegionPool();
inline std::int32_t FreeRunLength() {
  const RegionPoolState& pool = RegionPool();
  return pool.capacity - pool.freeRunStart;
}
// Gives the band links of the nodes below end a value before the free run
// hands those nodes out; moving a list reads the links of all its nodes.
inline void SetBandLinksBelow(std::int32_t end) {
  RegionPoolState& pool = RegionPool();
  for (; pool.linksSetEnd < end; ++pool.linksSetEnd) pool.bandLinks[pool.linksSetEnd] = kNoNode;
}
inline RegionNode& MutableRegionNode(std::int32_t index) {
  return const_cast<RegionNode&>(RegionNodeAt(index));
}

// The node after current, whose link is link. Lists are mostly laid out in
// rising node order (LinkRects), and so is the head of the free list. Going
// on at the node after this one while its link is still on its way, and
// only turning back when the link says otherwise, lets the processor load
// the nodes of such a run side by side instead of one after the other. The
// empty asm keeps the compiler from seeing that both ways give the link.
inline std::int32_t FollowLink(std::int32_t current, std::int32_t link) {
  std::int32_t guess = current + 1;
  if (link == guess) {
    asm("" : "+r"(guess));
    return guess;
  }
  return link;
}

// The list fields of a region, for the algebra that splices lists.
struct RegionBuilder {
  static std::int32_t& Count(Region& region) { return region.count_; }
  static std::int32_t& First(Region& region) { return region.first_; }
  static std::int32_t& Last(Region& region) { return region.last_; }
  static std::int32_t LastOf(const Region& region) { return region.last_; }
  static void SetBounds(Region& region, const Rect& bounds) { region.bounds_ = bounds; }
  // Whether the list is one run of nodes linked in index order; whoever
  // changes a list's links says so.
  static void SetRun(Region& region, bool run) {
    region.run_ = run;
    region.packedEnd_ = kNoNode;
  }
  static bool IsRun(const Region& region) { return region.run_ && region.FirstNode() >= 0; }
  // The list is one run that ends where the pool's free run begins, so
  // clearing it lengthens the free run.
  static bool RunBelowFreeRun(const Region& region) {
    return region.run_ && region.FirstNode() >= 0 && region.last_ + 1 == RegionPool().freeRunStart;
  }
  // The list's nodes are exactly those from its lowest node up to where
  // the pool's free run begins, whether or not they are linked in order.
  static bool PackedBelowFreeRun(const Region& region) {
    if (region.FirstNode() < 0) return false;
    return RunBelowFreeRun(region) ||
           (region.packedEnd_ != kNoNode && region.packedEnd_ == RegionPool().freeRunStart);
  }
  // Packed (its nodes exactly below packedEnd_) but not linked as one run.
  static bool PackedNotRun(const Region& region) {
    return region.packedEnd_ != kNoNode && !region.run_ && region.FirstNode() >= 0;
  }
  // The lowest node of a list that is one run or packed.
  static std::int32_t LowestNode(const Region& region) {
    return region.run_ ? region.first_ : region.packedEnd_ - region.count_;
  }
  // Says the list's nodes are exactly the count_ nodes below end (kNoNode:
  // not known); unions that leave them so are counted.
  static void SetPacked(Region& region, std::int32_t end) { region.packedEnd_ = end; }
  static std::int32_t& ScatteredUnions(Region& region) { return region.scattered_; }
  // Ties a list built outside AppendRegionRect to the pool it came from.
  static void MarkCurrent(Region& region) { region.generation_ = RegionPool().generation; }
};

// The union of target and one rectangle, and target less one rectangle,
// given as a node outside the pool (not empty, inside the region range), so
// that adding or taking away a rectangle takes no node of its own.
bool UnionNodeIntoRegion(Region& target, const RegionNode& node);
bool SubtractNodeFromRegion(Region& target, const RegionNode& node);

}  // namespace velto
