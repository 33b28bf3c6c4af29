// Union, subtraction and intersection of regions by a sweep over the y bands
// of both operands, read where they lie (RegionBandReader.h). The result is
// built apart, linked into the work region and swapped into the target only
// when it is complete, so the target may be an operand and a failed
// operation leaves the target as it was.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#include "gui/regions/Region.h"
#include "gui/regions/RegionBandIndex.h"
#include "gui/regions/RegionBandReader.h"
#include "gui/regions/RegionBands.h"
#include "gui/regions/RegionPool.h"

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

// The copies of scattered bands of the two operands of the operation under
// way, and its result; operations never nest.
std::vector<RegionNode>& OperandCopies(std::size_t which) {
  static std::vector<RegionNode> copies[2];
  return copies[which];
}
RectArray& ResultRects() {
  static RectArray result;
  return result;
}
BandStarts& ResultBands() {
  static BandStarts bands;
  return bands;
}

// An operand as the sweep reads it: count nodes of a list from first on, or
// one rectangle of the caller's standing in for a list of its own.
struct Operand {
  std::int32_t first = kNoNode, count = 0;
  bool run = false;  // the nodes are consecutive
  std::int32_t top = 0, bottom = 0;
  Rect bounds{};
  const RegionNode* outside = &region_detail::staticNode;

  // The bounds a region keeps may be stale when it was appended to without
  // a recount; its first and last nodes are not.
  static Operand Of(const Region& region) {
    Operand operand{region.FirstNode(), region.Count(), RegionBuilder::IsRun(region)};
    if (operand.count != 0) {
      operand.top = NodeAt(operand.first).y1;
      operand.bottom = NodeAt(RegionBuilder::LastOf(region)).y2;
    }
    operand.bounds = region.Bounds();
    return operand;
  }
  static Operand Of(const RegionNode& node) {
    Operand operand{kStaticNode, 1, false, node.y1, node.y2};
    operand.bounds = MakeRect(node.y1, node.x1, node.y2 - node.y1, node.x2 - node.x1);
    operand.outside = &node;
    return operand;
  }
  BandReader Reader(std::vector<RegionNode>& copies) const {
    return BandReader(first, count, run, outside, copies);
  }
};

// A result can never hold more rectangles than the pool has nodes.
std::uint32_t ResultRoom() { return static_cast<std::uint32_t>(RegionPool().capacity); }

// The band functions fill the band the sweep opened; its top and bottom are
// the sweep's business.
using OverlapFunction = bool (*)(RectBuilder& out, const RegionNode* p, const RegionNode* pEnd,
                                 const RegionNode* q, const RegionNode* qEnd);
using BandFunction = bool (*)(RectBuilder& out, const RegionNode* band, const RegionNode* bandEnd);

bool CopyBand(RectBuilder& out, const RegionNode* band, const RegionNode* bandEnd) {
  return out.AppendAll(band, bandEnd);
}

// Appends a span of an overlap band. With kRoomKnown the band function was
// told that every span it can make fits, and it makes no empty one.
template <bool kRoomKnown>
bool Emit(RectBuilder& out, std::int32_t x1, std::int32_t x2) {
  if constexpr (kRoomKnown) {
    out.Put(x1, x2);
    return true;
  } else {
    return out.Append(x1, x2);
  }
}

// Runs the band function that appends without checking for room when the
// result has room for one span per rectangle of the two bands, else the one
// that checks every span.
template <OverlapFunction RoomKnown, OverlapFunction Checked>
bool WithRoomOnce(RectBuilder& out, const RegionNode* p, const RegionNode* pEnd, const RegionNode* q,
                  const RegionNode* qEnd) {
  const auto most = static_cast<std::uint32_t>((pEnd - p) + (qEnd - q));
  return out.HasRoomFor(most) ? RoomKnown(out, p, pEnd, q, qEnd) : Checked(out, p, pEnd, q, qEnd);
}

// The spans of both bands in x order, overlapping and touching ones merged.
// Each merged span is appended once, when the next one leaves a gap; none
// is empty, as each holds a rectangle.
template <bool kRoomKnown>
bool UnionSpans(RectBuilder& out, const RegionNode* p, const RegionNode* pEnd, const RegionNode* q,
                const RegionNode* qEnd) {
  // Both bands hold at least one rectangle.
  std::int32_t x1, x2;
  if (p->x1 < q->x1) {
    x1 = p->x1, x2 = p->x2, ++p;
  } else {
    x1 = q->x1, x2 = q->x2, ++q;
  }
  const auto append = [&] { return Emit<kRoomKnown>(out, x1, x2); };
  const auto take = [&](const RegionNode* taken) {
    if (taken->x1 <= x2) {
      x2 = std::max<std::int32_t>(x2, taken->x2);
      return true;
    }
    const bool appended = append();
    x1 = taken->x1, x2 = taken->x2;
    return appended;
  };
  // The band whose last span comes first (the other's on a tie, as the
  // choice goes) runs out first, so only its end is watched while the two
  // are merged; the other's rest follows.
  if (pEnd[-1].x1 < qEnd[-1].x1) {
    while (p != pEnd) {
      if (!take(p->x1 < q->x1 ? p++ : q++)) return false;
    }
  } else {
    while (q != qEnd) {
      if (!take(p->x1 < q->x1 ? p++ : q++)) return false;
    }
  }
  for (; p != pEnd; ++p) {
    if (!take(p)) return false;
  }
  for (; q != qEnd; ++q) {
    if (!take(q)) return false;
  }
  return append();
}

constexpr OverlapFunction UnionBand = WithRoomOnce<UnionSpans<true>, UnionSpans<false>>;

bool IntersectBand(RectBuilder& out, const RegionNode* p, const RegionNode* pEnd, const RegionNode* q,
                   const RegionNode* qEnd) {
  while (p != pEnd && q != qEnd) {
    const std::int32_t x1 = std::max(p->x1, q->x1);
    const std::int32_t x2 = std::min(p->x2, q->x2);
    if (x1 < x2 && !out.Append(x1, x2)) return false;
    const std::int32_t pRight = p->x2, qRight = q->x2;
    if (pRight <= qRight) ++p;
    if (qRight <= pRight) ++q;
  }
  return true;
}

bool SubtractBand(RectBuilder& out, const RegionNode* p, const RegionNode* pEnd, const RegionNode* q,
                  const RegionNode* qEnd) {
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
    const RegionNode& minuend = *p;
    const RegionNode& subtrahend = *q;
    if (subtrahend.x2 <= x1) {
      ++q;
    } else if (subtrahend.x1 <= x1) {
      x1 = subtrahend.x2;
      advance();
    } else if (subtrahend.x1 < minuend.x2) {
      if (!out.Append(x1, subtrahend.x1)) return false;
      x1 = subtrahend.x2;
      advance();
    } else {
      if (x1 < minuend.x2 && !out.Append(x1, minuend.x2)) return false;
      ++p;
      if (p != pEnd) x1 = p->x1;
    }
  }
  while (p != pEnd) {
    if (!out.Append(x1, p->x2)) return false;
    ++p;
    if (p != pEnd) x1 = p->x1;
  }
  return true;
}

// The band functions are template arguments, so each combination gets a
// sweep of its own with the per-rectangle work inlined. None: nullptr.
template <auto Band>
constexpr bool kGiven = !std::is_same_v<decltype(Band), std::nullptr_t>;

// One output band from y1 to y2, filled by fill (a call of a band function).
template <class Fill>
bool OutputBand(RectBuilder& out, std::int32_t y1, std::int32_t y2, Fill&& fill) {
  out.OpenBand(y1, y2);
  if (!fill()) return false;
  out.CloseBand();
  return true;
}

// The bands left of one operand once the other's ended.
template <auto NonOverlap>
bool SweepRemaining(RectBuilder& out, BandSpan band, BandReader& bands, std::int32_t ybot) {
  constexpr BandFunction nonOverlap = NonOverlap;
  for (; !band.Empty(); band = bands.Read()) {
    if (!OutputBand(out, std::max<std::int32_t>(band.begin->y1, ybot), band.begin->y2,
                    [&] { return nonOverlap(out, band.begin, band.end); })) {
      return false;
    }
  }
  return true;
}

// restAtEnd: the first operand's bands were all used before the second's
// ended, so whatever follows them in its list comes next.
template <auto Overlap, auto NonOverlap1, auto NonOverlap2>
bool RegionOp(RectBuilder& out, BandReader& r, BandReader& s, std::int32_t ybot,
              bool* restAtEnd = nullptr) {
  constexpr OverlapFunction overlap = Overlap;
  // A band that reaches further down than the other's is met again.
  BandSpan a = r.Read(), b = s.Read();

  while (!a.Empty() && !b.Empty()) {
    const std::int32_t aTop = a.begin->y1, aBottom = a.begin->y2;
    const std::int32_t bTop = b.begin->y1, bBottom = b.begin->y2;

    std::int32_t ytop;
    if (aTop < bTop) {
      const std::int32_t top = std::max(aTop, ybot);
      const std::int32_t bottom = std::min(aBottom, bTop);
      if constexpr (kGiven<NonOverlap1>) {
        if (top != bottom &&
            !OutputBand(out, top, bottom, [&] { return NonOverlap1(out, a.begin, a.end); })) {
          return false;
        }
      }
      ytop = bTop;
    } else if (bTop < aTop) {
      const std::int32_t top = std::max(bTop, ybot);
      const std::int32_t bottom = std::min(bBottom, aTop);
      if constexpr (kGiven<NonOverlap2>) {
        if (top != bottom &&
            !OutputBand(out, top, bottom, [&] { return NonOverlap2(out, b.begin, b.end); })) {
          return false;
        }
      }
      ytop = aTop;
    } else {
      ytop = aTop;
    }

    ybot = std::min(aBottom, bBottom);
    if (ytop < ybot &&
        !OutputBand(out, ytop, ybot, [&] { return overlap(out, a.begin, a.end, b.begin, b.end); })) {
      return false;
    }

    if (aBottom == ybot) a = r.Read();
    if (bBottom == ybot) b = s.Read();
  }

  if (restAtEnd != nullptr) *restAtEnd = a.Empty();
  if constexpr (kGiven<NonOverlap1>) {
    if (!SweepRemaining<NonOverlap1>(out, a, r, ybot)) return false;
  }
  if constexpr (kGiven<NonOverlap2>) {
    if (!SweepRemaining<NonOverlap2>(out, b, s, ybot)) return false;
  }
  return true;
}

// Nodes a result may take before the free list's: the part of the target
// it replaces, whose nodes were just read and are still in the cache. When
// the operation succeeds they are either used or freed.
struct SpareNodes {
  std::int32_t first = kNoNode, last = kNoNode;
};

// Bands put into a result unchanged before and after the sweep's, and
// merged with its first and last band where they touch and match.
struct Seeds {
  BandSpan before, after;
};

bool SeedBand(RectBuilder& out, BandSpan band) {
  return band.Empty() || OutputBand(out, band.begin->y1, band.begin->y2,
                                    [&] { return CopyBand(out, band.begin, band.end); });
}

// Runs the sweep over both operands into ResultRects. False when the
// result cannot fit into the pool. Its loops are where every combination
// spends its time; starting it on a cache line of its own keeps their
// speed from shifting with unrelated code placed before it.
template <auto Overlap, auto NonOverlap1, auto NonOverlap2>
[[gnu::aligned(64)]] bool SweepIntoResultRects(const Operand& first, const Operand& second, std::int32_t ybot,
                          bool* restAtEnd = nullptr, Seeds seeds = {}) {
  RectBuilder out(ResultRects(), ResultBands(), ResultRoom());
  BandReader r = first.Reader(OperandCopies(0));
  BandReader s = second.Reader(OperandCopies(1));
  return SeedBand(out, seeds.before) &&
         RegionOp<Overlap, NonOverlap1, NonOverlap2>(out, r, s, ybot, restAtEnd) &&
         SeedBand(out, seeds.after);
}

// Links ResultRects into the work region (emptied first, which also frees
// what an earlier failed operation left there). A whole result (runFirst)
// is cut from the pool's free run when it fits there; a part rebuilt inside
// a list takes the spare nodes first. False, with the pool, the spare nodes
// and the work region as they were, when the pool ran out.
// skipFreeList: only the spare nodes and the free run supply the result;
// spare nodes it leaves go onto the free list.
bool LinkIntoWorkRegion(LinkedBands& linked, bool runFirst, SpareNodes spare = {},
                        bool skipFreeList = false) {
  Region& work = WorkRegion();
  work.ClearRegion();
  RegionPoolState& pool = RegionPool();
  NodeSupply supply{skipFreeList ? kNoNode : pool.freeHead, pool.freeRunStart, runFirst};
  std::int32_t spareLink = kNoNode;
  if (spare.first >= 0) {
    spareLink = pool.nodes[spare.last].next;
    pool.nodes[spare.last].next = supply.chain;
    supply.chain = spare.first;
  }
  if (!LinkRects(ResultRects(), ResultBands(), supply, linked)) {
    if (spare.first >= 0) pool.nodes[spare.last].next = spareLink;
    return false;
  }
  if (skipFreeList && supply.chain != kNoNode) {
    // What is left of the spare nodes ends at spare.last.
    pool.nodes[spare.last].next = pool.freeHead;
  }
  if (!skipFreeList || supply.chain != kNoNode) pool.freeHead = supply.chain;
  pool.freeRunStart = supply.runStart;
  RegionBuilder::First(work) = linked.first;
  RegionBuilder::Last(work) = linked.last;
  RegionBuilder::Count(work) = linked.count;
  RegionBuilder::SetBounds(work, linked.bounds);
  RegionBuilder::SetRun(work, linked.run);
  if (linked.count != 0) RegionBuilder::MarkCurrent(work);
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

// Builds the result in the work region and swaps it into the target when
// complete; the swap hands the target's old nodes to the work region, which
// frees them. The sweep may be inlined here: aligned for the same reason.
template <auto Overlap, auto NonOverlap1, auto NonOverlap2>
[[gnu::aligned(64)]] bool SweepInto(Region& result, const Operand& r, const Operand& s) {
  const std::int32_t ybot = std::min(r.bounds.top, s.bounds.top);
  if (!SweepIntoResultRects<Overlap, NonOverlap1, NonOverlap2>(r, s, ybot)) {
    return false;
  }
  // The operands are read. A target whose nodes lie just below the free run
  // gives them back to it first when the result is sure to fit there, so
  // the result takes their place instead of moving the free run on.
  if (RegionBuilder::PackedBelowFreeRun(result) &&
      ResultRects().Count() <=
          static_cast<std::uint32_t>(RegionPool().capacity - RegionBuilder::LowestNode(result))) {
    result.ClearRegion();
  }
  LinkedBands linked;
  if (!LinkIntoWorkRegion(linked, true)) return false;
  result.SwapRegions(WorkRegion());
  WorkRegion().ClearRegion();
  return true;
}

bool IsSingleRect(const Region& region) { return region.Count() == 1; }

// A union that grows a region one run by moving more than this many nodes,
// and more than kMovedPerRebuilt per node it rebuilds, links its new nodes in
// from the free run instead.
constexpr std::int32_t kLongestMove = 256;
constexpr std::int32_t kMovedPerRebuilt = 32;
// A region so scattered is made one run again when it has had about one
// such union per this many of its nodes: each relink is paid for by the
// moves it saved.
constexpr std::int32_t kUnionsPerRelink = 8;

// Makes a packed region one run again on the nodes it holds: its bands are
// read into the result array in list order and written back from its lowest
// node on, with a fresh band chain.
void RelinkAsRunWhereItLies(Region& region) {
  const std::int32_t count = region.Count();
  const std::int32_t lowest = RegionBuilder::LowestNode(region);
  {
    RectBuilder out(ResultRects(), ResultBands(), static_cast<std::uint32_t>(count));
    std::int32_t top = INT32_MIN;
    region.ForEachNode([&](const RegionNode& node) {
      if (node.y1 != top) {
        top = node.y1;
        out.OpenBand(node.y1, node.y2);
        out.CloseCopiedBand();
      }
      out.Put(node.x1, node.x2);
    });
  }
  LinkedBands linked;
  LinkRectsAt(ResultRects(), ResultBands(), lowest, linked);
  RegionBuilder::First(region) = linked.first;
  RegionBuilder::Last(region) = linked.last;
  RegionBuilder::SetRun(region, true);
  RegionBuilder::ScatteredUnions(region) = 0;
}

// The union into the first operand, rebuilding only the bands the other
// region reaches. Regions keep the banded, coalesced form, so the target's
// bands wholly above the other region's top and those from its bottom down
// would come out of the whole sweep unchanged: they stay where they are, and
// the sweep runs over the bands between. The merges the whole sweep would
// make where the rebuilt part meets them are made when it is put in place.
class UnionInPlace {
 public:
  UnionInPlace(Region& target, const Operand& other) : target_(target), other_(other) {}

  bool Run() {
    // A packed region is left scattered only while it keeps growing at its
    // top from the free run; any other union finds it one run again.
    if (RegionBuilder::PackedNotRun(target_) &&
        (!RegionBuilder::PackedBelowFreeRun(target_) || NodeAt(target_.FirstNode()).y2 <= other_.top)) {
      RelinkAsRunWhereItLies(target_);
    }
    FindUnchangedBands();
    if (RegionBuilder::RunBelowFreeRun(target_) && RunStaysRun()) return true;
    bool restAtStop = false;
    LinkedBands built;
    const SpareNodes middle = middleCount_ != 0 ? SpareNodes{middleStart_, middleLast_} : SpareNodes{};
    if (!SweepIntoResultRects<UnionBand, CopyBand, CopyBand>(Middle(), other_, ybot_, &restAtStop)) {
      return false;  // the target was not touched
    }
    // A part of a list takes the nodes it replaces first. A list whose
    // nodes lie packed below the free run takes the rest from there, so
    // that it stays packed and can be made one run again where it lies.
    bool fromFreeRun = RegionBuilder::PackedBelowFreeRun(target_);
    if (fromFreeRun && !RegionBuilder::IsRun(target_) &&
        ResultRects().Count() < static_cast<std::uint32_t>(middleCount_)) {
      // Nodes it gave back would leave holes: it is made one run first,
      // and the union starts over on that.
      RelinkAsRunWhereItLies(target_);
      return UnionInPlace(target_, other_).Run();
    }
    RegionPoolState& pool = RegionPool();
    const std::int32_t runStartBefore = pool.freeRunStart;
    const std::int32_t countBefore = target_.Count();
    if (!(fromFreeRun && LinkIntoWorkRegion(built, false, middle, true))) {
      fromFreeRun = false;
      if (!LinkIntoWorkRegion(built, false, middle)) return false;  // the target was not touched
    }
    RegionBuilder::SetRun(target_, built.run && prefixLast_ == kNoNode && suffixStart_ == kNoNode);
    PutInPlace(built.lastBand, built.chainTail, restAtStop);
    // Packed still when it gave no node away: it took only free run nodes.
    if (fromFreeRun && target_.Count() - countBefore == pool.freeRunStart - runStartBefore) {
      KeepPacked();
    } else {
      RegionBuilder::ScatteredUnions(target_) = 0;
    }
    return true;
  }

 private:
  // The target's bands the other region reaches, as the sweep reads them.
  Operand Middle() const { return Operand{middleStart_, middleCount_, RegionBuilder::IsRun(target_)}; }

  // A target that is one run ending where the free run begins stays one
  // run: the rebuilt part is written where it was, and the bands below it
  // move up or down by what it grew or shrank, into or out of the free run.
  // Regions built rectangle by rectangle stay one run so, and every later
  // reading of them runs straight through memory. The prefix's last band
  // and the suffix's first are rebuilt too, so that the merges with them
  // happen while the result is still an array. False, with nothing
  // changed, when the free run cannot take the growth.
  bool RunStaysRun() {
    const RegionNode* const nodes = region_detail::poolNodes;
    const std::int32_t last = RegionBuilder::LastOf(target_);
    Seeds seeds;
    std::int32_t start = middleStart_;
    if (prefixLastBand_ != kNoNode) {
      seeds.before = {nodes + prefixLastBand_, nodes + prefixLast_ + 1};
      start = prefixLastBand_;
    }
    // The first node that keeps its rectangle and moves.
    std::int32_t kept = last + 1;
    if (suffixStart_ != kNoNode) {
      kept = suffixStart_ + 1;
      while (kept <= last && nodes[kept].y1 == nodes[suffixStart_].y1) ++kept;
      seeds.after = {nodes + suffixStart_, nodes + kept};
    }
    if (!SweepIntoResultRects<UnionBand, CopyBand, CopyBand>(Middle(), other_, ybot_, nullptr,
                                                             seeds)) {
      return false;
    }
    const auto length = static_cast<std::int32_t>(ResultRects().Count());
    const std::int32_t growth = length - (kept - start);
    if (growth > FreeRunLength()) return false;
    const std::int32_t keptCount = last + 1 - kept;
    // Growth at the top of a long region, as when it is built from the
    // bottom up, would move the whole region on each union; the new nodes
    // are linked in from the free run instead (Run), and the region is made
    // one run again after many such unions.
    if (growth > 0 && prefixLastBand_ == kNoNode && keptCount > kLongestMove &&
        keptCount > kMovedPerRebuilt * (kept - start)) {
      return false;
    }
    // The suffix's first band is rebuilt, so the chain goes on after it.
    std::int32_t chainAfter = chainAfter_;
    const bool afterOnChain = !seeds.after.Empty() && chainAfter == suffixStart_;
    if (afterOnChain) chainAfter = BandLink(suffixStart_);
    if (keptCount != 0) MoveKeptNodes(kept, keptCount, growth);
    if (chainAfter != kNoNode) chainAfter += growth;

    RegionPoolState& pool = RegionPool();
    LinkedBands built;
    LinkRectsAt(ResultRects(), ResultBands(), start, built);
    pool.freeRunStart += growth;
    if (keptCount != 0) pool.nodes[built.last].next = built.last + 1;
    RegionBuilder::Last(target_) = last + growth;
    RegionBuilder::Count(target_) += growth;
    // The rebuilt list's last band takes the chain's place of the band it
    // was rebuilt from; else regions built bottom up, whose rebuilt part is
    // always short, would never get links.
    std::int32_t chainTail = built.chainTail;
    if (afterOnChain && built.lastBand != chainTail) {
      pool.bandLinks[chainTail] = built.lastBand;
      chainTail = built.lastBand;
    }
    JoinBandChains(start, false, chainTail, chainAfter);
    SetUnionBounds();
    return true;
  }

  // Keeps the target packed below the free run, and puts it into one run
  // where it lies once the unions that scattered it could pay for that.
  void KeepPacked() {
    if (RegionBuilder::IsRun(target_)) return;
    RegionBuilder::SetPacked(target_, RegionPool().freeRunStart);
    std::int32_t& scattered = RegionBuilder::ScatteredUnions(target_);
    if (++scattered * kUnionsPerRelink > target_.Count() + kUnionsPerRelink * kUnionsPerRelink) {
      RelinkAsRunWhereItLies(target_);
    }
  }

  // Moves count nodes from first on, with their band chain links, by
  // distance, and links them anew, each to the next.
  static void MoveKeptNodes(std::int32_t first, std::int32_t count, std::int32_t distance) {
    if (distance == 0) return;
    SetBandLinksBelow(first + distance + count);
    RegionPoolState& pool = RegionPool();
    const auto size = static_cast<std::size_t>(count);
    std::memmove(pool.bandLinks + first + distance, pool.bandLinks + first,
                 size * sizeof(std::int32_t));
    // Each node is written once, with its new link: the far end first when
    // the nodes move up, so that none is overwritten before it is read.
    const std::int32_t end = first + distance + count;
    const auto move = [&pool, distance](std::int32_t to) {
      RegionNode node = pool.nodes[to - distance];
      node.next = to + 1;
      pool.nodes[to] = node;
    };
    if (distance > 0) {
      for (std::int32_t to = end - 1; to >= first + distance; --to) move(to);
    } else {
      for (std::int32_t to = first + distance; to < end; ++to) move(to);
    }
    pool.nodes[end - 1].next = kNoNode;
    // A link of the chain names a node further down, so it moves with it.
    // The links of nodes off the chain are never read; moving them all in
    // one straight pass costs less than hopping along the chain, which in
    // a region built bottom up holds every band.
    for (std::int32_t i = first + distance; i < end; ++i) {
      pool.bandLinks[i] += pool.bandLinks[i] != kNoNode ? distance : 0;
    }
  }

  // Prefix: whole bands ending at or above the other region's top. Suffix:
  // bands starting at or below its bottom. The middle lies between.
  void FindUnchangedBands() {
    const std::int32_t otherTop = other_.top;
    const std::int32_t otherBottom = other_.bottom;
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
                                   : std::min<std::int32_t>(target_.Bounds().top, other_.bounds.top);
  }

  // Puts the work region's list, built on the middle's nodes, where the middle
  // was and makes the two merges.
  void PutInPlace(std::int32_t builtLastBand, std::int32_t builtChainTail, bool restAtStop) {
    Region& work = WorkRegion();
    const std::int32_t builtFirst = RegionBuilder::First(work);
    const std::int32_t builtLast = RegionBuilder::Last(work);
    const std::int32_t builtCount = RegionBuilder::Count(work);
    RegionPoolState& pool = RegionPool();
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
    SetUnionBounds();
  }

  // A union's bounds hold both operands' bounds and nothing more.
  void SetUnionBounds() {
    const Rect oldBounds = target_.Bounds(), otherBounds = other_.bounds;
    const std::int32_t top = NodeAt(target_.FirstNode()).y1;
    const std::int32_t bottom = NodeAt(RegionBuilder::LastOf(target_)).y2;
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
    // The built list begins the region, or begins at the prefix's last link
    // (its last band was rebuilt), so the chain laid over it goes on from there.
    if (prefixTail == kNoNode || prefixTail == builtFirst) {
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
  const Operand other_;
  BandChainLayer prefixChain_;
  std::int32_t chainAfter_ = kNoNode;
  std::int32_t prefixLastBand_ = kNoNode, prefixLast_ = kNoNode;
  std::int32_t middleStart_ = kNoNode, middleLast_ = kNoNode, middleCount_ = 0;
  std::int32_t suffixStart_ = kNoNode;
  std::int32_t ybot_ = 0;
};

}  // namespace

bool UnionNodeIntoRegion(Region& target, const RegionNode& node) {
  const Operand rect = Operand::Of(node);
  const auto becomeRect = [&] {
    target.ClearRegion();
    if (!target.AppendRegionRect(node.y1, node.x1, node.y2, node.x2)) return false;
    target.RecalcRegionBounds();
    return true;
  };
  if (target.IsEmpty()) return becomeRect();
  if (IsSingleRect(target) && target.Bounds().RectInsideRect(rect.bounds)) return true;
  if (rect.bounds.RectInsideRect(target.Bounds())) return becomeRect();
  return UnionInPlace(target, rect).Run();
}

bool SubtractNodeFromRegion(Region& target, const RegionNode& node) {
  const Operand rect = Operand::Of(node);
  if (target.IsEmpty() || !target.Bounds().RectsOverlap(rect.bounds)) return true;
  return SweepInto<SubtractBand, CopyBand, nullptr>(target, Operand::Of(target), rect);
}

bool UnionRegions(const Region& a, const Region& b, Region& result) {
  if (&a == &b || a.IsEmpty()) return CopyResult(b, result);
  if (b.IsEmpty()) return CopyResult(a, result);
  if (IsSingleRect(a) && a.Bounds().RectInsideRect(b.Bounds())) return CopyResult(a, result);
  if (IsSingleRect(b) && b.Bounds().RectInsideRect(a.Bounds())) return CopyResult(b, result);
  if (&result == &a) return UnionInPlace(result, Operand::Of(b)).Run();
  return SweepInto<UnionBand, CopyBand, CopyBand>(result, Operand::Of(a), Operand::Of(b));
}

bool SubtractRegions(const Region& minuend, const Region& subtrahend, Region& result) {
  if (minuend.IsEmpty() || subtrahend.IsEmpty() ||
      !minuend.Bounds().RectsOverlap(subtrahend.Bounds())) {
    return CopyResult(minuend, result);
  }
  return SweepInto<SubtractBand, CopyBand, nullptr>(result, Operand::Of(minuend),
                                                    Operand::Of(subtrahend));
}

bool IntersectRegions(const Region& a, const Region& b, Region& result) {
  if (a.IsEmpty() || b.IsEmpty() || !a.Bounds().RectsOverlap(b.Bounds())) {
    result.ClearRegion();
    return true;
  }
  return SweepInto<IntersectBand, nullptr, nullptr>(result, Operand::Of(a), Operand::Of(b));
}

}  // namespace velto
