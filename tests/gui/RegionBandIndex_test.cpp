#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "GuiTestSupport.h"
#include "gui/regions/Region.h"
#include "gui/regions/RegionBandIndex.h"
#include "gui/regions/RegionPool.h"

namespace velto {
namespace {

// Tall regions have hundreds of bands, so the band chain gets many links.
constexpr std::int32_t kRows = 600;
constexpr std::int32_t kColumns = 64;
using Pixels = std::vector<std::uint64_t>;  // one bit per column, one word per row

Pixels Empty() { return Pixels(kRows, 0); }

Pixels PixelsOf(const Region& region) {
  Pixels pixels = Empty();
  region.ForEachNode([&](const RegionNode& n) {
    for (std::int32_t y = n.y1; y < n.y2; ++y) {
      for (std::int32_t x = n.x1; x < n.x2; ++x) pixels[y] |= std::uint64_t{1} << x;
    }
  });
  return pixels;
}

template <class Combine>
Pixels Combined(const Pixels& a, const Pixels& b, Combine combine) {
  Pixels result = Empty();
  for (std::int32_t y = 0; y < kRows; ++y) result[y] = combine(a[y], b[y]);
  return result;
}

Rect RandomRect(std::mt19937& random, std::int32_t maxHeight) {
  std::uniform_int_distribution<std::int32_t> y(0, kRows - 1), x(0, kColumns - 1);
  std::uniform_int_distribution<std::int32_t> height(1, maxHeight), width(1, 20);
  const std::int32_t top = y(random), left = x(random);
  return MakeRect(top, left, std::min(height(random), kRows - top),
                  std::min(width(random), kColumns - left));
}

void AddRect(Pixels& pixels, const Rect& r) {
  for (std::int32_t y = r.top; y < r.Bottom(); ++y) {
    for (std::int32_t x = r.left; x < r.Right(); ++x) pixels[y] |= std::uint64_t{1} << x;
  }
}

// Regions under random operations, each beside its pixels; after every
// operation each region's band chain must still lead only through band
// starts of its own list, and the pixels must match.
class RegionBandIndexTest : public test::GuiTest {
 protected:
  static constexpr int kRegions = 4;
  std::array<Region, kRegions> regions_;
  std::array<Pixels, kRegions> pixels_{Empty(), Empty(), Empty(), Empty()};

  void ExpectAllSound(int step) {
    for (int i = 0; i < kRegions; ++i) {
      ASSERT_TRUE(BandChainIsSound(regions_[i])) << "region " << i << " after step " << step;
      ASSERT_EQ(PixelsOf(regions_[i]), pixels_[i]) << "region " << i << " after step " << step;
    }
    // A walk over the whole pool: every step for small pools, now and then
    // for large ones.
    if (RegionPool().capacity <= 1000 || step % 100 == 0) {
      ASSERT_NO_FATAL_FAILURE(ExpectEveryNodeOnce(step));
    }
  }

  // Every pool node is in exactly one place: a region's list, the free list
  // or the free run at the pool's end.
  void ExpectEveryNodeOnce(int step) {
    const RegionPoolState& pool = RegionPool();
    std::vector<int> owner(static_cast<std::size_t>(pool.capacity), -1);
    const auto claim = [&](std::int32_t node, int who) {
      ASSERT_GE(node, 0);
      ASSERT_LT(node, pool.capacity);
      int& held = owner[static_cast<std::size_t>(node)];
      ASSERT_EQ(held, -1) << "node " << node << " is held twice after step " << step;
      held = who;
    };
    for (int i = 0; i < kRegions; ++i) {
      std::int32_t count = 0;
      for (std::int32_t n = regions_[i].FirstNode(); n != kNoNode; n = RegionNodeAt(n).next) {
        ASSERT_NO_FATAL_FAILURE(claim(n, i));
        ASSERT_LE(++count, regions_[i].Count()) << "region " << i << " after step " << step;
      }
      ASSERT_EQ(count, regions_[i].Count()) << "region " << i << " after step " << step;
    }
    for (std::int32_t n = pool.freeHead; n != kNoNode; n = pool.nodes[n].next) {
      ASSERT_NO_FATAL_FAILURE(claim(n, kRegions));
    }
    for (std::int32_t n = pool.freeRunStart; n < pool.capacity; ++n) {
      ASSERT_NO_FATAL_FAILURE(claim(n, kRegions + 1));
    }
    for (std::int32_t n = 0; n < pool.capacity; ++n) {
      ASSERT_NE(owner[static_cast<std::size_t>(n)], -1) << "node " << n << " was lost after step " << step;
    }
  }
};

TEST_F(RegionBandIndexTest, ChainStaysSoundThroughRandomOperations) {
  InitRegionPool(32000);
  std::mt19937 random(9913);
  std::uniform_int_distribution<int> pick(0, kRegions - 1), operation(0, 99);
  for (int step = 0; step < 6000; ++step) {
    const int t = pick(random), o = pick(random);
    Region& target = regions_[t];
    Pixels& pixels = pixels_[t];
    const int kind = operation(random);
    if (kind < 70) {  // mostly what the chain is for: rectangles added one by one
      const Rect rect = RandomRect(random, kind < 35 ? 4 : 60);
      ASSERT_TRUE(target.UnionRectRegion(rect));
      AddRect(pixels, rect);
    } else if (kind < 76) {
      ASSERT_TRUE(target.UnionRegion(regions_[o]));
      pixels = Combined(pixels, pixels_[o], [](auto a, auto b) { return a | b; });
    } else if (kind < 81) {
      const Rect rect = RandomRect(random, 30);
      ASSERT_TRUE(target.SubtractRectRegion(rect));
      Pixels hole = Empty();
      AddRect(hole, rect);
      pixels = Combined(pixels, hole, [](auto a, auto b) { return a & ~b; });
    } else if (kind < 84) {
      ASSERT_TRUE(target.IntersectRegion(regions_[o]));
      pixels = Combined(pixels, pixels_[o], [](auto a, auto b) { return a & b; });
    } else if (kind < 88) {
      ASSERT_TRUE(regions_[o].CopyRegion(target, 0, 0));
      pixels = pixels_[o];
    } else if (kind < 92) {
      target.SwapRegions(regions_[o]);
      std::swap(pixels, pixels_[o]);
    } else if (kind < 94) {
      // Moved down and back: the chain follows its nodes.
      target.OffsetRegion(3, 1);
      target.OffsetRegion(-3, -1);
    } else if (kind < 96) {
      ASSERT_TRUE(UnionRegions(regions_[o], target, target));
      pixels = Combined(pixels, pixels_[o], [](auto a, auto b) { return a | b; });
    } else if (kind < 99) {
      target.ClearRegion();
      pixels = Empty();
    } else {
      // A region given up and made anew, as the pool's users do.
      Region fresh(std::move(target));
      fresh.DestroyRegion();
      target.InitRegion();
      pixels = Empty();
    }
    ASSERT_NO_FATAL_FAILURE(ExpectAllSound(step));
  }
  for (Region& region : regions_) region.ClearRegion();
  EXPECT_EQ(FreeRegionNodeCount(), 32000) << "every node is back on the free list";
}

// Unions that run out of nodes half-way leave the target and its chain as
// they were, also after the walk over the target laid links.
TEST_F(RegionBandIndexTest, ChainStaysSoundWhenThePoolRunsOut) {
  InitRegionPool(250);
  std::mt19937 random(77);
  Region& region = regions_[0];
  Pixels& pixels = pixels_[0];
  int failures = 0;
  for (int step = 0; step < 1500; ++step) {
    const Rect rect = RandomRect(random, 40);
    if (region.UnionRectRegion(rect)) {
      AddRect(pixels, rect);
    } else {
      ++failures;
    }
    ASSERT_NO_FATAL_FAILURE(ExpectAllSound(step));
  }
  EXPECT_GT(failures, 0) << "the pool never ran out";
}

// A region built one rectangle at a time in every order (downwards, upwards,
// at random) keeps a chain that reaches its last bands.
TEST_F(RegionBandIndexTest, ChainCoversRegionsBuiltInAnyOrder) {
  InitRegionPool(32000);
  std::mt19937 random(4);
  for (const int order : {0, 1, 2}) {
    Region region;
    Pixels pixels = Empty();
    for (std::int32_t i = 0; i < 280; ++i) {
      const std::int32_t row = order == 0 ? 2 * i : order == 1 ? kRows - 2 - 2 * i
                                                               : static_cast<std::int32_t>(random() % (kRows - 1));
      const Rect rect = MakeRect(row, (i * 7) % 40, 1, 3 + i % 5);
      ASSERT_TRUE(region.UnionRectRegion(rect));
      AddRect(pixels, rect);
      ASSERT_TRUE(BandChainIsSound(region)) << "order " << order << " rectangle " << i;
    }
    EXPECT_EQ(PixelsOf(region), pixels);
    std::int32_t links = 0;
    for (std::int32_t hop = BandLink(region.FirstNode()); hop != kNoNode; hop = BandLink(hop)) {
      ++links;
    }
    EXPECT_GT(links, 280 / kBandsPerLink / 2) << "order " << order;
  }
}

}  // namespace
}  // namespace velto
