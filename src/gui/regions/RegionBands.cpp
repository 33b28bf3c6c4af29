#include "gui/regions/RegionBands.h"

#include <bit>
#include <climits>

#include "gui/regions/RegionBandIndex.h"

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

// Collects count nodes from supply's chain and, when it ends first, from
// its free run; returns false when both together hold fewer. The supply is
// moved past them; ascending: they came in rising index order.
bool TakeNodes(NodeSupply& supply, std::uint32_t count, std::int32_t* taken, bool& ascending) {
  const RegionNode* const nodes = RegionPool().nodes;
  const std::int32_t capacity = RegionPool().capacity;
  std::int32_t node = supply.chain;
  std::int32_t runStart = supply.runStart;
  std::int32_t previous = -1;
  bool rising = true;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (node == kNoNode) {
      // Every node of the chain lies below the free run.
      if (count - i > static_cast<std::uint32_t>(capacity - runStart)) return false;
      for (; i < count; ++i) taken[i] = runStart++;
      break;
    }
    taken[i] = node;
    rising = rising && node > previous;
    previous = node;
    node = FollowLink(node, nodes[node].next);
  }
  supply.chain = node;
  supply.runStart = runStart;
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

// Writes the rectangles into the taken nodes, linked in that order.
void Fill(const RectArray& rects, const std::int32_t* taken) {
  RegionNode* const nodes = RegionPool().nodes;
  const std::uint32_t last = rects.Count() - 1;
  for (std::uint32_t i = 0; i < last; ++i) {
    RegionNode& node = nodes[taken[i]];
    std::memcpy(&node, &rects[i], sizeof(FlatRect));
    node.next = taken[i + 1];
  }
  RegionNode& node = nodes[taken[last]];
  std::memcpy(&node, &rects[last], sizeof(FlatRect));
  node.next = kNoNode;
}

// Writes the rectangles into the nodes from start on, each linked to the
// next.
void FillRun(const RectArray& rects, std::int32_t start) {
  RegionNode* const nodes = RegionPool().nodes + start;
  const std::uint32_t last = rects.Count() - 1;
  for (std::uint32_t i = 0; i < last; ++i) {
    std::memcpy(&nodes[i], &rects[i], sizeof(FlatRect));
    nodes[i].next = start + static_cast<std::int32_t>(i) + 1;
  }
  std::memcpy(&nodes[last], &rects[last], sizeof(FlatRect));
  nodes[last].next = kNoNode;
}

// Lays the band chain of a list just filled and describes it; nodeOf(i) is
// the node of rectangle i.
template <class NodeOf>
void DescribeList(const RectArray& rects, const BandStarts& bands, NodeOf nodeOf,
                  LinkedBands& linked) {
  const std::uint32_t count = rects.Count();
  std::int32_t left = INT32_MAX, right = INT32_MIN;
  RegionPoolState& pool = RegionPool();
  pool.bandLinks[nodeOf(0)] = kNoNode;
  BandChainLayer chain(pool.bandLinks, nodeOf(0));
  for (std::size_t b = 0; b < bands.size(); ++b) {
    const std::uint32_t begin = bands[b];
    const std::uint32_t end = b + 1 < bands.size() ? bands[b + 1] : count;
    left = std::min<std::int32_t>(left, rects[begin].x1);
    right = std::max<std::int32_t>(right, rects[end - 1].x2);
    if (b != 0) chain.BandStarts(nodeOf(begin));
  }
  linked.first = nodeOf(0);
  linked.last = nodeOf(count - 1);
  linked.count = static_cast<std::int32_t>(count);
  linked.lastBand = nodeOf(bands.back());
  linked.chainTail = chain.Tail();
  const std::int32_t top = rects[0].y1, bottom = rects[count - 1].y2;
  linked.bounds = MakeRect(top, left, bottom - top, right - left);
}

}  // namespace

void LinkRectsAt(const RectArray& rects, const BandStarts& bands, std::int32_t start,
                 LinkedBands& linked) {
  linked = LinkedBands{};
  if (rects.Count() == 0) return;
  SetBandLinksBelow(start + static_cast<std::int32_t>(rects.Count()));
  FillRun(rects, start);
  DescribeList(rects, bands, [start](std::uint32_t i) { return start + static_cast<std::int32_t>(i); },
               linked);
  linked.run = true;
}

bool LinkRects(const RectArray& rects, const BandStarts& bands, NodeSupply& supply,
               LinkedBands& linked) {
  linked = LinkedBands{};
  const std::uint32_t count = rects.Count();
  if (count == 0) return true;
  if (supply.runFirst &&
      count <= static_cast<std::uint32_t>(RegionPool().capacity - supply.runStart)) {
    LinkRectsAt(rects, bands, supply.runStart, linked);
    supply.runStart += static_cast<std::int32_t>(count);
    return true;
  }
  std::vector<std::int32_t>& takenNodes = TakenNodes();
  if (takenNodes.size() < count) takenNodes.resize(count);
  std::int32_t* const taken = takenNodes.data();
  NodeSupply left = supply;
  bool ascending = true;
  if (!TakeNodes(left, count, taken, ascending)) return false;
  SetBandLinksBelow(left.runStart);
  // A list in rising node order is read front to back through memory, and
  // once freed it hands the next result rising nodes again.
  if (!ascending) SortNodes(taken, count);
  Fill(rects, taken);
  DescribeList(rects, bands, [taken](std::uint32_t i) { return taken[i]; }, linked);
  // Distinct nodes in rising order are one run when they span no more.
  linked.run = static_cast<std::uint32_t>(taken[count - 1] - taken[0]) == count - 1;
  supply = left;
  return true;
}

}  // namespace velto
