// Union, subtraction and intersection of regions by a sweep over the y bands
// of both operands. The result is built apart, in the work region, and swapped
// into the target only when it is complete, so the target may be an operand
// and a failed operation leaves the target as it was.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "gui/Region.h"
#include "gui/RegionBandIndex.h"
#include "gui/RegionPool.h"

namespace velto {
namespace {

Region& WorkRegion() {
  static Region region;
  return region;
}

const RegionNode& NodeAt(std::int32_t index) { return RegionNodeAt(index); }
std::int32_t Next(std::int32_t index) { return NodeAt(index).next; }

// Merges the band starting at curStart into the band before it, starting at
// prevStart, when the two touch and have the same spans, and puts the nodes
// of the merged band on the free list as one chain.
struct BandMerge {
  std::int32_t removed = 0;           // nodes freed; 0 when nothing merged
  std::int32_t prevLast = kNoNode;    // last node of the grown band
  std::int32_t after = kNoNode;       // the node that now follows it
};

BandMerge MergeTouchingBands(std::int32_t prevStart, std::int32_t curStart,
                             std::int32_t& freeHead) {
  if (prevStart == curStart || NodeAt(prevStart).y2 != NodeAt(curStart).y1) return {};
  // One walk over both bands pair by pair: equal in number and spans.
  const std::int16_t curTop = NodeAt(curStart).y1;
  std::int32_t a = prevStart, b = curStart, prevLast = kNoNode, curLast = kNoNode;
  std::int32_t pairs = 0;
  while (a != curStart) {
    if (b == kNoNode || NodeAt(b).y1 != curTop || NodeAt(a).x1 != NodeAt(b).x1 ||
        NodeAt(a).x2 != NodeAt(b).x2) {
      return {};
    }
    prevLast = a, curLast = b, ++pairs;
    a = Next(a), b = Next(b);
  }
  if (b != kNoNode && NodeAt(b).y1 == curTop) return {};  // the current band is longer

  const std::int16_t newBottom = NodeAt(curStart).y2;
  for (std::int32_t i = prevStart; i != curStart; i = Next(i)) {
    MutableRegionNode(i).y2 = newBottom;
  }
  MutableRegionNode(prevLast).next = b;
  MutableRegionNode(curLast).next = freeHead;
  freeHead = curStart;
  return {pairs, prevLast, b};
}

// The result list under construction. It takes nodes from the head of the
// free list, like AppendRegionRect, but keeps the list ends, the count and the
// horizontal bounds in locals, which the sweep touches for every rectangle.
// Whatever was built goes back into the work region when the sweep ends, be
// it complete or cut short by an empty pool.
class ResultList {
 public:
  ResultList()
      : pool_(RegionPool()), nodes_(pool_.nodes), free_(pool_.freeHead) {}
  ResultList(const ResultList&) = delete;
  ResultList& operator=(const ResultList&) = delete;
  ~ResultList() { Store(); }

  std::int32_t Count() const { return count_; }
  std::int32_t Last() const { return last_; }
  // The node the next append will take: the start of the band the next
  // CoalesceBands may merge away.
  std::int32_t NoteBandStart() {
    mergeCandidate_ = free_;
    candidateChainBefore_ = kNoNode;
    return free_;
  }

  // Callers pass coordinates of existing nodes: never inverted, in range.
  bool Append(std::int32_t y1, std::int32_t x1, std::int32_t y2, std::int32_t x2) {
    if (y1 == y2 || x1 == x2) return true;
    if (free_ == kNoNode) return false;
    const std::int32_t index = free_;
    RegionNode& node = nodes_[index];
    free_ = node.next;
    node = RegionNode{static_cast<std::int16_t>(y1), static_cast<std::int16_t>(x1),
                      static_cast<std::int16_t>(y2), static_cast<std::int16_t>(x2), kNoNode};
    if (last_ == kNoNode) {
      first_ = index;
      lastBand_ = index;
      pool_.bandLinks[index] = kNoNode;
      chain_ = BandChainLayer(pool_.bandLinks, index);
    } else {
      nodes_[last_].next = index;
      if (nodes_[last_].y1 != y1) {
        lastBand_ = index;
        if (chain_.BandStarts(index) && index == mergeCandidate_) {
          candidateChainBefore_ = chain_.BeforeTail();
        }
      }
    }
    last_ = index;
    ++count_;
    Widen(x1, x2);
    return true;
  }

  // Merges the band starting at curStart into the band starting at prevStart
  // when they touch and have identical spans. Returns the start of the last
  // band, the prevStart of the next call.
  std::int32_t CoalesceBands(std::int32_t prevStart, std::int32_t curStart) {
    if (prevStart == kNoNode) prevStart = first_;
    const BandMerge merge = MergeTouchingBands(prevStart, curStart, free_);
    count_ -= merge.removed;
    if (merge.removed != 0 && merge.after == kNoNode) {
      last_ = merge.prevLast;
      lastBand_ = prevStart;
    }
    if (merge.removed != 0) {
      chain_.BandRemoved(curStart, curStart == mergeCandidate_ ? candidateChainBefore_ : kNoNode);
    }
    return lastBand_;
  }

  std::int32_t LastBand() const { return lastBand_; }
  // The last band start on the list's band chain.
  std::int32_t ChainTail() const { return chain_.Tail(); }

 private:
  void Widen(std::int32_t x1, std::int32_t x2) {
    left_ = std::min(left_, x1);
    right_ = std::max(right_, x2);
  }

  // Hands the list to the work region (empty when the sweep began) and the
  // rest of the free list back to the pool.
  void Store() {
    pool_.freeHead = free_;
    Region& work = WorkRegion();
    RegionBuilder::Count(work) = count_;
    RegionBuilder::First(work) = count_ == 0 ? kNoNode : first_;
    RegionBuilder::Last(work) = count_ == 0 ? kNoNode : last_;
    if (count_ == 0) {
      RegionBuilder::SetBounds(work, Rect{});
      return;
    }
    RegionBuilder::MarkCurrent(work);
    const std::int32_t top = nodes_[first_].y1, bottom = nodes_[last_].y2;
    RegionBuilder::SetBounds(work, MakeRect(top, left_, bottom - top, right_ - left_));
  }

  RegionPoolState& pool_;
  RegionNode* nodes_;
  std::int32_t free_;
  std::int32_t first_ = kNoNode;
  std::int32_t last_ = kNoNode;
  std::int32_t lastBand_ = kNoNode;
  std::int32_t count_ = 0;
  std::int32_t left_ = INT32_MAX;
  std::int32_t right_ = INT32_MIN;
  BandChainLayer chain_;
  std::int32_t mergeCandidate_ = kNoNode;
  std::int32_t candidateChainBefore_ = kNoNode;
};

// An operand's bands copied out of the node list into two arrays before the
// sweep. The sweep meets every rectangle of a band several times (to find the
// band's end, then once per band of the other operand it overlaps), and the
// nodes of a region lie scattered over the pool: reading each node once into
// contiguous memory is much cheaper than following its links again and again.
struct FlatSpan {
  std::int32_t x1, x2;
};
struct FlatBand {
  std::int32_t y1, y2;
  std::uint32_t begin, end;  // its spans in FlatOperand::spans
};

class FlatOperand;

// Copies a list into a FlatOperand's arrays one node a step. The two
// operands are read in turns: each is a chain of dependent loads from
// scattered nodes, and two chains in flight wait for memory together.
class FlatReader {
 public:
  FlatReader(FlatOperand& target, std::int32_t first, std::int32_t stop, std::int32_t most);
  // Copies one node; false when the list (or the room) has ended.
  bool Step() {
    if (next_ == stop_ || at_ == room_) return false;
    const RegionNode& node = next_ >= 0 ? pool_[next_] : NodeAt(next_);
    if (node.y1 != top_) {
      if (top_ != INT32_MIN) (band_++)->end = at_;
      top_ = node.y1;
      *band_ = FlatBand{node.y1, node.y2, at_, at_};
    }
    spans_[at_++] = FlatSpan{node.x1, node.x2};
    next_ = node.next;
    return true;
  }
  // Closes the last band and tells the target how many bands it holds.
  void Finish();

 private:
  FlatOperand& target_;
  const RegionNode* pool_;
  std::int32_t next_, stop_;
  FlatSpan* spans_;
  FlatBand* band_;
  std::uint32_t at_ = 0, room_;
  std::int32_t top_ = INT32_MIN;
};

class FlatOperand {
 public:
  std::size_t BandCount() const { return bandCount_; }
  const FlatBand& Band(std::size_t index) const { return bands_[index]; }
  const FlatSpan* Begin(const FlatBand& band) const { return spans_.data() + band.begin; }
  const FlatSpan* End(const FlatBand& band) const { return spans_.data() + band.end; }

 private:
  friend class FlatReader;
  // Room for a list of at most most nodes. Kept between operations, so
  // after the first few no operation allocates.
  void MakeRoom(std::size_t most) {
    if (spans_.size() >= most) return;
    spans_.resize(most);
    bands_.resize(most);
  }

  std::vector<FlatBand> bands_;
  std::vector<FlatSpan> spans_;
  std::size_t bandCount_ = 0;
};

FlatReader::FlatReader(FlatOperand& target, std::int32_t first, std::int32_t stop,
                       std::int32_t most)
    : target_(target), pool_(region_detail::poolNodes), next_(first), stop_(stop) {
  room_ = static_cast<std::uint32_t>(std::max(most, 0));
  target.MakeRoom(room_);
  spans_ = target.spans_.data();
  band_ = target.bands_.data();
}

void FlatReader::Finish() {
  if (top_ != INT32_MIN) (band_++)->end = at_;
  target_.bandCount_ = static_cast<std::size_t>(band_ - target_.bands_.data());
}

// The two operands of the operation under way; operations never nest.
FlatOperand& Operand(std::size_t which) {
  static FlatOperand operands[2];
  return operands[which];
}
FlatOperand& FirstOperand() { return Operand(0); }
FlatOperand& SecondOperand() { return Operand(1); }

// Reads the first operand's list from first up to stop (kNoNode: its end)
// and the whole of second, holding at most firstCount and second.Count()
// nodes.
void ReadOperands(std::int32_t first, std::int32_t stop, std::int32_t firstCount,
                  const Region& second) {
  FlatReader a(FirstOperand(), first, stop, firstCount);
  FlatReader b(SecondOperand(), second.FirstNode(), kNoNode, second.Count());
  // Both lists advance in every round, so their memory waits overlap.
  bool moreA = true;
  bool moreB = true;
  while (moreA && moreB) {
    moreA = a.Step();
    moreB = b.Step();
  }
  while (moreA) moreA = a.Step();
  while (moreB) moreB = b.Step();
  a.Finish();
  b.Finish();
}

using OverlapFunction = bool (*)(ResultList& out, const FlatSpan* p, const FlatSpan* pEnd,
                                 const FlatSpan* q, const FlatSpan* qEnd, std::int32_t y1,
                                 std::int32_t y2);
using BandFunction = bool (*)(ResultList& out, const FlatSpan* band, const FlatSpan* bandEnd,
                              std::int32_t y1, std::int32_t y2);

bool CopyBand(ResultList& out, const FlatSpan* band, const FlatSpan* bandEnd, std::int32_t y1,
              std::int32_t y2) {
  for (; band != bandEnd; ++band) {
    if (!out.Append(y1, band->x1, y2, band->x2)) return false;
  }
  return true;
}

// The spans of both bands in x order, overlapping and touching ones merged.
// Each merged span is appended once, when the next one leaves a gap: no
// rectangle of the result before this band has the band's top, so nothing
// built earlier can merge with it.
bool UnionBand(ResultList& out, const FlatSpan* p, const FlatSpan* pEnd, const FlatSpan* q,
               const FlatSpan* qEnd, std::int32_t y1, std::int32_t y2) {
  bool open = false;
  std::int32_t x1 = 0, x2 = 0;
  while (p != pEnd || q != qEnd) {
    const FlatSpan* taken;
    if (q == qEnd || (p != pEnd && p->x1 < q->x1)) {
      taken = p++;
    } else {
      taken = q++;
    }
    if (open && taken->x1 <= x2) {
      x2 = std::max(x2, taken->x2);
      continue;
    }
    if (open && !out.Append(y1, x1, y2, x2)) return false;
    x1 = taken->x1;
    x2 = taken->x2;
    open = true;
  }
  return !open || out.Append(y1, x1, y2, x2);
}

bool IntersectBand(ResultList& out, const FlatSpan* p, const FlatSpan* pEnd, const FlatSpan* q,
                   const FlatSpan* qEnd, std::int32_t y1, std::int32_t y2) {
  while (p != pEnd && q != qEnd) {
    const std::int32_t x1 = std::max(p->x1, q->x1);
    const std::int32_t x2 = std::min(p->x2, q->x2);
    if (x1 < x2 && !out.Append(y1, x1, y2, x2)) return false;
    const std::int32_t pRight = p->x2, qRight = q->x2;
    if (pRight <= qRight) ++p;
    if (qRight <= pRight) ++q;
  }
  return true;
}

bool SubtractBand(ResultList& out, const FlatSpan* p, const FlatSpan* pEnd, const FlatSpan* q,
                  const FlatSpan* qEnd, std::int32_t y1, std::int32_t y2) {
  std::int32_t x1 = p->x1;
  // After the subtrahend's rectangle ends at x1: the minuend's rectangle is
  // used up when x1 reached its end, else the next subtrahend comes.
  auto advance = [&] {
    if (x1 >= p->x2) {
      ++p;
      if (p != pEnd) x1 = p->x1;
    } else {
      ++q;
    }
  };
  while (p != pEnd && q != qEnd) {
    const FlatSpan& minuend = *p;
    const FlatSpan& subtrahend = *q;
    if (subtrahend.x2 <= x1) {
      ++q;
    } else if (subtrahend.x1 <= x1) {
      x1 = subtrahend.x2;
      advance();
    } else if (subtrahend.x1 < minuend.x2) {
      if (!out.Append(y1, x1, y2, subtrahend.x1)) return false;
      x1 = subtrahend.x2;
      advance();
    } else {
      if (x1 < minuend.x2 && !out.Append(y1, x1, y2, minuend.x2)) return false;
      ++p;
      if (p != pEnd) x1 = p->x1;
    }
  }
  while (p != pEnd) {
    if (!out.Append(y1, x1, y2, p->x2)) return false;
    ++p;
    if (p != pEnd) x1 = p->x1;
  }
  return true;
}

// Tracks how the result grows, to coalesce each new band.
class BandCoalescer {
 public:
  explicit BandCoalescer(ResultList& out) : out_(out) { Note(); }

  void Note() {
    count_ = out_.Count();
    bandStart_ = out_.NoteBandStart();
  }

  void CoalesceIfGrown() {
    if (out_.Count() != count_) prevBand_ = out_.CoalesceBands(prevBand_, bandStart_);
    Note();
  }

 private:
  ResultList& out_;
  std::int32_t prevBand_ = kNoNode;
  std::int32_t count_ = 0;
  std::int32_t bandStart_ = kNoNode;
};

// The band functions are template arguments, so each combination gets a
// sweep of its own with the per-rectangle work inlined. None: nullptr.
template <auto Band>
constexpr bool kGiven = !std::is_same_v<decltype(Band), std::nullptr_t>;

template <auto NonOverlap>
bool SweepRemaining(ResultList& out, const FlatOperand& operand, std::size_t band,
                    std::int32_t ybot) {
  constexpr BandFunction nonOverlap = NonOverlap;
  for (; band < operand.BandCount(); ++band) {
    const FlatBand& b = operand.Band(band);
    if (!nonOverlap(out, operand.Begin(b), operand.End(b), std::max(b.y1, ybot), b.y2)) {
      return false;
    }
  }
  return true;
}

// restAtEnd: the first operand's bands were all used before the second's
// ended, so whatever follows them in its list comes next.
template <auto Overlap, auto NonOverlap1, auto NonOverlap2>
bool RegionOp(ResultList& out, const FlatOperand& r, const FlatOperand& s, std::int32_t ybot,
              bool* restAtEnd = nullptr) {
  constexpr OverlapFunction overlap = Overlap;
  std::size_t p = 0, q = 0;
  const std::size_t pCount = r.BandCount(), qCount = s.BandCount();
  BandCoalescer coalescer(out);

  while (p < pCount && q < qCount) {
    coalescer.Note();
    const FlatBand& a = r.Band(p);
    const FlatBand& b = s.Band(q);

    std::int32_t ytop;
    if (a.y1 < b.y1) {
      const std::int32_t top = std::max(a.y1, ybot);
      const std::int32_t bottom = std::min(a.y2, b.y1);
      if constexpr (kGiven<NonOverlap1>) {
        if (top != bottom && !NonOverlap1(out, r.Begin(a), r.End(a), top, bottom)) return false;
      }
      ytop = b.y1;
    } else if (b.y1 < a.y1) {
      const std::int32_t top = std::max(b.y1, ybot);
      const std::int32_t bottom = std::min(b.y2, a.y1);
      if constexpr (kGiven<NonOverlap2>) {
        if (top != bottom && !NonOverlap2(out, s.Begin(b), s.End(b), top, bottom)) return false;
      }
      ytop = a.y1;
    } else {
      ytop = a.y1;
    }
    coalescer.CoalesceIfGrown();

    ybot = std::min(a.y2, b.y2);
    if (ytop < ybot && !overlap(out, r.Begin(a), r.End(a), s.Begin(b), s.End(b), ytop, ybot)) {
      return false;
    }
    coalescer.CoalesceIfGrown();

    if (a.y2 == ybot) ++p;
    if (b.y2 == ybot) ++q;
  }

  if (restAtEnd != nullptr) *restAtEnd = p == pCount;
  if constexpr (kGiven<NonOverlap1>) {
    if (!SweepRemaining<NonOverlap1>(out, r, p, ybot)) return false;
  }
  if constexpr (kGiven<NonOverlap2>) {
    if (!SweepRemaining<NonOverlap2>(out, s, q, ybot)) return false;
  }
  coalescer.CoalesceIfGrown();
  return true;
}

// A trivial result: a copy of source. The only copy that can run short of
// nodes is one into an empty target, which is put back to empty, so a failed
// combination never leaves its target half built.
bool CopyResult(const Region& source, Region& result) {
  if (source.CopyRegion(result, 0, 0)) return true;
  result.ClearRegion();
  return false;
}

// Builds the result in the work region (emptied first, which also frees what
// a failed operation left there) and swaps it into the target when complete;
// the swap hands the target's old nodes to the work region, which frees them.
template <auto Overlap, auto NonOverlap1, auto NonOverlap2>
bool SweepInto(Region& result, const Region& r, const Region& s) {
  WorkRegion().ClearRegion();
  bool complete;
  {
    ResultList out;
    ReadOperands(r.FirstNode(), kNoNode, r.Count(), s);
    const std::int32_t ybot = std::min(r.Bounds().top, s.Bounds().top);
    complete = RegionOp<Overlap, NonOverlap1, NonOverlap2>(out, FirstOperand(), SecondOperand(),
                                                           ybot);
  }
  if (!complete) return false;
  result.SwapRegions(WorkRegion());
  WorkRegion().ClearRegion();
  return true;
}

bool IsSingleRect(const Region& region) { return region.Count() == 1; }

// The union into the first operand, rebuilding only the bands the other
// region reaches. Regions keep the banded, coalesced form, so the target's
// bands wholly above the other region's top and those from its bottom down
// would come out of the whole sweep unchanged: they stay where they are, and
// the sweep runs over the bands between. The merges the whole sweep would
// make where the rebuilt part meets them are made when it is put in place.
class UnionInPlace {
 public:
  UnionInPlace(Region& target, const Region& other) : target_(target), other_(other) {}

  bool Run() {
    FindUnchangedBands();
    bool restAtStop = false;
    std::int32_t builtLastBand = kNoNode, builtChainTail = kNoNode;
    WorkRegion().ClearRegion();
    {
      ResultList out;
      ReadOperands(middleStart_, suffixStart_, middleCount_, other_);
      if (!RegionOp<UnionBand, CopyBand, CopyBand>(out, FirstOperand(), SecondOperand(), ybot_,
                                                   &restAtStop)) {
        return false;  // the target was not touched
      }
      builtLastBand = out.LastBand();
      builtChainTail = out.ChainTail();
    }
    PutInPlace(builtLastBand, builtChainTail, restAtStop);
    return true;
  }

 private:
  // Prefix: whole bands ending at or above the other region's top. Suffix:
  // bands starting at or below its bottom. The middle lies between.
  void FindUnchangedBands() {
    const std::int32_t otherTop = NodeAt(other_.FirstNode()).y1;
    // Bands are sorted: the last node ends lowest.
    const std::int32_t otherBottom = NodeAt(RegionBuilder::LastOf(other_)).y2;
    const std::int32_t first = target_.FirstNode();
    // Hop along the band chain over the prefix, then walk the bands left of
    // it one by one, putting them on the chain for the next time. A band's
    // nodes share their top and bottom, so a node ending at or above the
    // other's top belongs to a whole band of the prefix.
    std::int32_t i = first;
    std::int32_t bandTop = INT32_MIN;
    if (NodeAt(first).y2 <= otherTop) {
      std::int32_t chainBefore = first;
      for (std::int32_t hop = BandLink(first); hop != kNoNode && NodeAt(hop).y2 <= otherTop;
           hop = BandLink(hop)) {
        chainBefore = hop;
      }
      prefixChain_ = BandChainLayer(RegionPool().bandLinks, chainBefore);
      i = prefixLastBand_ = chainBefore;
      bandTop = NodeAt(chainBefore).y1;
    }
    const RegionNode* const nodes = target_.Count() > 1 ? region_detail::poolNodes : nullptr;
    const auto node = [nodes](std::int32_t index) -> const RegionNode& {
      return nodes != nullptr ? nodes[index] : NodeAt(index);
    };
    while (i != kNoNode) {
      const RegionNode& n = node(i);
      if (n.y2 > otherTop) break;
      if (n.y1 != bandTop) {
        bandTop = n.y1;
        prefixLastBand_ = i;
        prefixChain_.BandStarts(i);
      }
      prefixLast_ = i;
      i = n.next;
    }
    middleStart_ = i;
    while (i != kNoNode) {
      const RegionNode& n = node(i);
      if (n.y1 >= otherBottom) break;
      middleLast_ = i;
      ++middleCount_;
      i = n.next;
    }
    suffixStart_ = i;
    // The first band of the suffix on the chain, where the chain laid anew
    // over the rebuilt bands joins the old one.
    chainAfter_ = prefixChain_.Tail() != kNoNode ? BandLink(prefixChain_.Tail()) : first;
    while (chainAfter_ != kNoNode && NodeAt(chainAfter_).y1 < otherBottom) {
      chainAfter_ = BandLink(chainAfter_);
    }
    // What the whole sweep has done when it reaches the middle.
    ybot_ = prefixLast_ != kNoNode ? NodeAt(prefixLast_).y2
                                   : std::min(target_.Bounds().top, other_.Bounds().top);
  }

  // Replaces the middle by the work region's list and makes the two merges.
  void PutInPlace(std::int32_t builtLastBand, std::int32_t builtChainTail, bool restAtStop) {
    Region& work = WorkRegion();
    const std::int32_t builtFirst = RegionBuilder::First(work);
    const std::int32_t builtLast = RegionBuilder::Last(work);
    const std::int32_t builtCount = RegionBuilder::Count(work);
    const Rect oldBounds = target_.Bounds(), otherBounds = other_.Bounds();
    RegionPoolState& pool = RegionPool();
    if (middleCount_ != 0) {
      MutableRegionNode(middleLast_).next = pool.freeHead;
      pool.freeHead = middleStart_;
    }
    work.InitRegion();  // its nodes now belong to the target

    std::int32_t& first = RegionBuilder::First(target_);
    std::int32_t& last = RegionBuilder::Last(target_);
    std::int32_t& count = RegionBuilder::Count(target_);
    (prefixLast_ != kNoNode ? MutableRegionNode(prefixLast_).next : first) = builtFirst;
    MutableRegionNode(builtLast).next = suffixStart_;
    if (suffixStart_ == kNoNode) last = builtLast;
    count += builtCount - middleCount_;

    std::int32_t bandBeforeSuffix = builtLastBand;
    bool builtFirstMerged = false;
    if (prefixLastBand_ != kNoNode) {
      const BandMerge merge = MergeTouchingBands(prefixLastBand_, builtFirst, pool.freeHead);
      builtFirstMerged = merge.removed != 0;
      count -= merge.removed;
      if (merge.removed != 0 && merge.after == suffixStart_) bandBeforeSuffix = prefixLastBand_;
      if (merge.removed != 0 && merge.after == kNoNode) last = merge.prevLast;
    }
    std::int32_t chainAfter = chainAfter_;
    if (restAtStop && suffixStart_ != kNoNode) {
      const std::int32_t linkPastSuffixStart = BandLink(suffixStart_);
      const BandMerge merge = MergeTouchingBands(bandBeforeSuffix, suffixStart_, pool.freeHead);
      count -= merge.removed;
      if (merge.removed != 0 && merge.after == kNoNode) last = merge.prevLast;
      // The suffix's first band is gone into the one above it.
      if (merge.removed != 0 && chainAfter == suffixStart_) chainAfter = linkPastSuffixStart;
    }
    JoinBandChains(builtFirst, builtFirstMerged, builtChainTail, chainAfter);
    // A union's bounds hold both operands' bounds and nothing more.
    const std::int32_t top = NodeAt(first).y1, bottom = NodeAt(last).y2;
    const std::int32_t left = std::min(oldBounds.left, otherBounds.left);
    const std::int32_t right = std::max(oldBounds.Right(), otherBounds.Right());
    RegionBuilder::SetBounds(target_, MakeRect(top, left, bottom - top, right - left));
  }

  // The chain goes from the prefix's last link through the links laid while
  // the middle was built on to the suffix's first. The built list's first
  // band is left off when it is gone into the prefix or lies so close below
  // the prefix's last link that hopping to it gains nothing.
  void JoinBandChains(std::int32_t builtFirst, bool builtFirstMerged,
                      std::int32_t builtChainTail, std::int32_t chainAfter) {
    std::int32_t* const links = RegionPool().bandLinks;
    const std::int32_t prefixTail = prefixChain_.Tail();
    if (prefixTail == kStaticNode) return;  // a chain is kept for pool nodes only
    if (prefixTail == kNoNode) {  // the built list begins the region
      links[builtChainTail] = chainAfter;
      return;
    }
    const bool skipFirst = builtFirstMerged ||
                           prefixChain_.BandsBelowTail() + 1 < kBandsPerLink / 2;
    const std::int32_t builtChainHead = skipFirst ? links[builtFirst] : builtFirst;
    if (builtChainHead == kNoNode) {
      links[prefixTail] = chainAfter;
      return;
    }
    links[prefixTail] = builtChainHead;
    links[builtChainTail] = chainAfter;
  }

  Region& target_;
  const Region& other_;
  BandChainLayer prefixChain_;
  std::int32_t chainAfter_ = kNoNode;
  std::int32_t prefixLastBand_ = kNoNode, prefixLast_ = kNoNode;
  std::int32_t middleStart_ = kNoNode, middleLast_ = kNoNode, middleCount_ = 0;
  std::int32_t suffixStart_ = kNoNode;
  std::int32_t ybot_ = 0;
};

}  // namespace

bool UnionRegions(const Region& a, const Region& b, Region& result) {
  if (&a == &b || a.IsEmpty()) return CopyResult(b, result);
  if (b.IsEmpty()) return CopyResult(a, result);
  if (IsSingleRect(a) && a.Bounds().RectInsideRect(b.Bounds())) return CopyResult(a, result);
  if (IsSingleRect(b) && b.Bounds().RectInsideRect(a.Bounds())) return CopyResult(b, result);
  if (&result == &a) return UnionInPlace(result, b).Run();
  return SweepInto<UnionBand, CopyBand, CopyBand>(result, a, b);
}

bool SubtractRegions(const Region& minuend, const Region& subtrahend, Region& result) {
  if (minuend.IsEmpty() || subtrahend.IsEmpty() ||
      !minuend.Bounds().RectsOverlap(subtrahend.Bounds())) {
    return CopyResult(minuend, result);
  }
  return SweepInto<SubtractBand, CopyBand, nullptr>(result, minuend, subtrahend);
}

bool IntersectRegions(const Region& a, const Region& b, Region& result) {
  if (a.IsEmpty() || b.IsEmpty() || !a.Bounds().RectsOverlap(b.Bounds())) {
    result.ClearRegion();
    return true;
  }
  return SweepInto<IntersectBand, nullptr, nullptr>(result, a, b);
}

}  // namespace velto
