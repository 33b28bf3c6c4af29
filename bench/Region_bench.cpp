// Region speed against pixman's regions on the same rectangles: the union of
// 1,000 random rectangles one by one, and union, intersection and subtraction
// of two such regions.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <random>
#include <vector>

#include "PairTiming.h"
#include "gui/regions/Region.h"

namespace velto {
namespace {

std::vector<Rect> RandomRects(std::size_t count, unsigned seed = 42) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::int32_t> y(0, 1000), x(0, 1800), size(1, 120);
  std::vector<Rect> rects;
  for (std::size_t i = 0; i < count; ++i) rects.push_back(MakeRect(y(random), x(random), size(random), size(random)));
  return rects;
}

bool UnionOfRects(const std::vector<Rect>& rects, Region& region) {
  for (const Rect& rect : rects) {
    if (!region.UnionRectRegion(rect)) return false;
  }
  return true;
}

void PeerUnionOfRects(const std::vector<Rect>& rects, pixman_region32_t& region) {
  for (const Rect& rect : rects) {
    pixman_region32_union_rect(&region, &region, rect.left, rect.top,
                               static_cast<unsigned>(rect.width),
                               static_cast<unsigned>(rect.height));
  }
}

void BM_UnionOfThousandRects(benchmark::State& state) {
  InitRegionPool(32000);
  const std::vector<Rect> rects = RandomRects(1000);
  std::int64_t nodes = 0;
  for (auto _ : state) {
    Region region;
    if (!UnionOfRects(rects, region)) state.SkipWithError("region pool exhausted");
    nodes = region.Count();
    benchmark::DoNotOptimize(nodes);
  }
  state.counters["rectangles"] = static_cast<double>(nodes);
}
BENCHMARK(BM_UnionOfThousandRects);

void BM_UnionOfThousandRectsVsPixman(benchmark::State& state) {
  InitRegionPool(32000);
  const std::vector<Rect> rects = RandomRects(1000);
  std::int64_t nodes = 0, peerNodes = 0;
  bench::TimePair(
      state,
      [&] {
        Region region;
        if (!UnionOfRects(rects, region)) state.SkipWithError("region pool exhausted");
        nodes = region.Count();
      },
      [&] {
        pixman_region32_t region;
        pixman_region32_init(&region);
        PeerUnionOfRects(rects, region);
        peerNodes = pixman_region32_n_rects(&region);
        pixman_region32_fini(&region);
      });
  state.counters["rectangles"] = static_cast<double>(nodes);
  state.counters["peer_rectangles"] = static_cast<double>(peerNodes);
}
BENCHMARK(BM_UnionOfThousandRectsVsPixman);

// Two regions of 1,000 random rectangles each, combined whole into a third.
template <class Ours, class Peer>
void CombineVsPixman(benchmark::State& state, Ours ours, Peer peer) {
  InitRegionPool(32000);
  Region a, b;
  pixman_region32_t peerA, peerB;
  pixman_region32_init(&peerA);
  pixman_region32_init(&peerB);
  if (!UnionOfRects(RandomRects(1000, 1), a) || !UnionOfRects(RandomRects(1000, 2), b)) {
    state.SkipWithError("region pool exhausted");
  }
  PeerUnionOfRects(RandomRects(1000, 1), peerA);
  PeerUnionOfRects(RandomRects(1000, 2), peerB);
  std::int64_t nodes = 0, peerNodes = 0;
  bench::TimePair(
      state,
      [&] {
        Region result;
        if (!ours(a, b, result)) state.SkipWithError("region pool exhausted");
        nodes = result.Count();
      },
      [&] {
        pixman_region32_t result;
        pixman_region32_init(&result);
        peer(&result, &peerA, &peerB);
        peerNodes = pixman_region32_n_rects(&result);
        pixman_region32_fini(&result);
      });
  state.counters["rectangles"] = static_cast<double>(nodes);
  state.counters["peer_rectangles"] = static_cast<double>(peerNodes);
  pixman_region32_fini(&peerA);
  pixman_region32_fini(&peerB);
}

void BM_UnionVsPixman(benchmark::State& state) {
  CombineVsPixman(state, UnionRegions, pixman_region32_union);
}
BENCHMARK(BM_UnionVsPixman);

void BM_IntersectionVsPixman(benchmark::State& state) {
  CombineVsPixman(state, IntersectRegions, pixman_region32_intersect);
}
BENCHMARK(BM_IntersectionVsPixman);

void BM_SubtractionVsPixman(benchmark::State& state) {
  CombineVsPixman(state, SubtractRegions, pixman_region32_subtract);
}
BENCHMARK(BM_SubtractionVsPixman);

}  // namespace
}  // namespace velto
