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
  // Raised whenever the pool is built or freed; regions remember the value
  // they took their nodes under.
  std::uint32_t generation = 1;
  std::unique_ptr<RegionNode[]> owned;
  // One band chain link per node (RegionBandIndex.h), made with the pool.
  std::int32_t* bandLinks = nullptr;
  std::unique_ptr<std::int32_t[]> ownedBandLinks;
};

RegionPoolState& RegionPool();
inline RegionNode& MutableRegionNode(std::int32_t index) {
  return const_cast<RegionNode&>(RegionNodeAt(index));
}

// The list fields of a region, for the algebra that splices lists.
struct RegionBuilder {
  static std::int32_t& Count(Region& region) { return region.count_; }
  static std::int32_t& First(Region& region) { return region.first_; }
  static std::int32_t& Last(Region& region) { return region.last_; }
  static std::int32_t LastOf(const Region& region) { return region.last_; }
  static void SetBounds(Region& region, const Rect& bounds) { region.bounds_ = bounds; }
  // Ties a list built outside AppendRegionRect to the pool it came from.
  static void MarkCurrent(Region& region) { region.generation_ = RegionPool().generation; }
};

}  // namespace velto
