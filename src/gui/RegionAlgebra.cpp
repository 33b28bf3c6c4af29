// Union, subtraction and intersection of regions by a sweep over the y bands
// of both operands. The result is built apart, in the work region, and swapped
// into the target only when it is complete, so the target may be an operand
// and a failed operation leaves the target as it was.
#include <algorithm>

#include "gui/Region.h"
#include "gui/RegionPool.h"

namespace velto {
namespace {

using OverlapFunction = bool (*)(std::int32_t p, std::int32_t pEnd, std::int32_t q,
                                 std::int32_t qEnd, std::int32_t y1, std::int32_t y2);
using BandFunction = bool (*)(std::int32_t band, std::int32_t bandEnd, std::int32_t y1,
                              std::int32_t y2);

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

bool Append(std::int32_t y1, std::int32_t x1, std::int32_t y2, std::int32_t x2) {
  return WorkRegion().AppendRegionRect(y1, x1, y2, x2);
}

bool CopyBand(std::int32_t band, std::int32_t bandEnd, std::int32_t y1, std::int32_t y2) {
  for (std::int32_t i = band; i != bandEnd; i = Next(i)) {
    if (!Append(y1, NodeAt(i).x1, y2, NodeAt(i).x2)) return false;
  }
  return true;
}

// Adds [x1, x2) to the band being built, merging with its last rectangle
// when they overlap or touch.
bool UnionSpan(std::int32_t x1, std::int32_t x2, std::int32_t y1, std::int32_t y2) {
  Region& work = WorkRegion();
  const std::int32_t last = RegionBuilder::Last(work);
  if (last != kNoNode) {
    RegionNode& node = MutableRegionNode(last);
    if (node.y1 == y1 && node.y2 == y2 && x1 <= node.x2) {
      node.x2 = static_cast<std::int16_t>(std::max<std::int32_t>(node.x2, x2));
      return true;
    }
  }
  return Append(y1, x1, y2, x2);
}

bool UnionBand(std::int32_t p, std::int32_t pEnd, std::int32_t q, std::int32_t qEnd,
               std::int32_t y1, std::int32_t y2) {
  while (p != pEnd || q != qEnd) {
    std::int32_t taken;
    if (q == qEnd || (p != pEnd && NodeAt(p).x1 < NodeAt(q).x1)) {
      taken = p;
      p = Next(p);
    } else {
      taken = q;
      q = Next(q);
    }
    if (!UnionSpan(NodeAt(taken).x1, NodeAt(taken).x2, y1, y2)) return false;
  }
  return true;
}

bool IntersectBand(std::int32_t p, std::int32_t pEnd, std::int32_t q, std::int32_t qEnd,
                   std::int32_t y1, std::int32_t y2) {
  while (p != pEnd && q != qEnd) {
    const RegionNode& a = NodeAt(p);
    const RegionNode& b = NodeAt(q);
    const std::int32_t x1 = std::max(a.x1, b.x1);
    const std::int32_t x2 = std::min(a.x2, b.x2);
    if (x1 < x2 && !Append(y1, x1, y2, x2)) return false;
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

bool SubtractBand(std::int32_t p, std::int32_t pEnd, std::int32_t q, std::int32_t qEnd,
                  std::int32_t y1, std::int32_t y2) {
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
      if (!Append(y1, x1, y2, subtrahend.x1)) return false;
      x1 = subtrahend.x2;
      advance();
    } else {
      if (x1 < minuend.x2 && !Append(y1, x1, y2, minuend.x2)) return false;
      p = minuend.next;
      if (p != pEnd) x1 = NodeAt(p).x1;
    }
  }
  while (p != pEnd) {
    if (!Append(y1, x1, y2, NodeAt(p).x2)) return false;
    p = Next(p);
    if (p != pEnd) x1 = NodeAt(p).x1;
  }
  return true;
}

// Merges the band starting at curStart into the band starting at prevStart
// when they touch and have identical spans. Returns the start of the last
// band, the prevStart of the next call.
std::int32_t CoalesceBands(std::int32_t prevStart, std::int32_t curStart) {
  Region& work = WorkRegion();
  if (prevStart == kNoNode) prevStart = RegionBuilder::First(work);

  std::int32_t prevCount = 0, prevLast = kNoNode;
  for (std::int32_t i = prevStart; i != curStart && i != kNoNode; i = Next(i)) {
    ++prevCount;
    prevLast = i;
  }
  std::int32_t curCount = 0, curLast = kNoNode;
  const std::int16_t curTop = NodeAt(curStart).y1;
  std::int32_t after = curStart;
  while (after != kNoNode && NodeAt(after).y1 == curTop) {
    ++curCount;
    curLast = after;
    after = Next(after);
  }
  std::int32_t result = curStart;
  if (after != kNoNode) {
    // More than one band was added: the last of them starts the next job.
    for (std::int32_t i = after; i != kNoNode; i = BandEnd(i)) result = i;
  }

  if (prevCount != curCount || curCount == 0 || prevLast == kNoNode) return result;
  if (NodeAt(prevStart).y2 != curTop) return result;
  for (std::int32_t a = prevStart, b = curStart; a != curStart; a = Next(a), b = Next(b)) {
    if (NodeAt(a).x1 != NodeAt(b).x1 || NodeAt(a).x2 != NodeAt(b).x2) return result;
  }

  const std::int16_t newBottom = NodeAt(curStart).y2;
  for (std::int32_t a = prevStart; a != curStart; a = Next(a)) {
    MutableRegionNode(a).y2 = newBottom;
  }
  RegionBuilder::Count(work) -= curCount;
  MutableRegionNode(prevLast).next = after;
  RegionPoolState& pool = RegionPool();
  MutableRegionNode(curLast).next = pool.freeHead;
  pool.freeHead = curStart;
  if (after == kNoNode) {
    RegionBuilder::Last(work) = prevLast;
    result = prevStart;
  }
  return result;
}

// Tracks how the work region grows, to coalesce each new band.
class BandCoalescer {
 public:
  BandCoalescer() : prevBand_(RegionBuilder::First(WorkRegion())) { Note(); }

  void Note() {
    count_ = WorkRegion().Count();
    bandStart_ = RegionPool().freeHead;
  }

  void CoalesceIfGrown() {
    if (WorkRegion().Count() != count_) prevBand_ = CoalesceBands(prevBand_, bandStart_);
    Note();
  }

 private:
  std::int32_t prevBand_;
  std::int32_t count_ = 0;
  std::int32_t bandStart_ = kNoNode;
};

bool SweepRemaining(std::int32_t band, BandFunction nonOverlap, std::int32_t ybot) {
  while (band != kNoNode) {
    const std::int32_t end = BandEnd(band);
    const RegionNode& node = NodeAt(band);
    if (!nonOverlap(band, end, std::max<std::int32_t>(node.y1, ybot), node.y2)) return false;
    band = end;
  }
  return true;
}

bool RegionOp(const Region& r, const Region& s, OverlapFunction overlap,
              BandFunction nonOverlap1, BandFunction nonOverlap2) {
  std::int32_t p = r.FirstNode();
  std::int32_t q = s.FirstNode();
  std::int32_t ybot = std::min(r.Bounds().top, s.Bounds().top);
  BandCoalescer coalescer;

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
      if (top != bottom && nonOverlap1 && !nonOverlap1(p, pEnd, top, bottom)) return false;
      ytop = b.y1;
    } else if (b.y1 < a.y1) {
      const std::int32_t top = std::max<std::int32_t>(b.y1, ybot);
      const std::int32_t bottom = std::min<std::int32_t>(b.y2, a.y1);
      if (top != bottom && nonOverlap2 && !nonOverlap2(q, qEnd, top, bottom)) return false;
      ytop = a.y1;
    } else {
      ytop = a.y1;
    }
    coalescer.CoalesceIfGrown();

    ybot = std::min(a.y2, b.y2);
    if (ytop < ybot && !overlap(p, pEnd, q, qEnd, ytop, ybot)) return false;
    coalescer.CoalesceIfGrown();

    if (a.y2 == ybot) p = pEnd;
    if (b.y2 == ybot) q = qEnd;
  }

  if (p != kNoNode && nonOverlap1 && !SweepRemaining(p, nonOverlap1, ybot)) return false;
  if (q != kNoNode && nonOverlap2 && !SweepRemaining(q, nonOverlap2, ybot)) return false;
  coalescer.CoalesceIfGrown();
  return true;
}

void BeginRegionOp() { WorkRegion().ClearRegion(); }

void EndRegionOp(Region& target) {
  target.SwapRegions(WorkRegion());
  WorkRegion().ClearRegion();
  target.RecalcRegionBounds();
}

// A trivial result: a copy of source. The only copy that can run short of
// nodes is one into an empty target, which is put back to empty, so a failed
// combination never leaves its target half built.
bool CopyResult(const Region& source, Region& result) {
  if (source.CopyRegion(result, 0, 0)) return true;
  result.ClearRegion();
  return false;
}

bool SweepInto(Region& result, const Region& r, const Region& s, OverlapFunction overlap,
               BandFunction nonOverlap1, BandFunction nonOverlap2) {
  BeginRegionOp();
  if (!RegionOp(r, s, overlap, nonOverlap1, nonOverlap2)) return false;
  EndRegionOp(result);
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
