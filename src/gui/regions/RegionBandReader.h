#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gui/regions/RegionPool.h"

// An operand of the region algebra read band by band where its nodes lie.
// Lists are mostly runs of nodes each linked to the next index (LinkRects),
// so a band is nearly always a stretch of consecutive pool nodes: the sweep
// then reads its rectangles in the pool itself, and only a band whose list
// leaves the run half-way is gathered into a copy. A list known to be one
// run (regions built by unions into them stay one) is read without
// following its links at all. Copying whole operands
// into arrays before the sweep cost a third of a combination: every
// rectangle was written and read back once more, through memory the first
// cache could not hold.
namespace velto {

// The rectangles of one band, top to bottom of a list; empty past the end.
struct BandSpan {
  const RegionNode* begin = nullptr;
  const RegionNode* end = nullptr;
  bool Empty() const { return begin == end; }
};

class BandReader {
 public:
  // Reads count nodes of a list from first on (fewer when it ends before).
  // run: the nodes are consecutive, each linked to the next, so bands end
  // only where the top changes. A band gathered from scattered nodes goes
  // into copies, which is kept between operations so that it stops growing.
  // outside: the node behind kStaticNode for this list.
  BandReader(std::int32_t first, std::int32_t count, bool run, const RegionNode* outside,
             std::vector<RegionNode>& copies)
      : node_(first), left_(count), run_(run), outside_(outside), copies_(copies) {}

  // The next band. It stays valid until the band after it is read.
  [[gnu::always_inline]] BandSpan Read() {
    if (left_ <= 0 || node_ < 0) return ReadOutsidePool();
    const RegionNode* const pool = region_detail::poolNodes;
    const std::int16_t top = pool[node_].y1;
    const std::int32_t first = node_;
    if (run_) {
      // No link to follow: the band ends where the top changes.
      std::int32_t end = first + 1;
      const std::int32_t stop = first + left_;
      while (end != stop && pool[end].y1 == top) ++end;
      left_ -= end - first;
      node_ = end;
      return {pool + first, pool + end};
    }
    const std::int32_t last = RunInBand(first, top);
    const std::int32_t next = pool[last].next;
    const auto length = static_cast<std::size_t>(last + 1 - first);
    left_ -= static_cast<std::int32_t>(length);
    node_ = next;
    if (left_ == 0 || next < 0 || pool[next].y1 != top) return {pool + first, pool + last + 1};
    return Gather(pool + first, length, top);
  }

 private:
  // The last node of the band from node on that the count lets it take,
  // while the list runs through consecutive nodes. Each step knows the
  // node it reads before the link says so, so the reads overlap.
  std::int32_t RunInBand(std::int32_t node, std::int16_t top) const {
    const RegionNode* const pool = region_detail::poolNodes;
    const std::int32_t stop = node + left_ - 1;
    while (node != stop && pool[node].next == node + 1 && pool[node + 1].y1 == top) {
      ++node;
    }
    return node;
  }

  // Nothing left, or the one node outside the pool (a list of its own).
  [[gnu::noinline]] BandSpan ReadOutsidePool() {
    if (left_ <= 0 || node_ != region_detail::kStaticNodeIndex) {
      left_ = 0;
      return {};
    }
    const RegionNode* const node = outside_;
    --left_;
    node_ = node->next;
    return {node, node + 1};
  }

  // A band whose first length nodes from begin are read and whose list
  // goes on at node_ inside the band: copied, run by run. Only pool nodes
  // link to pool nodes.
  [[gnu::noinline]] BandSpan Gather(const RegionNode* begin, std::size_t length, std::int16_t top) {
    const RegionNode* const pool = region_detail::poolNodes;
    // The band holds no more than what the count leaves.
    const std::size_t most = length + static_cast<std::size_t>(left_);
    if (copies_.size() < most) copies_.resize(most);
    RegionNode* const copy = copies_.data();
    RegionNode* out = CopyNodes(begin, length, copy);
    // Node by node: the pieces are mostly a few nodes long.
    std::int32_t node = node_;
    for (; left_ > 0 && node >= 0 && pool[node].y1 == top; --left_) {
      *out++ = pool[node];
      node = FollowLink(node, pool[node].next);
    }
    node_ = node;
    return {copy, out};
  }

  // A plain loop: the library's copy costs more than the few nodes it moves.
  static RegionNode* CopyNodes(const RegionNode* from, std::size_t count, RegionNode* to) {
    for (std::size_t i = 0; i < count; ++i) {
      asm("" ::: "memory");
      to[i] = from[i];
    }
    return to + count;
  }

  std::int32_t node_;
  std::int32_t left_;
  bool run_;
  const RegionNode* outside_;
  std::vector<RegionNode>& copies_;
};

}  // namespace velto
