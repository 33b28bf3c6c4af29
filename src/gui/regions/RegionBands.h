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
  // Filled by ListReader: where each band begins, then Count(). The sweep
  // finds a band's end there instead of scanning for it.
  const std::uint32_t* BandBegins() const { return bandBegins_.data(); }

 private:
  friend class ListReader;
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

// Copies the nodes of a list into a RectArray one node a step, so that two
// lists can be read in turns: each is a chain of dependent loads, and two
// chains in flight wait for memory together. While it waits, the processor
// also notes where the bands begin, at no cost of its own.
class ListReader {
 public:
  // Reads count nodes from first on (fewer when the list ends before).
  ListReader(RectArray& target, std::int32_t first, std::int32_t count)
      : target_(target), pool_(region_detail::poolNodes), next_(first) {
    count_ = static_cast<std::uint32_t>(std::max(count, 0));
    rects_ = target.MakeRoom(count_);
    bandBegins_ = target.MakeBandRoom(count_);
  }
  ~ListReader() {
    bandBegins_[bands_] = at_;
    target_.count_ = at_;
  }
  ListReader(const ListReader&) = delete;
  ListReader& operator=(const ListReader&) = delete;

  // Copies one node; false when the list has ended.
  bool Step() {
    if (at_ == count_) return false;
    if (next_ < 0) return StepOutsideThePool();
    const RegionNode& node = pool_[next_];
    Copy(node);
    Follow(node.next);
    return true;
  }

 private:
  void Follow(std::int32_t link) { next_ = FollowLink(next_, link); }

  // Rows of a band share their top; a new top begins a band.
  void Copy(const RegionNode& node) {
    std::memcpy(&rects_[at_], &node, sizeof(FlatRect));
    bandBegins_[bands_] = at_++;
    bands_ += node.y1 != top_ ? 1u : 0u;
    top_ = node.y1;
  }

  // The unbounded region's node, or the end of a list shorter than count.
  bool StepOutsideThePool() {
    if (next_ != region_detail::kStaticNodeIndex) {
      count_ = at_;
      return false;
    }
    Copy(region_detail::staticNode);
    next_ = region_detail::staticNode.next;
    return true;
  }

  RectArray& target_;
  const RegionNode* pool_;
  std::int32_t next_;
  FlatRect* rects_;
  std::uint32_t* bandBegins_;
  std::uint32_t at_ = 0, count_;
  std::uint32_t bands_ = 0;
  std::int32_t top_ = INT32_MIN;  // no rectangle's top
};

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
    begin_ = at_;
  }

  bool Append(std::int32_t x1, std::int32_t x2) {
    if (x1 == x2) return true;
    if (at_ == room_) return false;
    rects_[at_++] = FlatRect{y1_, static_cast<std::int16_t>(x1), y2_, static_cast<std::int16_t>(x2)};
    return true;
  }

  bool AppendAll(const FlatRect* begin, const FlatRect* end) {
    if (static_cast<std::uint32_t>(end - begin) > room_ - at_) return false;
    for (; begin != end; ++begin) rects_[at_++] = FlatRect{y1_, begin->x1, y2_, begin->x2};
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
    for (std::uint32_t i = 0; i < count; ++i) {
      const FlatRect& a = rects_[above + i];
      const FlatRect& b = rects_[begin_ + i];
      if (a.x1 != b.x1 || a.x2 != b.x2) return false;
    }
    for (std::uint32_t i = above; i < begin_; ++i) rects_[i].y2 = y2_;
    at_ = begin_;
    return true;
  }

  RectArray& target_;
  BandStarts& bands_;
  FlatRect* rects_;
  std::uint32_t room_;
  std::uint32_t at_ = 0, begin_ = 0;
  std::int16_t y1_ = 0, y2_ = 0;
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
