// Union, subtraction and intersection of regions by a sweep over the y bands
// of both operands. The result is built apart, in the work region, and swapped
// into the target only when it is complete, so the target may be an operand
// and a failed operation leaves the target as it was.
#include <algorithm>

#include "gui/Region.h"
#include "gui/RegionPool.h"

namespace velto {
namespace {

Region& WorkRegion() {
  static Region region;
  return region;
}

const RegionNode& NodeAt(std::int32_t index) { return RegionNodeAt(index); }
std::int32_t Next(std::int32_t index) { return NodeAt(index).next; }

// The first node after the band that starts at index.
std::int32_t BandEnd(std::int32_t index) {
  const std::int16_t top = NodeAt(index).y1;
  std::int32_t end = Next(index);
  while (end != kNoNode && NodeAt(end).y1 == top) end = Next(end);
  return end;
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
  // The node the next append will take.
  std::int32_t NextFree() const { return free_; }
  RegionNode& Node(std::int32_t index) { return nodes_[index]; }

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
    } else {
      nodes_[last_].next = index;
    }
    if (last_ == kNoNode || nodes_[last_].y1 != y1) lastBand_ = index;
    last_ = index;
    ++count_;
    Widen(x1, x2);
    return true;
  }

  // Grows the last rectangle to the right (a union merging spans).
  void ExtendLast(std::int32_t x2) {
    RegionNode& node = nodes_[last_];
    if (x2 > node.x2) {
      node.x2 = static_cast<std::int16_t>(x2);
      Widen(node.x1, x2);
    }
  }

  // Merges the band starting at curStart into the band starting at prevStart
  // when they touch and have identical spans. Returns the start of the last
  // band, the prevStart of the next call.
  std::int32_t CoalesceBands(std::int32_t prevStart, std::int32_t curStart) {
    if (prevStart == kNoNode) prevStart = first_;
    if (prevStart == curStart || nodes_[prevStart].y2 != nodes_[curStart].y1) return lastBand_;
    // One walk over both bands pair by pair: equal in number and spans.
    const std::int16_t curTop = nodes_[curStart].y1;
    std::int32_t a = prevStart, b = curStart, prevLast = kNoNode, curLast = kNoNode;
    std::int32_t pairs = 0;
    while (a != curStart) {
      if (b == kNoNode || nodes_[b].y1 != curTop || nodes_[a].x1 != nodes_[b].x1 ||
          nodes_[a].x2 != nodes_[b].x2) {
        return lastBand_;
      }
      prevLast = a, curLast = b, ++pairs;
      a = nodes_[a].next, b = nodes_[b].next;
    }
    if (b != kNoNode && nodes_[b].y1 == curTop) return lastBand_;  // the current band is longer

    const std::int16_t newBottom = nodes_[curStart].y2;
    for (std::int32_t i = prevStart; i != curStart; i = nodes_[i].next) nodes_[i].y2 = newBottom;
    count_ -= pairs;
    nodes_[prevLast].next = b;
    nodes_[curLast].next = free_;
    free_ = curStart;
    if (b == kNoNode) {
      last_ = prevLast;
      lastBand_ = prevStart;
    }
    return lastBand_;
  }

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
};

using OverlapFunction = bool (*)(ResultList& out, std::int32_t p, std::int32_t pEnd,
                                 std::int32_t q, std::int32_t qEnd, std::int32_t y1,
                                 std::int32_t y2);
using BandFunction = bool (*)(ResultList& out, std::int32_t band, std::int32_t bandEnd,
                              std::int32_t y1, std::int32_t y2);

bool CopyBand(ResultList& out, std::int32_t band, std::int32_t bandEnd, std::int32_t y1,
              std::int32_t y2) {
  for (std::int32_t i = band; i != bandEnd;) {
    const RegionNode& node = NodeAt(i);
    if (!out.Append(y1, node.x1, y2, node.x2)) return false;
    i = node.next;
  }
  return true;
}

// Adds [x1, x2) to the band being built, merging with its last rectangle
// when they overlap or touch.
bool UnionSpan(ResultList& out, std::int32_t x1, std::int32_t x2, std::int32_t y1,
               std::int32_t y2) {
  const std::int32_t last = out.Last();
  if (last != kNoNode) {
    const RegionNode& node = out.Node(last);
    if (node.y1 == y1 && node.y2 == y2 && x1 <= node.x2) {
      out.ExtendLast(x2);
      return true;
    }
  }
  return out.Append(y1, x1, y2, x2);
}

bool UnionBand(ResultList& out, std::int32_t p, std::int32_t pEnd, std::int32_t q,
               std::int32_t qEnd, std::int32_t y1, std::int32_t y2) {
  while (p != pEnd || q != qEnd) {
    std::int32_t taken;
    if (q == qEnd || (p != pEnd && NodeAt(p).x1 < NodeAt(q).x1)) {
      taken = p;
      p = Next(p);
    } else {
      taken = q;
      q = Next(q);
    }
    if (!UnionSpan(out, NodeAt(taken).x1, NodeAt(taken).x2, y1, y2)) return false;
  }
  return true;
}

bool IntersectBand(ResultList& out, std::int32_t p, std::int32_t pEnd, std::int32_t q,
                   std::int32_t qEnd, std::int32_t y1, std::int32_t y2) {
  while (p != pEnd && q != qEnd) {
    const RegionNode& a = NodeAt(p);
    const RegionNode& b = NodeAt(q);
    const std::int32_t x1 = std::max(a.x1, b.x1);
    const std::int32_t x2 = std::min(a.x2, b.x2);
    if (x1 < x2 && !out.Append(y1, x1, y2, x2)) return false;
    if (a.x2 < b.x2) {
      p = a.next;
    } else if (b.x2 < a.x2) {
      q = b.next;
    } else {
      p = a.next;
      q = b.next;
    }
  }
  return true;
}

bool SubtractBand(ResultList& out, std::int32_t p, std::int32_t pEnd, std::int32_t q,
                  std::int32_t qEnd, std::int32_t y1, std::int32_t y2) {
  std::int32_t x1 = NodeAt(p).x1;
  // After the subtrahend's rectangle ends at x1: the minuend's rectangle is
  // used up when x1 reached its end, else the next subtrahend comes.
  auto advance = [&] {
    if (x1 >= NodeAt(p).x2) {
      p = Next(p);
      if (p != pEnd) x1 = NodeAt(p).x1;
    } else {
      q = Next(q);
    }
  };
  while (p != pEnd && q != qEnd) {
    const RegionNode& minuend = NodeAt(p);
    const RegionNode& subtrahend = NodeAt(q);
    if (subtrahend.x2 <= x1) {
      q = subtrahend.next;
    } else if (subtrahend.x1 <= x1) {
      x1 = subtrahend.x2;
      advance();
    } else if (subtrahend.x1 < minuend.x2) {
      if (!out.Append(y1, x1, y2, subtrahend.x1)) return false;
      x1 = subtrahend.x2;
      advance();
    } else {
      if (x1 < minuend.x2 && !out.Append(y1, x1, y2, minuend.x2)) return false;
      p = minuend.next;
      if (p != pEnd) x1 = NodeAt(p).x1;
    }
  }
  while (p != pEnd) {
    if (!out.Append(y1, x1, y2, NodeAt(p).x2)) return false;
    p = Next(p);
    if (p != pEnd) x1 = NodeAt(p).x1;
  }
  return true;
}

// Tracks how the result grows, to coalesce each new band.
class BandCoalescer {
 public:
  explicit BandCoalescer(ResultList& out) : out_(out) { Note(); }

  void Note() {
    count_ = out_.Count();
    bandStart_ = out_.NextFree();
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

bool SweepRemaining(ResultList& out, std::int32_t band, BandFunction nonOverlap,
                    std::int32_t ybot) {
  while (band != kNoNode) {
    const std::int32_t end = BandEnd(band);
    const RegionNode& node = NodeAt(band);
    if (!nonOverlap(out, band, end, std::max<std::int32_t>(node.y1, ybot), node.y2)) {
      return false;
    }
    band = end;
  }
  return true;
}

bool RegionOp(ResultList& out, const Region& r, const Region& s, OverlapFunction overlap,
              BandFunction nonOverlap1, BandFunction nonOverlap2) {
  std::int32_t p = r.FirstNode();
  std::int32_t q = s.FirstNode();
  std::int32_t ybot = std::min(r.Bounds().top, s.Bounds().top);
  BandCoalescer coalescer(out);

  while (p != kNoNode && q != kNoNode) {
    coalescer.Note();
    const std::int32_t pEnd = BandEnd(p);
    const std::int32_t qEnd = BandEnd(q);
    const RegionNode& a = NodeAt(p);
    const RegionNode& b = NodeAt(q);

    std::int32_t ytop;
    if (a.y1 < b.y1) {
      const std::int32_t top = std::max<std::int32_t>(a.y1, ybot);
      const std::int32_t bottom = std::min<std::int32_t>(a.y2, b.y1);
      if (top != bottom && nonOverlap1 && !nonOverlap1(out, p, pEnd, top, bottom)) return false;
      ytop = b.y1;
    } else if (b.y1 < a.y1) {
      const std::int32_t top = std::max<std::int32_t>(b.y1, ybot);
      const std::int32_t bottom = std::min<std::int32_t>(b.y2, a.y1);
      if (top != bottom && nonOverlap2 && !nonOverlap2(out, q, qEnd, top, bottom)) return false;
      ytop = a.y1;
    } else {
      ytop = a.y1;
    }
    coalescer.CoalesceIfGrown();

    ybot = std::min(a.y2, b.y2);
    if (ytop < ybot && !overlap(out, p, pEnd, q, qEnd, ytop, ybot)) return false;
    coalescer.CoalesceIfGrown();

    if (a.y2 == ybot) p = pEnd;
    if (b.y2 == ybot) q = qEnd;
  }

  if (p != kNoNode && nonOverlap1 && !SweepRemaining(out, p, nonOverlap1, ybot)) return false;
  if (q != kNoNode && nonOverlap2 && !SweepRemaining(out, q, nonOverlap2, ybot)) return false;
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
bool SweepInto(Region& result, const Region& r, const Region& s, OverlapFunction overlap,
               BandFunction nonOverlap1, BandFunction nonOverlap2) {
  WorkRegion().ClearRegion();
  bool complete;
  {
    ResultList out;
    complete = RegionOp(out, r, s, overlap, nonOverlap1, nonOverlap2);
  }
  if (!complete) return false;
  result.SwapRegions(WorkRegion());
  WorkRegion().ClearRegion();
  return true;
}

bool IsSingleRect(const Region& region) { return region.Count() == 1; }

}  // namespace

bool UnionRegions(const Region& a, const Region& b, Region& result) {
  if (&a == &b || a.IsEmpty()) return CopyResult(b, result);
  if (b.IsEmpty()) return CopyResult(a, result);
  if (IsSingleRect(a) && a.Bounds().RectInsideRect(b.Bounds())) return CopyResult(a, result);
  if (IsSingleRect(b) && b.Bounds().RectInsideRect(a.Bounds())) return CopyResult(b, result);
  return SweepInto(result, a, b, UnionBand, CopyBand, CopyBand);
}

bool SubtractRegions(const Region& minuend, const Region& subtrahend, Region& result) {
  if (minuend.IsEmpty() || subtrahend.IsEmpty() ||
      !minuend.Bounds().RectsOverlap(subtrahend.Bounds())) {
    return CopyResult(minuend, result);
  }
  return SweepInto(result, minuend, subtrahend, SubtractBand, CopyBand, nullptr);
}

bool IntersectRegions(const Region& a, const Region& b, Region& result) {
  if (a.IsEmpty() || b.IsEmpty() || !a.Bounds().RectsOverlap(b.Bounds())) {
    result.ClearRegion();
    return true;
  }
  return SweepInto(result, a, b, IntersectBand, nullptr, nullptr);
}

}  // namespace velto
