#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <bitset>
#include <map>
#include <random>
#include <vector>

#include "GuiTestSupport.h"
#include "gui/regions/Region.h"
#include "gui/regions/RegionBandIndex.h"
#include "gui/regions/RegionPool.h"

namespace velto {
namespace {

using test::GuiTest;

struct RegionSpan {
  std::int32_t y1, x1, y2, x2;
  bool operator==(const RegionSpan&) const = default;
};

std::vector<RegionSpan> Rects(const Region& region) {
  std::vector<RegionSpan> rects;
  region.ForEachNode([&](const RegionNode& n) { rects.push_back({n.y1, n.x1, n.y2, n.x2}); });
  return rects;
}

Region RectRegion(std::int32_t y, std::int32_t x, std::int32_t h, std::int32_t w) {
  Region region;
  EXPECT_TRUE(region.SetRegionRect(y, x, h, w));
  return region;
}

// The y-x banded form: bands sorted and apart, rectangles of a band share
// top and bottom, sorted by x and neither overlapping nor touching; no two
// touching bands have identical spans; count and bounds match the list.
void ExpectBandedForm(const Region& region) {
  const std::vector<RegionSpan> rects = Rects(region);
  ASSERT_EQ(static_cast<std::int32_t>(rects.size()), region.Count());
  std::vector<std::vector<RegionSpan>> bands;
  for (const RegionSpan& r : rects) {
    ASSERT_LT(r.y1, r.y2);
    ASSERT_LT(r.x1, r.x2);
    if (bands.empty() || bands.back().front().y1 != r.y1) {
      if (!bands.empty()) {
        ASSERT_LE(bands.back().front().y2, r.y1) << "bands overlap";
      }
      bands.push_back({r});
    } else {
      const RegionSpan& previous = bands.back().back();
      ASSERT_EQ(previous.y2, r.y2);
      ASSERT_LT(previous.x2, r.x1) << "rectangles of a band touch or overlap";
      bands.back().push_back(r);
    }
  }
  for (std::size_t i = 1; i < bands.size(); ++i) {
    const auto& above = bands[i - 1];
    const auto& below = bands[i];
    if (above.front().y2 != below.front().y1 || above.size() != below.size()) continue;
    bool same = true;
    for (std::size_t j = 0; j < above.size(); ++j) {
      same = same && above[j].x1 == below[j].x1 && above[j].x2 == below[j].x2;
    }
    EXPECT_FALSE(same) << "bands at " << below.front().y1 << " were not coalesced";
  }
  if (rects.empty()) {
    EXPECT_EQ(region.Bounds().height, 0);
    return;
  }
  std::int32_t top = 1 << 20, left = 1 << 20, bottom = -(1 << 20), right = -(1 << 20);
  for (const RegionSpan& r : rects) {
    top = std::min(top, r.y1), left = std::min(left, r.x1);
    bottom = std::max(bottom, r.y2), right = std::max(right, r.x2);
  }
  EXPECT_EQ(region.Bounds().top, top);
  EXPECT_EQ(region.Bounds().left, left);
  EXPECT_EQ(region.Bounds().Bottom(), bottom);
  EXPECT_EQ(region.Bounds().Right(), right);
}

// --- The plain pixel-set model ---------------------------------------------

constexpr std::int32_t kGrid = 40;
using PixelSet = std::bitset<kGrid * kGrid>;

PixelSet PixelSetOf(const Region& region) {
  PixelSet pixels;
  for (const RegionSpan& r : Rects(region)) {
    for (std::int32_t y = r.y1; y < r.y2; ++y) {
      for (std::int32_t x = r.x1; x < r.x2; ++x) pixels.set(y * kGrid + x);
    }
  }
  return pixels;
}

PixelSet PixelSetOf(const RegionSpan& r) {
  PixelSet pixels;
  for (std::int32_t y = r.y1; y < r.y2; ++y) {
    for (std::int32_t x = r.x1; x < r.x2; ++x) pixels.set(y * kGrid + x);
  }
  return pixels;
}

RegionSpan RandomSpan(std::mt19937& random) {
  std::uniform_int_distribution<std::int32_t> position(0, kGrid - 1);
  std::uniform_int_distribution<std::int32_t> size(1, 14);
  const std::int32_t y = position(random), x = position(random);
  return RegionSpan{y, x, std::min(kGrid, y + size(random)), std::min(kGrid, x + size(random))};
}

// A random region of several rectangles, and its pixels.
std::pair<Region, PixelSet> RandomRegion(std::mt19937& random, std::int32_t most = 6) {
  Region region;
  PixelSet pixels;
  const std::int32_t count = std::uniform_int_distribution<std::int32_t>(0, most)(random);
  for (std::int32_t i = 0; i < count; ++i) {
    const RegionSpan s = RandomSpan(random);
    EXPECT_TRUE(region.UnionRectRegion(MakeRect(s.y1, s.x1, s.y2 - s.y1, s.x2 - s.x1)));
    pixels |= PixelSetOf(s);
  }
  return {std::move(region), pixels};
}

// Union, intersection and subtraction of a and b into a third region give
// the pixels of the set operations, in the banded form.
void ExpectCombinationsMatchPixelSets(const Region& a, const Region& b, const PixelSet& pixelsA,
                                      const PixelSet& pixelsB, int round) {
  struct Case {
    const char* name;
    bool (*operation)(const Region&, const Region&, Region&);
    PixelSet expected;
  };
  const Case cases[] = {{"union", UnionRegions, pixelsA | pixelsB},
                        {"intersection", IntersectRegions, pixelsA & pixelsB},
                        {"subtraction", SubtractRegions, pixelsA & ~pixelsB}};
  for (const Case& c : cases) {
    Region result;
    ASSERT_TRUE(c.operation(a, b, result)) << c.name;
    EXPECT_EQ(PixelSetOf(result), c.expected) << c.name << " in round " << round;
    ExpectBandedForm(result);
  }
}

class RegionTest : public GuiTest {};

TEST_F(RegionTest, AlgebraMatchesPixelSetsOnRandomRegions) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 400; ++round) {
    auto [a, pixelsA] = RandomRegion(random);
    auto [b, pixelsB] = RandomRegion(random);
    ExpectBandedForm(a);
    ASSERT_EQ(PixelSetOf(a), pixelsA);

    struct Case {
      const char* name;
      bool (Region::*operation)(const Region&);
      PixelSet expected;
    };
    const Case cases[] = {{"union", &Region::UnionRegion, pixelsA | pixelsB},
                          {"intersection", &Region::IntersectRegion, pixelsA & pixelsB},
                          {"subtraction", &Region::SubtractRegion, pixelsA & ~pixelsB}};
    for (const Case& c : cases) {
      Region result;
      ASSERT_TRUE(a.CopyRegion(result, 0, 0));
      ASSERT_TRUE((result.*c.operation)(b)) << c.name;
      EXPECT_EQ(PixelSetOf(result), c.expected) << c.name << " in round " << round;
      ExpectBandedForm(result);
      for (std::int32_t probe = 0; probe < 20; ++probe) {
        const std::int32_t y = static_cast<std::int32_t>(random() % kGrid);
        const std::int32_t x = static_cast<std::int32_t>(random() % kGrid);
        EXPECT_EQ(result.PointInRegion(y, x), c.expected.test(y * kGrid + x));
      }
    }
  }
  // Every node went back to the pool.
  EXPECT_EQ(FreeRegionNodeCount(), 8192);
}

// Long lists against short ones, either way round: one operand's bands run
// out long before the other's.
TEST_F(RegionTest, AlgebraOfLongAndShortRegionsMatchesPixelSets) {
  std::mt19937 random(1612);
  for (int round = 0; round < 40; ++round) {
    auto [longer, longerPixels] = RandomRegion(random, 150);
    auto [shorter, shorterPixels] = RandomRegion(random, 4);
    for (const bool longFirst : {true, false}) {
      const Region& a = longFirst ? longer : shorter;
      const Region& b = longFirst ? shorter : longer;
      const PixelSet& pixelsA = longFirst ? longerPixels : shorterPixels;
      const PixelSet& pixelsB = longFirst ? shorterPixels : longerPixels;
      ExpectCombinationsMatchPixelSets(a, b, pixelsA, pixelsB, round);
    }
  }
  EXPECT_EQ(FreeRegionNodeCount(), 8192);
}

// Rebuilds two regions with their rectangles appended in turns, so that no
// node of either list lies next to the one it links to: the algebra reads
// operands where they lie and must follow every band across such breaks.
void InterleaveNodes(Region& a, Region& b) {
  const std::vector<RegionSpan> rectsA = Rects(a), rectsB = Rects(b);
  a.ClearRegion();
  b.ClearRegion();
  for (std::size_t i = 0; i < std::max(rectsA.size(), rectsB.size()); ++i) {
    for (auto [target, rects] : {std::pair{&a, &rectsA}, std::pair{&b, &rectsB}}) {
      if (i >= rects->size()) continue;
      const RegionSpan& r = (*rects)[i];
      ASSERT_TRUE(target->AppendRegionRect(r.y1, r.x1, r.y2, r.x2));
    }
  }
  a.RecalcRegionBounds();
  b.RecalcRegionBounds();
}

TEST_F(RegionTest, AlgebraOfRegionsOnScatteredNodesMatchesPixelSets) {
  std::mt19937 random(3107);
  for (int round = 0; round < 200; ++round) {
    auto [a, pixelsA] = RandomRegion(random, 12);
    auto [b, pixelsB] = RandomRegion(random, 12);
    InterleaveNodes(a, b);
    ASSERT_EQ(PixelSetOf(a), pixelsA);
    ASSERT_EQ(PixelSetOf(b), pixelsB);
    ExpectCombinationsMatchPixelSets(a, b, pixelsA, pixelsB, round);
    ExpectCombinationsMatchPixelSets(b, a, pixelsB, pixelsA, round);
    // The union into the target reads only the target's middle bands.
    ASSERT_TRUE(a.UnionRegion(b));
    EXPECT_EQ(PixelSetOf(a), pixelsA | pixelsB) << "union into the target in round " << round;
    ExpectBandedForm(a);
  }
  EXPECT_EQ(FreeRegionNodeCount(), 8192);
}

TEST_F(RegionTest, UnionOfAThousandRectanglesMatchesThePixels) {
  std::mt19937 random(7);
  Region region;
  PixelSet pixels;
  for (int i = 0; i < 1000; ++i) {
    const RegionSpan s = RandomSpan(random);
    ASSERT_TRUE(region.UnionRectRegion(MakeRect(s.y1, s.x1, s.y2 - s.y1, s.x2 - s.x1)));
    pixels |= PixelSetOf(s);
  }
  EXPECT_EQ(PixelSetOf(region), pixels);
  ExpectBandedForm(region);
}

// A union into one of its operands keeps the target's bands that the other
// region does not reach; the list must equal the one a whole sweep builds,
// and no node may be lost, also when the pool runs out half-way.
TEST_F(RegionTest, UnionIntoTheTargetEqualsTheWholeSweep) {
  std::mt19937 random(2611);
  for (int round = 0; round < 600; ++round) {
    auto [a, pixelsA] = RandomRegion(random);
    auto [b, pixelsB] = RandomRegion(random);
    Region whole;
    ASSERT_TRUE(UnionRegions(a, b, whole));
    ASSERT_TRUE(a.UnionRegion(b));
    ASSERT_EQ(Rects(a), Rects(whole)) << "round " << round;
    ExpectBandedForm(a);
    EXPECT_EQ(a.Bounds().top, whole.Bounds().top);
    EXPECT_EQ(a.Bounds().left, whole.Bounds().left);
    EXPECT_EQ(a.Bounds().height, whole.Bounds().height);
    EXPECT_EQ(a.Bounds().width, whole.Bounds().width);
    EXPECT_EQ(PixelSetOf(a), pixelsA | pixelsB);
  }
  EXPECT_EQ(FreeRegionNodeCount(), 8192) << "every node is back after the regions went";
}

TEST_F(RegionTest, UnionIntoTheTargetThatRunsOutLeavesItUnchanged) {
  InitRegionPool(12);
  Region target;
  for (const RegionSpan& s : {RegionSpan{0, 0, 2, 10}, RegionSpan{4, 0, 6, 3}, RegionSpan{4, 5, 6, 9}, RegionSpan{8, 0, 9, 4}}) {
    ASSERT_TRUE(target.UnionRectRegion(MakeRect(s.y1, s.x1, s.y2 - s.y1, s.x2 - s.x1)));
  }
  const std::vector<RegionSpan> before = Rects(target);
  Region other;
  ASSERT_TRUE(other.SetRegionRect(3, 1, 4, 1));
  ASSERT_TRUE(other.AppendRegionRect(3, 4, 7, 5));
  ASSERT_TRUE(other.AppendRegionRect(3, 7, 7, 8));
  ASSERT_TRUE(other.AppendRegionRect(3, 11, 7, 12));
  other.RecalcRegionBounds();
  // Eight nodes are taken; the middle needs more than the four left.
  EXPECT_FALSE(target.UnionRegion(other));
  EXPECT_EQ(Rects(target), before);
  EXPECT_EQ(FreeRegionNodeCount(), 4) << "the failed union took no node";
  target.ClearRegion();
  other.ClearRegion();
  // The failed attempt's nodes come back with the next sweep.
  Region x, y;
  ASSERT_TRUE(x.SetRegionRect(0, 0, 1, 1));
  ASSERT_TRUE(y.SetRegionRect(5, 5, 1, 1));
  ASSERT_TRUE(x.UnionRegion(y));
  x.ClearRegion();
  y.ClearRegion();
  EXPECT_EQ(FreeRegionNodeCount(), 12);
}

TEST_F(RegionTest, ShapesOfSmallCombinations) {
  struct Case {
    const char* name;
    RegionSpan a, b;
    bool (Region::*operation)(const Region&);
    std::vector<RegionSpan> expected;
  };
  const std::vector<Case> cases{
      {"side by side join", {0, 0, 10, 5}, {0, 5, 10, 9}, &Region::UnionRegion, {{0, 0, 10, 9}}},
      {"stacked equal spans coalesce", {0, 0, 5, 8}, {5, 0, 9, 8}, &Region::UnionRegion,
       {{0, 0, 9, 8}}},
      {"stacked different spans stay two bands", {0, 0, 5, 8}, {5, 1, 9, 8}, &Region::UnionRegion,
       {{0, 0, 5, 8}, {5, 1, 9, 8}}},
      {"hole in the middle", {0, 0, 9, 9}, {3, 3, 6, 6}, &Region::SubtractRegion,
       {{0, 0, 3, 9}, {3, 0, 6, 3}, {3, 6, 6, 9}, {6, 0, 9, 9}}},
      {"bounds only touch", {0, 0, 5, 5}, {5, 5, 9, 9}, &Region::IntersectRegion, {}},
      {"overlap", {0, 0, 6, 6}, {3, 2, 9, 9}, &Region::IntersectRegion, {{3, 2, 6, 6}}},
  };
  for (const Case& c : cases) {
    Region a = RectRegion(c.a.y1, c.a.x1, c.a.y2 - c.a.y1, c.a.x2 - c.a.x1);
    Region b = RectRegion(c.b.y1, c.b.x1, c.b.y2 - c.b.y1, c.b.x2 - c.b.x1);
    ASSERT_TRUE((a.*c.operation)(b)) << c.name;
    EXPECT_EQ(Rects(a), c.expected) << c.name;
  }
}

TEST_F(RegionTest, OperationsWithItself) {
  Region region = RectRegion(2, 3, 4, 5);
  ASSERT_TRUE(region.UnionRectRegion(MakeRect(10, 0, 2, 2)));
  const auto before = Rects(region);
  ASSERT_TRUE(region.UnionRegion(region));
  EXPECT_EQ(Rects(region), before);
  ASSERT_TRUE(region.SubtractRegion(region));
  EXPECT_TRUE(region.IsEmpty());
  EXPECT_EQ(region.Bounds().width, 0);
}

TEST_F(RegionTest, EmptyAndInvertedRectangles) {
  Region region;
  const std::int32_t errorsBefore = KernelSeam::ErrorCount();
  EXPECT_TRUE(region.SetRegionRect(5, 5, 0, 10));
  EXPECT_TRUE(region.IsEmpty());
  EXPECT_EQ(KernelSeam::ErrorCount(), errorsBefore);

  EXPECT_FALSE(region.SetRegionRect(5, 5, -3, 10));
  EXPECT_EQ(KernelSeam::LastErrorNumber(), 2929);
  EXPECT_EQ(KernelSeam::LastErrorLevel(), 0);
  EXPECT_TRUE(region.IsEmpty());
}

TEST_F(RegionTest, HugeRectanglesAreKeptInsideTheRegionRange) {
  Region region;
  ASSERT_TRUE(region.SetRegionRect(-2'000'000'000, -5, 2'100'000'000, 10));
  EXPECT_EQ(Rects(region), (std::vector<RegionSpan>{{-16000, -5, 16000, 5}}));
  EXPECT_EQ(region.Bounds().height, 32000);
  ASSERT_TRUE(region.SetRegionRect(30000, 0, 2'000'000'000, 2'000'000'000));
  EXPECT_TRUE(region.IsEmpty()) << "wholly beyond the range";
}

TEST_F(RegionTest, OffsetCopyAndSwap) {
  Region a = RectRegion(0, 0, 2, 3);
  Region b;
  ASSERT_TRUE(a.CopyRegion(b, 10, 20));
  EXPECT_EQ(Rects(b), (std::vector<RegionSpan>{{10, 20, 12, 23}}));
  EXPECT_EQ(b.Bounds().top, 10);
  a.OffsetRegion(-1, 1);
  EXPECT_EQ(Rects(a), (std::vector<RegionSpan>{{-1, 1, 1, 4}}));
  a.SwapRegions(b);
  EXPECT_EQ(Rects(a), (std::vector<RegionSpan>{{10, 20, 12, 23}}));
  EXPECT_EQ(Rects(b), (std::vector<RegionSpan>{{-1, 1, 1, 4}}));
}

TEST_F(RegionTest, UnboundedRegionCoversTheWholeRange) {
  const Region& unbounded = UnboundedRegion();
  EXPECT_EQ(unbounded.Count(), 1);
  EXPECT_EQ(unbounded.Bounds().top, -16000);
  EXPECT_EQ(unbounded.Bounds().height, 32000);
  EXPECT_TRUE(unbounded.PointInRegion(15999, -16000));
  EXPECT_FALSE(unbounded.PointInRegion(16000, 0));
}

TEST_F(RegionTest, ExhaustedPoolFailsAndLeavesTheTargetUnchanged) {
  InitRegionPool(0);
  Region region;
  EXPECT_FALSE(region.SetRegionRect(0, 0, 4, 4));
  EXPECT_TRUE(region.SetRegionRect(0, 0, 0, 4)) << "an empty result needs no node";
  Region other;
  EXPECT_TRUE(region.UnionRegion(other));
  EXPECT_TRUE(region.IntersectRegion(UnboundedRegion()));

  InitRegionPool(3);
  Region target = RectRegion(0, 0, 10, 10);
  Region hole = RectRegion(3, 3, 3, 3);  // two nodes used
  // Subtracting needs four fresh nodes; only one is left.
  EXPECT_FALSE(target.SubtractRegion(hole));
  EXPECT_EQ(Rects(target), (std::vector<RegionSpan>{{0, 0, 10, 10}}));
  EXPECT_EQ(FreeRegionNodeCount(), 1);
  // The next operation frees the partial result again.
  EXPECT_TRUE(target.IntersectRegion(hole));
  EXPECT_EQ(Rects(target), (std::vector<RegionSpan>{{3, 3, 6, 6}}));

  // A trivial union copy that runs short leaves an empty target empty.
  Region empty;
  Region big;
  InitRegionPool(3);
  ASSERT_TRUE(big.SetRegionRect(0, 0, 2, 2));
  ASSERT_TRUE(big.AppendRegionRect(5, 5, 6, 6));
  EXPECT_FALSE(empty.UnionRegion(big));
  EXPECT_TRUE(empty.IsEmpty());
}

// A rectangle added to a region or taken away from it is read where the
// caller holds it, so a pool with no node to spare for it still does what
// needs no more nodes than the result takes.
TEST_F(RegionTest, RectanglesAddedOrTakenAwayTakeNoNodeOfTheirOwn) {
  InitRegionPool(3);
  Region region = RectRegion(0, 0, 10, 10);
  const Region above = RectRegion(20, 0, 1, 1);
  ASSERT_EQ(FreeRegionNodeCount(), 1);
  // The result takes the one free node, then gives back the old one.
  ASSERT_TRUE(region.SubtractRectRegion(MakeRect(0, 0, 2, 10)));
  EXPECT_EQ(Rects(region), (std::vector<RegionSpan>{{2, 0, 10, 10}}));
  const Region filler = RectRegion(30, 0, 1, 1);
  ASSERT_EQ(FreeRegionNodeCount(), 0);
  // Widening the one rectangle rebuilds it on its own node.
  ASSERT_TRUE(region.UnionRectRegion(MakeRect(2, 10, 8, 5)));
  EXPECT_EQ(Rects(region), (std::vector<RegionSpan>{{2, 0, 10, 15}}));
  EXPECT_FALSE(region.UnionRectRegion(MakeRect(12, 0, 1, 1))) << "a second rectangle needs a node";
  EXPECT_EQ(Rects(region), (std::vector<RegionSpan>{{2, 0, 10, 15}}));
}

// Bands are merged as the result is built, so a result that fits the pool
// once merged is made even when its pieces before merging would not fit.
TEST_F(RegionTest, AResultThatFitsOnceItsBandsAreMergedIsMade) {
  InitRegionPool(3);
  const Region upper = RectRegion(0, 0, 5, 10);
  const Region lower = RectRegion(5, 0, 5, 10);
  Region result;
  ASSERT_TRUE(UnionRegions(upper, lower, result));
  EXPECT_EQ(Rects(result), (std::vector<RegionSpan>{{0, 0, 10, 10}}));
  EXPECT_EQ(FreeRegionNodeCount(), 0);
}

bool IsOneRun(const Region& region) {
  for (std::int32_t i = region.FirstNode(); i != kNoNode; i = RegionNodeAt(i).next) {
    const std::int32_t next = RegionNodeAt(i).next;
    if (next != kNoNode && next != i + 1) return false;
  }
  return true;
}

// Whole results are cut from the free run at the pool's end as one run of
// nodes. A result freed while it ends where the free run begins gives its
// nodes back, and a target lying there makes way for its own result, so
// the free run does not creep up the pool.
TEST_F(RegionTest, WholeResultsTakeOneRunOfNodesAndGiveItBack) {
  std::mt19937 random(8128);
  auto [a, pixelsA] = RandomRegion(random, 30);
  auto [b, pixelsB] = RandomRegion(random, 30);
  // Building the operands in place left nodes on the free list; a holder
  // far below them takes those, so the steps below see only the free run.
  Region holder;
  for (std::int32_t y = 10000; RegionPool().freeHead != kNoNode; y += 2) {
    ASSERT_TRUE(holder.AppendRegionRect(y, 0, y + 1, 1));
  }
  std::int32_t runStart = kNoNode;
  for (auto* operation : {UnionRegions, IntersectRegions, SubtractRegions}) {
    Region result;
    ASSERT_TRUE(operation(a, b, result));
    ASSERT_GT(result.Count(), 1);
    EXPECT_TRUE(IsOneRun(result));
    if (runStart == kNoNode) runStart = result.FirstNode();
    EXPECT_EQ(result.FirstNode(), runStart) << "the result before gave its nodes back";
  }
  Region target;
  ASSERT_TRUE(UnionRegions(a, b, target));
  // A copy appended node by node comes from the free run and is a run as
  // well, which gives its nodes back.
  Region copy;
  ASSERT_TRUE(target.CopyRegion(copy, 0, 0));
  EXPECT_TRUE(IsOneRun(copy));
  copy.ClearRegion();
  EXPECT_EQ(RegionPool().freeRunStart, runStart + target.Count());
  for (const bool inPlace : {true, false}) {
    // Into an operand, and into a third region standing where the run begins.
    ASSERT_TRUE(inPlace ? target.SubtractRegion(b) : SubtractRegions(a, b, target));
    ASSERT_GT(target.Count(), 1);
    EXPECT_EQ(target.FirstNode(), runStart) << (inPlace ? "in place" : "into a third");
    EXPECT_TRUE(IsOneRun(target));
    EXPECT_EQ(PixelSetOf(target), pixelsA & ~pixelsB);
    EXPECT_EQ(RegionPool().freeRunStart, runStart + target.Count());
  }
  target.ClearRegion();
  EXPECT_EQ(RegionPool().freeRunStart, runStart);
  a.ClearRegion();
  b.ClearRegion();
  holder.ClearRegion();
  EXPECT_EQ(FreeRegionNodeCount(), 8192);
}

// A region changed by unions into it, lying where the free run begins, stays
// one run there: its rebuilt bands are written in place and the bands below
// them move as it grows or shrinks. Rectangles taken away give a whole
// result, made where the region was. Operands made before it, rectangles
// and regions alike, take no node of its run.
TEST_F(RegionTest, ARegionChangedInPlaceStaysOneRunBelowTheFreeRun) {
  std::mt19937 random(3301);
  std::vector<std::pair<Region, PixelSet>> operands;
  for (int i = 0; i < 4; ++i) operands.push_back(RandomRegion(random, 8));
  std::int32_t operandNodes = 0;
  for (const auto& operand : operands) operandNodes += operand.first.Count();
  Region region;
  PixelSet pixels;
  bool shrank = false;
  for (int step = 0; step < 500; ++step) {
    const std::int32_t before = region.Count();
    if (step % 5 == 4) {
      const auto& [operand, operandPixels] = operands[static_cast<std::size_t>(step / 5) % operands.size()];
      ASSERT_TRUE(region.UnionRegion(operand));
      pixels |= operandPixels;
    } else if (step % 7 == 6) {
      const RegionSpan s = RandomSpan(random);
      ASSERT_TRUE(region.SubtractRectRegion(MakeRect(s.y1, s.x1, s.y2 - s.y1, s.x2 - s.x1)));
      pixels &= ~PixelSetOf(s);
    } else {
      const RegionSpan s = RandomSpan(random);
      ASSERT_TRUE(region.UnionRectRegion(MakeRect(s.y1, s.x1, s.y2 - s.y1, s.x2 - s.x1)));
      pixels |= PixelSetOf(s);
    }
    shrank = shrank || region.Count() < before;
    ASSERT_EQ(PixelSetOf(region), pixels) << "step " << step;
    ASSERT_NO_FATAL_FAILURE(ExpectBandedForm(region));
    ASSERT_TRUE(IsOneRun(region)) << "step " << step;
    ASSERT_EQ(region.FirstNode() + region.Count(), RegionPool().freeRunStart) << "step " << step;
    ASSERT_TRUE(BandChainIsSound(region)) << "step " << step;
    ASSERT_EQ(FreeRegionNodeCount(), 8192 - operandNodes - region.Count()) << "step " << step;
  }
  EXPECT_TRUE(shrank) << "no union merged rectangles away";
  region.ClearRegion();
  operands.clear();
  EXPECT_EQ(FreeRegionNodeCount(), 8192);
}

// When the free run cannot take what such a region grows by, the union
// fails and leaves it as it was; a union that fits still keeps it one run.
TEST_F(RegionTest, ARunWhoseGrowthDoesNotFitIsLeftUnchanged) {
  InitRegionPool(6);
  Region target;
  for (const RegionSpan& s : {RegionSpan{0, 0, 2, 10}, RegionSpan{4, 0, 6, 3}, RegionSpan{4, 5, 6, 9}, RegionSpan{8, 0, 9, 4}}) {
    ASSERT_TRUE(target.UnionRectRegion(MakeRect(s.y1, s.x1, s.y2 - s.y1, s.x2 - s.x1)));
  }
  ASSERT_TRUE(IsOneRun(target));
  const std::vector<RegionSpan> before = Rects(target);
  // A column beside every band splits them: ten rectangles where four were.
  EXPECT_FALSE(target.UnionRectRegion(MakeRect(1, 11, 8, 1)));
  EXPECT_EQ(Rects(target), before);
  EXPECT_EQ(FreeRegionNodeCount(), 2);
  EXPECT_TRUE(IsOneRun(target));
  // Filling the gap in the second band and adding one row below: two more.
  ASSERT_TRUE(target.UnionRectRegion(MakeRect(4, 3, 2, 2)));
  ASSERT_TRUE(target.UnionRectRegion(MakeRect(12, 0, 1, 1)));
  ASSERT_TRUE(target.UnionRectRegion(MakeRect(14, 0, 1, 1)));
  EXPECT_EQ(Rects(target), (std::vector<RegionSpan>{{0, 0, 2, 10}, {4, 0, 6, 9}, {8, 0, 9, 4}, {12, 0, 13, 1}, {14, 0, 15, 1}}));
  EXPECT_TRUE(IsOneRun(target));
  EXPECT_EQ(FreeRegionNodeCount(), 1);
}

// Results are linked through their nodes in rising order also when the free
// run is too short for them and they take a mixed free list's nodes, so
// that reading a region runs forward through memory; all nodes come back.
TEST_F(RegionTest, ResultsAreLinkedInRisingNodeOrder) {
  std::mt19937 random(515);
  auto [a, pixelsA] = RandomRegion(random, 30);
  auto [b, pixelsB] = RandomRegion(random, 30);
  std::vector<Region> scraps(60);
  for (std::size_t i = 0; i < scraps.size(); ++i) {
    const auto row = static_cast<std::int32_t>(i);
    scraps[i] = RectRegion(row, 0, 1, 1 + row % 7);
  }
  Region filler;  // leaves one node of the free run
  for (std::int32_t row = 0; FreeRunLength() > 1; ++row) {
    ASSERT_TRUE(filler.AppendRegionRect(row, 0, row + 1, 1));
  }
  // Freed in a mixed order, the scraps leave the free list's head mixed.
  for (std::size_t i = 0; i < scraps.size(); i += 2) scraps[scraps.size() - 1 - i].ClearRegion();
  for (std::size_t i = 1; i < scraps.size(); i += 2) scraps[i / 2].ClearRegion();
  for (Region& scrap : scraps) scrap.ClearRegion();

  const std::int32_t freeBefore = FreeRegionNodeCount();
  const auto rising = [](const Region& region) {
    std::int32_t previous = -1;
    for (std::int32_t i = region.FirstNode(); i != kNoNode; i = RegionNodeAt(i).next) {
      if (i <= previous) return false;
      previous = i;
    }
    return true;
  };
  for (auto* operation : {UnionRegions, IntersectRegions, SubtractRegions}) {
    Region result;
    ASSERT_TRUE(operation(a, b, result));
    ASSERT_GT(result.Count(), 1);
    EXPECT_TRUE(rising(result));
    EXPECT_EQ(FreeRegionNodeCount(), freeBefore - result.Count());
  }
  ASSERT_TRUE(a.UnionRegion(b));
  EXPECT_EQ(PixelSetOf(a), pixelsA | pixelsB);
  a.ClearRegion();
  b.ClearRegion();
  filler.ClearRegion();
  EXPECT_EQ(FreeRegionNodeCount(), 8192);
}

TEST_F(RegionTest, RegionsOfAFreedPoolAreForgottenSafely) {
  Region survivor = RectRegion(0, 0, 5, 5);
  FreeRegionPool();
  EXPECT_TRUE(survivor.IsEmpty());
  InitRegionPool(4);
  survivor.ClearRegion();  // must not hand old nodes to the new pool
  EXPECT_EQ(FreeRegionNodeCount(), 4);
  Region fresh = RectRegion(1, 1, 1, 1);
  EXPECT_EQ(FreeRegionNodeCount(), 3);
}

TEST_F(RegionTest, PoolThatDoesNotFitTheArenaIsCut) {
  std::array<std::byte, 12 * 5 + 4> arena{};
  const std::size_t taken = InitRegionPool(100, arena);
  EXPECT_EQ(KernelSeam::LastErrorNumber(), 2312);
  EXPECT_LE(taken, arena.size());
  EXPECT_EQ(FreeRegionNodeCount(), 5);
  Region region = RectRegion(0, 0, 1, 1);
  EXPECT_EQ(FreeRegionNodeCount(), 4);
  region.ClearRegion();
  InitRegionPool(8192);
}


// Rows of pixels as sorted column spans, made without the region code: the
// banded form of a region whose rectangles are added row by row is each
// row's spans merged, and touching rows with the same spans made one band.
class RowModel {
 public:
  void Add(const RegionSpan& s) {
    for (std::int32_t y = s.y1; y < s.y2; ++y) {
      std::vector<std::pair<std::int32_t, std::int32_t>>& spans = rows_[y];
      spans.emplace_back(s.x1, s.x2);
      std::sort(spans.begin(), spans.end());
      std::vector<std::pair<std::int32_t, std::int32_t>> merged;
      for (const auto& span : spans) {
        if (!merged.empty() && span.first <= merged.back().second) {
          merged.back().second = std::max(merged.back().second, span.second);
        } else {
          merged.push_back(span);
        }
      }
      spans = merged;
    }
  }

  std::vector<RegionSpan> Expected() const {
    std::vector<RegionSpan> rects;
    std::int32_t bandTop = 0, bandBottom = 0;
    const std::vector<std::pair<std::int32_t, std::int32_t>>* bandSpans = nullptr;
    const auto flush = [&] {
      if (bandSpans == nullptr) return;
      for (const auto& [x1, x2] : *bandSpans) rects.push_back({bandTop, x1, bandBottom, x2});
    };
    for (const auto& [y, spans] : rows_) {
      if (bandSpans != nullptr && y == bandBottom && spans == *bandSpans) {
        ++bandBottom;
        continue;
      }
      flush();
      bandTop = y, bandBottom = y + 1, bandSpans = &spans;
    }
    flush();
    return rects;
  }

 private:
  std::map<std::int32_t, std::vector<std::pair<std::int32_t, std::int32_t>>> rows_;
};

// A one-row rectangle at a random place in row y.
RegionSpan RandomRow(std::mt19937& random, std::int32_t y) {
  std::uniform_int_distribution<std::int32_t> column(0, 1800), width(1, 120);
  const std::int32_t x = column(random);
  return RegionSpan{y, x, y + 1, x + width(random)};
}

bool AddSpan(Region& region, const RegionSpan& s) {
  return region.UnionRectRegion(MakeRect(s.y1, s.x1, s.y2 - s.y1, s.x2 - s.x1));
}

// A long region grown row by row at its top takes its new nodes from the
// free run out of order, and is made one run again where it lies. Between
// the rows come unions that cover and merge its top rows (it shrinks there)
// and rows further down: each leaves the right rectangles, a sound chain and
// every node accounted for, and all come back to the free run at the end.
TEST_F(RegionTest, ARegionGrownAtItsTopStaysRightAndGivesEveryNodeBack) {
  std::mt19937 random(2311);
  Region region;
  RowModel model;
  bool scattered = false, madeOneRunAgain = false;
  const auto grow = [&](const RegionSpan& s) {
    ASSERT_TRUE(AddSpan(region, s));
    model.Add(s);
    const bool run = IsOneRun(region);
    madeOneRunAgain = madeOneRunAgain || (scattered && run);
    scattered = scattered || !run;
    ASSERT_EQ(Rects(region), model.Expected());
    ASSERT_TRUE(BandChainIsSound(region));
    ASSERT_EQ(FreeRegionNodeCount(), 8192 - region.Count());
  };
  std::int32_t top = 3000;
  for (std::int32_t step = 0; step < 1200; ++step) {
    --top;
    RegionSpan s = RandomRow(random, top);
    if (step % 50 == 49) s = RegionSpan{top, 0, top + 3, 2000};
    if (step % 97 == 96) s = RandomRow(random, top + 300);
    ASSERT_NO_FATAL_FAILURE(grow(s)) << "step " << step;
  }
  EXPECT_TRUE(scattered) << "no union linked nodes in out of order";
  EXPECT_TRUE(madeOneRunAgain) << "the region was never made one run again";
  // Cleared while scattered, it still gives its nodes back to the free run.
  while (IsOneRun(region)) ASSERT_NO_FATAL_FAILURE(grow(RandomRow(random, --top)));
  region.ClearRegion();
  EXPECT_EQ(FreeRunLength(), 8192);
  EXPECT_EQ(FreeRegionNodeCount(), 8192);
}

// Growing at its top from a pool whose free run is used up, such a region
// takes what the free list holds, and then fails and stays as it was.
TEST_F(RegionTest, ARegionGrownAtItsTopFromAFullPoolFailsUnchanged) {
  constexpr std::int32_t kRows = 280;
  InitRegionPool(kRows + 2);
  Region scraps = RectRegion(5000, 0, 1, 1);
  ASSERT_TRUE(scraps.UnionRectRegion(MakeRect(5002, 0, 1, 1)));
  std::mt19937 random(77);
  Region region;
  RowModel model;
  for (std::int32_t row = kRows; row > 0; --row) {
    const RegionSpan s = RandomRow(random, row);
    ASSERT_TRUE(AddSpan(region, s));
    model.Add(s);
  }
  ASSERT_FALSE(IsOneRun(region));
  ASSERT_EQ(FreeRunLength(), 0);
  scraps.ClearRegion();  // two nodes on the free list
  for (const std::int32_t row : {0, -1}) {
    const RegionSpan s = RandomRow(random, row);
    ASSERT_TRUE(AddSpan(region, s)) << "row " << row;
    model.Add(s);
  }
  EXPECT_EQ(FreeRegionNodeCount(), 0);
  EXPECT_FALSE(AddSpan(region, RandomRow(random, -2)));
  EXPECT_EQ(Rects(region), model.Expected());
  EXPECT_TRUE(BandChainIsSound(region));
  region.ClearRegion();
  EXPECT_EQ(FreeRegionNodeCount(), kRows + 2);
}

// Setting up a pool writes nothing into its memory: a start pays only for
// the nodes its regions take. Regions on memory that held other bytes work
// as on cleared memory.
TEST_F(RegionTest, ANewPoolLeavesItsMemoryAloneUntilRegionsUseIt) {
  constexpr std::byte kOld{0xA5};
  std::vector<std::byte> arena(sizeof(RegionNode) * 64, kOld);
  ASSERT_EQ(InitRegionPool(64, arena), arena.size());
  const auto untouchedFrom = [&](std::size_t at) {
    return std::all_of(arena.begin() + static_cast<std::ptrdiff_t>(at), arena.end(),
                       [&](std::byte b) { return b == kOld; });
  };
  EXPECT_TRUE(untouchedFrom(0));
  Region region = RectRegion(0, 0, 1, 1);
  EXPECT_TRUE(untouchedFrom(sizeof(RegionNode)));
  std::mt19937 random(5);
  RowModel model;
  model.Add({0, 0, 1, 1});
  for (std::int32_t row = 40; row > 1; row -= 2) {
    const RegionSpan s = RandomRow(random, row);
    ASSERT_TRUE(AddSpan(region, s));
    model.Add(s);
    ASSERT_TRUE(BandChainIsSound(region)) << "row " << row;
  }
  EXPECT_EQ(Rects(region), model.Expected());
  region.ClearRegion();
  EXPECT_EQ(FreeRegionNodeCount(), 64);
  InitRegionPool(8192);
}

}  // namespace
}  // namespace velto
