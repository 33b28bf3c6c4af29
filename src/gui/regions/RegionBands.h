#pragma once
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gui/regions/RegionPool.h"

// Regions as plain arrays of rectangles, for the region algebra. The sweep
// reads both operands' lists into arrays, builds the result into a third
// and only then links it into pool nodes, in one pass. Walking a node list
// is a chain of dependent loads from places spread over the pool, and
// building a list node by node (and merging bands by walking nodes again)
// costs more than the sweep's own work; arrays are read and written in order.
namespace velto {

// A rectangle as the first eight bytes of its RegionNode.
struct FlatRect {
  std::int16_t y1, x1, y2, x2;
};
static_assert(sizeof(FlatRect) == 8 && offsetof(RegionNode, y1) == 0 &&
              offsetof(RegionNode, x2) == 6);

// The rectangles of a region in list order. The array grows to the largest
// region met and is kept, so after the first few operations none allocates.
class RectArray {
 public:
  const FlatRect* Begin() const { return rects_.data(); }
  const FlatRect* End() const { return rects_.data() + count_; }
  std::uint32_t Count() const { return count_; }
  const FlatRect& operator[](std::uint32_t index) const { return rects_[index]; }
  // Filled by ReadList: where each band begins, then Count(). The sweep
  // finds a band's end there instead of scanning for it.
  const std::uint32_t* BandBegins() const { return bandBegins_.data(); }

 private:
  friend void ReadList(RectArray& target, std::int32_t first, std::int32_t count);
  friend class RectBuilder;
  FlatRect* MakeRoom(std::size_t count) {
    if (rects_.size() < count) rects_.resize(count);
    return rects_.data();
  }
  std::uint32_t* MakeBandRoom(std::size_t count) {
    if (bandBegins_.size() < count + 1) bandBegins_.resize(count + 1);
    return bandBegins_.data();
  }

  std::vector<FlatRect> rects_;
  std::vector<std::uint32_t> bandBegins_;
  std::uint32_t count_ = 0;
};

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

// Copies count nodes of a list from first on into target (fewer when the
// list ends before) and notes where its bands begin. Lists are mostly runs
// of nodes each linked to the next index (LinkRects), so inside a run four
// nodes are copied at a time once their links say they follow each other:
// their places are known before the links are read, and one question
// covers four nodes. A band begins about once in eight rectangles, so the
// question whether one begins is well predicted and its note is written
// only then.
inline void ReadList(RectArray& target, std::int32_t first, std::int32_t count) {
  const auto total = static_cast<std::uint32_t>(std::max(count, 0));
  FlatRect* const rects = target.MakeRoom(total);
  std::uint32_t* const bandBegins = target.MakeBandRoom(total);
  std::uint32_t at = 0, bands = 0;
  std::int32_t top = INT32_MIN;  // no rectangle's top
  const auto copy = [&](const RegionNode& node) {
    std::memcpy(&rects[at], &node, sizeof(FlatRect));
    if (node.y1 != top) {
      bandBegins[bands++] = at;
      top = node.y1;
    }
    ++at;
  };
  const RegionNode* const pool = region_detail::poolNodes;
  // Four nodes from node on lie inside the pool.
  const std::int32_t lastGroupStart = region_detail::poolCapacity - 4;
  for (std::int32_t node = first; at != total;) {
    if (node < 0) {
      if (node != region_detail::kStaticNodeIndex) break;
      copy(region_detail::staticNode);
      node = region_detail::staticNode.next;
      continue;
    }
    // Four nodes linked each to the next index, the fourth included: the
    // next four are then known to begin where these end.
    while (total - at >= 4 && node <= lastGroupStart) {
      const RegionNode* const group = pool + node;
      // An operand was mostly pushed out of the first-level cache since it
      // was written; asking for the nodes four groups ahead hides the wait.
      __builtin_prefetch(group + 16);
      if (((group[0].next - node - 1) | (group[1].next - node - 2) | (group[2].next - node - 3) |
           (group[3].next - node - 4)) != 0) {
        break;
      }
      copy(group[0]);
      copy(group[1]);
      copy(group[2]);
      copy(group[3]);
      node += 4;
    }
    if (at == total) break;
    copy(pool[node]);
    node = pool[node].next;
  }
  bandBegins[bands] = at;
  target.count_ = at;
}

// Where each band of a result begins in its RectArray.
using BandStarts = std::vector<std::uint32_t>;

// The result of a sweep under construction: bands are opened, filled with
// spans left to right and closed, top to bottom. A closed band that touches
// the one above it and has the same spans is merged into it at once.
class RectBuilder {
 public:
  // At most room rectangles; more than that cannot fit into the pool.
  RectBuilder(RectArray& target, BandStarts& bands, std::uint32_t room)
      : target_(target), bands_(bands), room_(room) {
    rects_ = target.MakeRoom(room);
    bands.clear();
  }
  ~RectBuilder() { target_.count_ = at_; }
  RectBuilder(const RectBuilder&) = delete;
  RectBuilder& operator=(const RectBuilder&) = delete;

  void OpenBand(std::int32_t y1, std::int32_t y2) {
    y1_ = static_cast<std::int16_t>(y1);
    y2_ = static_cast<std::int16_t>(y2);
    rowBits_ = Bits(FlatRect{y1_, 0, y2_, 0});
    begin_ = at_;
  }

  bool Append(std::int32_t x1, std::int32_t x2) {
    if (x1 == x2) return true;
    if (at_ == room_) return false;
    Put(x1, x2);
    return true;
  }

  // Whether count more rectangles fit. A band function that knows it
  // appends at most count spans, none of them empty, may then Put them
  // without a check each.
  bool HasRoomFor(std::uint32_t count) const { return count <= room_ - at_; }
  void Put(std::int32_t x1, std::int32_t x2) {
    const std::uint64_t bits = rowBits_ | Bits(FlatRect{0, static_cast<std::int16_t>(x1), 0,
                                                        static_cast<std::int16_t>(x2)});
    std::memcpy(&rects_[at_++], &bits, sizeof(FlatRect));
  }

  bool AppendAll(const FlatRect* begin, const FlatRect* end) {
    if (static_cast<std::uint32_t>(end - begin) > room_ - at_) return false;
    for (; begin != end; ++begin) Put(begin->x1, begin->x2);
    return true;
  }

  void CloseBand() {
    const std::uint32_t count = at_ - begin_;
    if (count == 0) return;
    if (!bands_.empty() && MergeIntoBandAbove(count)) return;
    bands_.push_back(begin_);
  }

 private:
  // The band just closed goes into the one above when it touches it and
  // has the same spans.
  bool MergeIntoBandAbove(std::uint32_t count) {
    const std::uint32_t above = bands_.back();
    if (begin_ - above != count || rects_[above].y2 != y1_) return false;
    // Bands that differ mostly differ in their first span. The others'
    // columns are compared four pairs to a question.
    const std::uint64_t columns = ~Bits(FlatRect{-1, 0, -1, 0});
    const auto differ = [&](std::uint32_t i) {
      return (Bits(rects_[above + i]) ^ Bits(rects_[begin_ + i])) & columns;
    };
    if (differ(0) != 0) return false;
    std::uint32_t i = 1;
    for (; i + 4 <= count; i += 4) {
      if ((differ(i) | differ(i + 1) | differ(i + 2) | differ(i + 3)) != 0) return false;
    }
    for (; i < count; ++i) {
      if (differ(i) != 0) return false;
    }
    for (std::uint32_t row = above; row < begin_; ++row) rects_[row].y2 = y2_;
    at_ = begin_;
    return true;
  }

  // A rectangle as one word, so that a row's top and bottom are put
  // together once for the band and each span only adds its columns.
  static std::uint64_t Bits(const FlatRect& rect) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &rect, sizeof(FlatRect));
    return bits;
  }

  RectArray& target_;
  BandStarts& bands_;
  FlatRect* rects_;
  std::uint32_t room_;
  std::uint32_t at_ = 0, begin_ = 0;
  std::int16_t y1_ = 0, y2_ = 0;
  std::uint64_t rowBits_ = 0;
};

// A list linked from a RectArray into pool nodes.
struct LinkedBands {
  std::int32_t first = kNoNode, last = kNoNode;
  std::int32_t count = 0;
  std::int32_t lastBand = kNoNode;   // the first node of the last band
  std::int32_t chainTail = kNoNode;  // the last band start on the band chain
  Rect bounds{};
  bool run = false;                  // first .. last, linked in index order
};

// The free nodes a result may take: a chain (the free list, or a list given
// up spliced before it) and the pool's free run from runStart on.
struct NodeSupply {
  std::int32_t chain = kNoNode;
  std::int32_t runStart = 0;
  // Cut the result from the free run when it is long enough; else the chain
  // comes first and the run makes up what it lacks.
  bool runFirst = false;
};

// Takes a node for every rectangle from supply, fills them in rising index
// order and lays the list's band chain; supply is left with what remains.
// False, with no node and supply touched, when supply holds too few nodes.
bool LinkRects(const RectArray& rects, const BandStarts& bands, NodeSupply& supply,
               LinkedBands& linked);

}  // namespace velto
