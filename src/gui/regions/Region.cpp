/*
 * Keeps regions as linked lists of rectangle nodes taken from one shared pool, and builds, copies,
 * moves, tests and frees them. A new node comes from the free list or, when that is empty, from
 * the untouched run at the pool's end; ClearRegion gives a region's whole list back at once.
 * Replacing the pool raises its generation number, by which a region notices that its nodes are
 * gone and counts as empty. A single static node outside the pool serves the unbounded region.
 */
#include "gui/regions/Region.h"

#include <algorithm>
#include <utility>

#include "gui/KernelSeam.h"
#include "gui/regions/RegionBandIndex.h"
#include "gui/regions/RegionPool.h"

namespace velto {
namespace {

constexpr std::int32_t kMaxRegionSpace = 32000;
constexpr std::int32_t kErrorInvertedRect = 2929;
constexpr std::int32_t kErrorPoolCut = 2312;

RegionNode& StaticNode() { return region_detail::staticNode; }

std::int16_t ClampCoordinate(std::int64_t value) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, -kRegionLimit, kRegionLimit));
}

// The node of the rectangle y1, x1 .. y2, x2 kept inside the region range,
// with no rows when it is empty. False, reporting it, when it is inverted.
bool NodeOfRect(std::int32_t y1, std::int32_t x1, std::int32_t y2, std::int32_t x2,
                RegionNode& node) {
  // Equal edges are allowed and mean an empty rectangle; only an end before its start is an error.
  if (y2 < y1 || x2 < x1) {
    KernelSeam::ReportKernelError(0, kErrorInvertedRect);
    return false;
  }
  node = RegionNode{ClampCoordinate(y1), ClampCoordinate(x1), ClampCoordinate(y2),
                    ClampCoordinate(x2), kNoNode};
  // No width is turned into no rows, so callers need to compare only y1 and y2. It follows the
  // clamping because a rectangle wholly beyond the limit collapses there.
  if (node.x1 == node.x2) node.y2 = node.y1;
  return true;
}

Region& MutableUnboundedRegion() {
  static Region region;
  return region;
}

// Gives the unbounded region its one static node.
void BuildUnboundedRegion() {
  Region& region = MutableUnboundedRegion();
  region.InitRegion();
  StaticNode() = RegionNode{-kRegionLimit, -kRegionLimit, kRegionLimit, kRegionLimit, kNoNode};
  RegionBuilder::First(region) = kStaticNode;
  RegionBuilder::Last(region) = kStaticNode;
  RegionBuilder::Count(region) = 1;
  region.RecalcRegionBounds();
}

// A new pool is one free run; the free list fills as regions give nodes
// back. Its nodes are written when they are handed out and their band links
// just before (SetBandLinksBelow), so nothing is cleared here: a start-up
// touches only the memory its regions use.
void SetUpPool(RegionNode* nodes, std::int32_t capacity) {
  RegionPoolState& pool = RegionPool();
  pool.nodes = nodes;
  // These copies of the pool's address and capacity have to change together with the pool state,
  // here and in ForgetPool.
  region_detail::poolNodes = nodes;
  region_detail::poolCapacity = capacity;
  pool.capacity = capacity;
  pool.freeHead = kNoNode;
  pool.freeRunStart = 0;
  pool.ownedBandLinks =
      std::make_unique_for_overwrite<std::int32_t[]>(static_cast<std::size_t>(capacity));
  pool.bandLinks = pool.ownedBandLinks.get();
  pool.linksSetEnd = 0;
  BuildUnboundedRegion();
}

// One node for a list that grows by appending: the free list's head, else
// the free run's first; kNoNode when the pool is used up.
std::int32_t TakeOneNode() {
  RegionPoolState& pool = RegionPool();
  if (pool.freeHead != kNoNode) {
    const std::int32_t index = pool.freeHead;
    // Free nodes are chained through next, so the link has to be read before the caller overwrites
    // the node.
    pool.freeHead = pool.nodes[index].next;
    return index;
  }
  if (pool.freeRunStart == pool.capacity) return kNoNode;
  SetBandLinksBelow(pool.freeRunStart + 1);
  return pool.freeRunStart++;
}

void ForgetPool() {
  RegionPoolState& pool = RegionPool();
  // Makes every region that still holds pool nodes stale. Without it their indexes would be taken
  // for nodes of the next pool.
  ++pool.generation;
  pool.nodes = nullptr;
  region_detail::poolNodes = nullptr;
  region_detail::poolCapacity = 0;
  pool.capacity = 0;
  pool.freeHead = kNoNode;
  pool.freeRunStart = 0;
  pool.owned.reset();
  pool.bandLinks = nullptr;
  pool.ownedBandLinks.reset();
  pool.linksSetEnd = 0;
}

}  // namespace

namespace region_detail {
RegionNode* poolNodes = nullptr;
std::int32_t poolCapacity = 0;
RegionNode staticNode{-kRegionLimit, -kRegionLimit, kRegionLimit, kRegionLimit, kNoNode};
}  // namespace region_detail

RegionPoolState& RegionPool() {
  static RegionPoolState pool;
  return pool;
}


std::size_t InitRegionPool(std::int32_t regionSpace, std::span<std::byte> arena) {
  ForgetPool();
  regionSpace = std::clamp(regionSpace, 0, kMaxRegionSpace);
  // Nodes need 4-byte alignment; the bump pointer may sit anywhere.
  const auto address = reinterpret_cast<std::uintptr_t>(arena.data());
  // The bytes up to the next aligned address; the outer modulo turns a full step into none. With
  // an alignment of 4, a remainder of 3 needs 1 byte and a remainder of 0 gives 4 % 4 = 0.
  const std::size_t padding = (alignof(RegionNode) - address % alignof(RegionNode)) %
                              alignof(RegionNode);
  const std::size_t available = arena.size() > padding ? arena.size() - padding : 0;
  std::size_t bytes = static_cast<std::size_t>(regionSpace) * sizeof(RegionNode);
  // An arena that is too small gives a smaller pool and a report, not a failure; the division
  // below then rounds down to whole nodes.
  if (bytes > available) {
    bytes = available;
    KernelSeam::ReportKernelError(0, kErrorPoolCut);
  }
  auto* nodes = reinterpret_cast<RegionNode*>(arena.data() + std::min(padding, arena.size()));
  SetUpPool(nodes, static_cast<std::int32_t>(bytes / sizeof(RegionNode)));
  // The arena bytes used up, padding included, so that the caller can advance by this much.
  return std::min(padding, arena.size()) + bytes;
}

void InitRegionPool(std::int32_t regionSpace) {
  ForgetPool();
  regionSpace = std::clamp(regionSpace, 0, kMaxRegionSpace);
  auto owned = std::make_unique_for_overwrite<RegionNode[]>(static_cast<std::size_t>(regionSpace));
  RegionNode* nodes = owned.get();
  SetUpPool(nodes, regionSpace);
  // Moving the unique_ptr leaves the array where it is, so the address already given to SetUpPool
  // stays good.
  RegionPool().owned = std::move(owned);
}

// Only the two static regions are reset here. Other regions are not visited; they turn stale
// through the generation that ForgetPool raises.
void FreeRegionPool() {
  ShadowRegion().ClearRegion();
  MutableUnboundedRegion().InitRegion();
  ForgetPool();
}

std::int32_t FreeRegionNodeCount() {
  std::int32_t count = 0;
  // Walks the whole free list, so the cost grows with its length; the free run is added as a
  // number.
  for (std::int32_t i = RegionPool().freeHead; i != kNoNode; i = RegionPool().nodes[i].next) {
    ++count;
  }
  return count + FreeRunLength();
}

const Region& UnboundedRegion() {
  // Builds the region on first use, even before any pool is set up; SetUpPool builds it again for
  // each new pool.
  static const bool built = (BuildUnboundedRegion(), true);
  (void)built;
  return MutableUnboundedRegion();
}

Region& ShadowRegion() {
  static Region region;
  return region;
}

// --- Region -----------------------------------------------------------------

// Touching the pool first makes it outlive every static region, so a region
// destroyed at program exit never reaches a pool that is already gone.
Region::Region() { RegionPool(); }

Region::~Region() { ClearRegion(); }

// Starts out empty, so that the swap leaves the source an empty region that can be used again.
Region::Region(Region&& other) noexcept : Region() { SwapRegions(other); }

Region& Region::operator=(Region&& other) noexcept {
  if (this != &other) {
    // Cleared before the swap, so that the source receives an empty region and not the old nodes
    // of this one.
    ClearRegion();
    SwapRegions(other);
  }
  return *this;
}

bool Region::Stale() const {
  // A region without nodes or on the static node does not depend on the pool and can't go stale.
  return first_ != kNoNode && first_ != kStaticNode && generation_ != RegionPool().generation;
}

void Region::ForgetStaleNodes() {
  if (Stale()) InitRegion();
}

// These three readers answer for a stale region as for an empty one but leave its fields alone;
// ForgetStaleNodes does the reset.
std::int32_t Region::Count() const { return Stale() ? 0 : count_; }
Rect Region::Bounds() const { return Stale() ? Rect{} : bounds_; }
std::int32_t Region::FirstNode() const { return Stale() ? kNoNode : first_; }

void Region::InitRegion() {
  count_ = 0;
  bounds_ = Rect{};
  first_ = kNoNode;
  last_ = kNoNode;
  run_ = false;
  packedEnd_ = kNoNode;
  scattered_ = 0;
}

void Region::DestroyRegion() {
  // Nodes of a pool that is gone are forgotten, never handed to a new pool.
  ClearRegion();
}

void Region::ClearRegion() {
  ForgetStaleNodes();
  if (first_ != kNoNode && first_ != kStaticNode) {
    RegionPoolState& pool = RegionPool();
    // Nodes lying packed right below the free run go back by lowering its start: with nodes 5 to 7
    // and the run at 8, the run starts at 5 again.
    if (RegionBuilder::PackedBelowFreeRun(*this)) {
      pool.freeRunStart = RegionBuilder::LowestNode(*this);
    } else {
      // Otherwise the list is joined to the front of the free list as a whole; last_ saves walking
      // to its end.
      MutableRegionNode(last_).next = pool.freeHead;
      pool.freeHead = first_;
    }
  }
  InitRegion();
}

// Adds at the end of the list without sorting or touching bounds_, so callers append in band order
// and call RecalcRegionBounds afterwards. False means an inverted rectangle or a used-up pool; an
// empty rectangle adds nothing and succeeds.
bool Region::AppendRegionRect(std::int32_t y1, std::int32_t x1, std::int32_t y2,
                              std::int32_t x2) {
  RegionNode node{};
  if (!NodeOfRect(y1, x1, y2, x2, node)) return false;
  if (node.y1 == node.y2) return true;
  ForgetStaleNodes();
  const std::int32_t index = TakeOneNode();
  if (index == kNoNode) return false;
  RegionPoolState& pool = RegionPool();
  // Copying the whole node also sets next to kNoNode, which ends the list and drops a link left
  // from the free list.
  pool.nodes[index] = node;
  if (first_ == kNoNode) {
    first_ = index;
    run_ = true;
    StartBandChain(index);
    // Recorded with the first node only: stale nodes were forgotten above, so later nodes come
    // from the same pool.
    generation_ = pool.generation;
  } else {
    // Stays true only while each index follows the one before: 4, 5, 6 keeps it, while 4, 6 ends
    // it until the region is cleared.
    run_ = run_ && index == last_ + 1;
    packedEnd_ = kNoNode;
    MutableRegionNode(last_).next = index;
  }
  last_ = index;
  ++count_;
  return true;
}

bool Region::SetRegionRect(std::int32_t y, std::int32_t x, std::int32_t height,
                           std::int32_t width) {
  // The old content is gone even when the new rectangle is then refused.
  ClearRegion();
  // The ends are summed in 64 bits and clamped, so a large y plus height does not wrap round into
  // an inverted rectangle.
  if (!AppendRegionRect(y, x, ClampTo32(std::int64_t{y} + height),
                        ClampTo32(std::int64_t{x} + width))) {
    return false;
  }
  // An empty rectangle leaves an empty region with empty bounds.
  RecalcRegionBounds();
  return true;
}

bool Region::SetRegionToRect(const Rect& rect) {
  return SetRegionRect(rect.top, rect.left, rect.height, rect.width);
}

bool Region::CopyRegion(Region& destination, std::int32_t dy, std::int32_t dx) const {
  // Clearing the destination would destroy the source here, so a copy onto itself becomes a move
  // in place.
  if (&destination == this) {
    destination.OffsetRegion(dy, dx);
    return true;
  }
  destination.ClearRegion();
  bool complete = true;
  ForEachNode([&](const RegionNode& node) {
    // After the first failed append the rest is skipped. The destination keeps the rectangles
    // copied so far, with bounds to match, and the result is false.
    complete = complete && destination.AppendRegionRect(
                               ClampTo32(std::int64_t{node.y1} + dy), ClampTo32(std::int64_t{node.x1} + dx),
                               ClampTo32(std::int64_t{node.y2} + dy), ClampTo32(std::int64_t{node.x2} + dx));
  });
  destination.RecalcRegionBounds();
  return complete;
}

void Region::SwapRegions(Region& other) {
  std::swap(count_, other.count_);
  std::swap(bounds_, other.bounds_);
  std::swap(first_, other.first_);
  std::swap(last_, other.last_);
  std::swap(generation_, other.generation_);
  std::swap(run_, other.run_);
  std::swap(packedEnd_, other.packedEnd_);
  std::swap(scattered_, other.scattered_);
}

void Region::OffsetRegion(std::int32_t dy, std::int32_t dx) {
  ForgetStaleNodes();
  if (count_ == 0 || (dy == 0 && dx == 0)) return;
  // Each node gets the same shift and the same clamping, which keeps the tops in order, so the
  // list needs no sorting.
  for (std::int32_t i = first_; i != kNoNode;) {
    RegionNode& node = MutableRegionNode(i);
    node.y1 = ClampCoordinate(std::int64_t{node.y1} + dy);
    node.y2 = ClampCoordinate(std::int64_t{node.y2} + dy);
    node.x1 = ClampCoordinate(std::int64_t{node.x1} + dx);
    node.x2 = ClampCoordinate(std::int64_t{node.x2} + dx);
    i = node.next;
  }
  RecalcRegionBounds();
}

bool Region::PointInRegion(std::int32_t y, std::int32_t x) const {
  // The bounds turn away points outside them without a walk through the list.
  if (IsEmpty() || !bounds_.RectContains(y, x)) return false;
  for (std::int32_t i = first_; i != kNoNode;) {
    const RegionNode& node = RegionNodeAt(i);
    if (node.y1 > y) return false;  // bands are sorted by top
    if (y < node.y2 && node.x1 <= x && x < node.x2) return true;
    i = node.next;
  }
  return false;
}

void Region::RecalcRegionBounds() {
  // Without nodes the start values below would stay, and bottom - top would overflow.
  if (Count() == 0) {
    bounds_ = Rect{};
    return;
  }
  std::int32_t top = INT32_MAX, left = INT32_MAX, bottom = INT32_MIN, right = INT32_MIN;
  ForEachNode([&](const RegionNode& node) {
    top = std::min<std::int32_t>(top, node.y1);
    left = std::min<std::int32_t>(left, node.x1);
    bottom = std::max<std::int32_t>(bottom, node.y2);
    right = std::max<std::int32_t>(right, node.x2);
  });
  bounds_ = MakeRect(top, left, bottom - top, right - left);
}

// This region is both the first operand and the destination, here and in the next two methods.
bool Region::UnionRegion(const Region& other) { return UnionRegions(*this, other, *this); }
bool Region::SubtractRegion(const Region& other) {
  return SubtractRegions(*this, other, *this);
}
bool Region::IntersectRegion(const Region& other) {
  return IntersectRegions(*this, other, *this);
}

bool Region::UnionRectRegion(const Rect& rect) {
  RegionNode node{};
  if (!NodeOfRect(rect.top, rect.left, rect.Bottom(), rect.Right(), node)) return false;
  // An empty rectangle adds nothing and counts as success, while a negative height or width was
  // refused above as inverted.
  return node.y1 == node.y2 || UnionNodeIntoRegion(*this, node);
}

bool Region::SubtractRectRegion(const Rect& rect) {
  RegionNode node{};
  if (!NodeOfRect(rect.top, rect.left, rect.Bottom(), rect.Right(), node)) return false;
  // Taking away an empty rectangle likewise succeeds and leaves the region as it is.
  return node.y1 == node.y2 || SubtractNodeFromRegion(*this, node);
}

}  // namespace velto
