#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "gui/regions/Rect.h"

namespace velto {

// One rectangle of a region: rows y1 .. y2 - 1, columns x1 .. x2 - 1, and the
// index of the next node of the same list (kNoNode at the end). Twelve bytes,
// so a pool of RegionSpace nodes takes RegionSpace x 12 bytes.
struct RegionNode {
  std::int16_t y1, x1, y2, x2;
  std::int32_t next;
};
static_assert(sizeof(RegionNode) == 12);

inline constexpr std::int32_t kNoNode = -1;
// Region coordinates are kept inside this range (the unbounded region's).
inline constexpr std::int32_t kRegionLimit = 16000;

// A set of pixels in the y-x banded form: rectangles sorted into horizontal
// bands (same top and bottom inside a band, sorted by x, neither overlapping
// nor touching), bands sorted by y, adjacent bands with identical spans
// merged. Nodes come from the one program-wide pool; no operation allocates.
// Every operation returning bool returns false only when the pool ran out
// (or for an inverted rectangle).
class Region {
 public:
  Region();
  ~Region();
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;
  Region(Region&& other) noexcept;
  Region& operator=(Region&& other) noexcept;

  std::int32_t Count() const;
  Rect Bounds() const;
  bool IsEmpty() const { return Count() == 0; }
  std::int32_t FirstNode() const;

  void InitRegion();
  void DestroyRegion();
  void ClearRegion();
  bool SetRegionRect(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width);
  bool SetRegionToRect(const Rect& rect);
  bool CopyRegion(Region& destination, std::int32_t dy, std::int32_t dx) const;
  void SwapRegions(Region& other);
  void OffsetRegion(std::int32_t dy, std::int32_t dx);
  bool PointInRegion(std::int32_t y, std::int32_t x) const;
  bool UnionRegion(const Region& other);
  bool SubtractRegion(const Region& other);
  bool IntersectRegion(const Region& other);
  bool UnionRectRegion(const Rect& rect);
  bool SubtractRectRegion(const Rect& rect);
  void RecalcRegionBounds();
  bool AppendRegionRect(std::int32_t y1, std::int32_t x1, std::int32_t y2, std::int32_t x2);

  // Calls visit(node) for every rectangle in stored order.
  template <class Visit>
  void ForEachNode(Visit&& visit) const;

 private:
  friend struct RegionBuilder;
  // A region whose nodes came from a pool that has since been freed or
  // rebuilt reads as empty and forgets them instead of touching the new pool.
  bool Stale() const;
  void ForgetStaleNodes();

  std::int32_t count_ = 0;
  Rect bounds_{};
  std::int32_t first_ = kNoNode;
  std::int32_t last_ = kNoNode;
  std::uint32_t generation_ = 0;
  // The nodes are first_ .. last_, each linked to the next index.
  bool run_ = false;
  // When not kNoNode: the nodes are exactly those from packedEnd_ - count_
  // up to packedEnd_, linked in any order. A region growing at its top
  // stays so while it takes its new nodes from the free run, and is put
  // back into one run where it lies once it has scattered_ unions of such.
  std::int32_t packedEnd_ = kNoNode;
  std::int32_t scattered_ = 0;
};

namespace region_detail {
// Where the pool's nodes are, how many, and the one node outside it; kept
// by Region.cpp, read inline because every region walk goes through them.
inline constexpr std::int32_t kStaticNodeIndex = -2;
extern RegionNode* poolNodes;
extern std::int32_t poolCapacity;
extern RegionNode staticNode;
}  // namespace region_detail

// The node behind an index of a live list.
inline const RegionNode& RegionNodeAt(std::int32_t index) {
  return index == region_detail::kStaticNodeIndex ? region_detail::staticNode
                                                  : region_detail::poolNodes[index];
}

template <class Visit>
void Region::ForEachNode(Visit&& visit) const {
  for (std::int32_t i = FirstNode(); i != kNoNode;) {
    const RegionNode& node = RegionNodeAt(i);
    visit(node);
    i = node.next;
  }
}

bool UnionRegions(const Region& a, const Region& b, Region& result);
bool SubtractRegions(const Region& minuend, const Region& subtrahend, Region& result);
bool IntersectRegions(const Region& a, const Region& b, Region& result);

// Builds the pool of regionSpace nodes (0 to 32000) at the start of arena and
// returns the bytes it took. A pool that does not fit is cut to the arena and
// reports KRNL 2312. The arena must stay valid until FreeRegionPool.
std::size_t InitRegionPool(std::int32_t regionSpace, std::span<std::byte> arena);
// The same with memory of the pool's own.
void InitRegionPool(std::int32_t regionSpace);
void FreeRegionPool();
// Free nodes: those on the free list and those of the free run (for tests
// and diagnostics).
std::int32_t FreeRegionNodeCount();

// The program-wide regions of the drawing code.
const Region& UnboundedRegion();
Region& ShadowRegion();

}  // namespace velto
