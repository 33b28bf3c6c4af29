#pragma once
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gui/regions/RegionPool.h"

// A result of the region algebra as a plain array of rectangles. The sweep
// builds it there and only then links it into pool nodes, in one pass:
// building a list node by node (and merging bands by walking nodes again)
// costs more than the sweep's own work; an array is written in order.
namespace velto {

// A rectangle as the first eight bytes of its RegionNode.
struct FlatRect {
  std::int16_t y1, x1, y2, x2;
};
static_assert(sizeof(FlatRect) == 8 && offsetof(RegionNode, y1) == 0 &&
              offsetof(RegionNode, x2) == 6);

// The rectangles of a result in list order. The array grows to the largest
// region met and is kept, so after the first few operations none allocates.
class RectArray {
 public:
  std::uint32_t Count() const { return count_; }
  const FlatRect& operator[](std::uint32_t index) const { return rects_[index]; }

 private:
  friend class RectBuilder;
  FlatRect* MakeRoom(std::size_t count) {
    if (rects_.size() < count) rects_.resize(count);
    return rects_.data();
  }

  std::vector<FlatRect> rects_;
  std::uint32_t count_ = 0;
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

  bool AppendAll(const RegionNode* begin, const RegionNode* end) {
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

  // Closes a band copied from a region, which is already apart from the
  // band above it.
  void CloseCopiedBand() { bands_.push_back(begin_); }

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

// Fills the nodes from start on with the rectangles, as one run, and lays
// its band chain. The caller has made sure the pool holds them there.
void LinkRectsAt(const RectArray& rects, const BandStarts& bands, std::int32_t start,
                 LinkedBands& linked);

}  // namespace velto
