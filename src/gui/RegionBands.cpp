#include "gui/RegionBands.h"

#include <bit>
#include <climits>

#include "gui/RegionBandIndex.h"

namespace velto {
namespace {

// The nodes a result takes, in the order they are linked.
std::vector<std::int32_t>& TakenNodes() {
  static std::vector<std::int32_t> taken;
  return taken;
}

// One bit per pool node, to sort the nodes a result takes.
std::vector<std::uint64_t>& NodeBits() {
  static std::vector<std::uint64_t> bits;
  return bits;
}

// Fills the first nodes of the free list with the rectangles, in the order
// the list hands them out; their links already lead from each to the next.
// Returns false when the list is shorter. after: the node after them;
// ascending: they came in rising index order.
bool FillFreeNodes(const RectArray& rects, std::int32_t* taken, std::int32_t& after,
                   bool& ascending) {
  RegionNode* const nodes = RegionPool().nodes;
  std::int32_t free = RegionPool().freeHead;
  std::int32_t previous = -1;
  bool rising = true;
  for (std::uint32_t i = 0; i < rects.Count(); ++i) {
    if (free == kNoNode) return false;
    RegionNode& node = nodes[free];
    std::memcpy(&node, &rects[i], sizeof(FlatRect));
    taken[i] = free;
    rising = rising && free > previous;
    previous = free;
    free = FollowLink(free, node.next);
  }
  after = free;
  ascending = rising;
  return true;
}

// Puts count distinct pool indices into rising order.
void SortNodes(std::int32_t* taken, std::uint32_t count) {
  std::vector<std::uint64_t>& bits = NodeBits();
  const auto words = static_cast<std::size_t>(RegionPool().capacity + 63) / 64;
  if (bits.size() < words) bits.resize(words);
  std::int32_t lowest = INT32_MAX, highest = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    lowest = std::min(lowest, taken[i]);
    highest = std::max(highest, taken[i]);
  }
  const auto firstWord = static_cast<std::size_t>(lowest) / 64;
  const auto lastWord = static_cast<std::size_t>(highest) / 64;
  std::fill(bits.begin() + static_cast<std::ptrdiff_t>(firstWord),
            bits.begin() + static_cast<std::ptrdiff_t>(lastWord) + 1, 0);
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto node = static_cast<std::uint32_t>(taken[i]);
    bits[node / 64] |= std::uint64_t{1} << (node % 64);
  }
  std::uint32_t at = 0;
  for (std::size_t word = firstWord; word <= lastWord; ++word) {
    for (std::uint64_t set = bits[word]; set != 0; set &= set - 1) {
      taken[at++] = static_cast<std::int32_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(set)));
    }
  }
}

// Writes the rectangles again into the taken nodes in their new order.
void Relink(const RectArray& rects, const std::int32_t* taken) {
  RegionNode* const nodes = RegionPool().nodes;
  const std::uint32_t last = rects.Count() - 1;
  for (std::uint32_t i = 0; i < last; ++i) {
    RegionNode& node = nodes[taken[i]];
    std::memcpy(&node, &rects[i], sizeof(FlatRect));
    node.next = taken[i + 1];
  }
  std::memcpy(&nodes[taken[last]], &rects[last], sizeof(FlatRect));
}

}  // namespace

bool LinkRects(const RectArray& rects, const BandStarts& bands, LinkedBands& linked) {
  linked = LinkedBands{};
  const std::uint32_t count = rects.Count();
  if (count == 0) return true;
  std::vector<std::int32_t>& takenNodes = TakenNodes();
  if (takenNodes.size() < count) takenNodes.resize(count);
  std::int32_t* const taken = takenNodes.data();
  std::int32_t after = kNoNode;
  bool ascending = true;
  if (!FillFreeNodes(rects, taken, after, ascending)) return false;
  // A list in rising node order is read front to back through memory, and
  // once freed it hands the next result rising nodes again.
  if (!ascending) {
    SortNodes(taken, count);
    Relink(rects, taken);
  }
  RegionPoolState& pool = RegionPool();
  pool.nodes[taken[count - 1]].next = kNoNode;
  pool.freeHead = after;

  std::int32_t left = INT32_MAX, right = INT32_MIN;
  pool.bandLinks[taken[0]] = kNoNode;
  BandChainLayer chain(pool.bandLinks, taken[0]);
  for (std::size_t b = 0; b < bands.size(); ++b) {
    const std::uint32_t begin = bands[b];
    const std::uint32_t end = b + 1 < bands.size() ? bands[b + 1] : count;
    left = std::min<std::int32_t>(left, rects[begin].x1);
    right = std::max<std::int32_t>(right, rects[end - 1].x2);
    if (b != 0) chain.BandStarts(taken[begin]);
  }
  linked.first = taken[0];
  linked.last = taken[count - 1];
  linked.count = static_cast<std::int32_t>(count);
  linked.lastBand = taken[bands.back()];
  linked.chainTail = chain.Tail();
  const std::int32_t top = rects[0].y1, bottom = rects[count - 1].y2;
  linked.bounds = MakeRect(top, left, bottom - top, right - left);
  return true;
}

}  // namespace velto
