// Region speed against pixman's regions on the same rectangles: the union of
// 1,000 random rectangles one by one, and union, intersection and subtraction
// of two such regions. What makes the pairings fair: both keep their regions
// in the same banded form, so both run once untimed and must give the very
// same rectangles in the same order before they are timed.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <sys/mman.h>

#include <random>
#include <string>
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

// The rectangles of a region as top, left, bottom, right, band by band.
std::vector<std::int32_t> BoxesOf(const Region& region) {
  std::vector<std::int32_t> boxes;
  region.ForEachNode([&](const RegionNode& node) { boxes.insert(boxes.end(), {node.y1, node.x1, node.y2, node.x2}); });
  return boxes;
}

std::vector<std::int32_t> BoxesOf(pixman_region32_t& region) {
  int count = 0;
  const pixman_box32_t* box = pixman_region32_rectangles(&region, &count);
  std::vector<std::int32_t> boxes;
  for (int i = 0; i < count; ++i) boxes.insert(boxes.end(), {box[i].y1, box[i].x1, box[i].y2, box[i].x2});
  return boxes;
}

// The first results of both sides, compared once both have run.
struct FirstResults {
  std::vector<std::int32_t> ours, peer;
  std::string Differs() const {
    if (ours.size() != peer.size()) return "the two regions hold different counts of rectangles";
    return bench::DifferenceBeyond(ours.data(), peer.data(), ours.size(), 0);
  }
};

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

// Both sides build a region from the same rectangles, one union each.
void BuildVsPixman(benchmark::State& state, const std::vector<Rect>& rects) {
  InitRegionPool(32000);
  std::int64_t nodes = 0, peerNodes = 0;
  FirstResults first;
  bench::TimeComparedPair(
      state,
      [&] {
        Region region;
        if (!UnionOfRects(rects, region)) state.SkipWithError("region pool exhausted");
        nodes = region.Count();
        if (first.ours.empty()) first.ours = BoxesOf(region);
      },
      [&] {
        pixman_region32_t region;
        pixman_region32_init(&region);
        PeerUnionOfRects(rects, region);
        peerNodes = pixman_region32_n_rects(&region);
        if (first.peer.empty()) first.peer = BoxesOf(region);
        pixman_region32_fini(&region);
      },
      [&] { return first.Differs(); });
  state.counters["rectangles"] = static_cast<double>(nodes);
  state.counters["peer_rectangles"] = static_cast<double>(peerNodes);
}

void BM_UnionOfThousandRectsVsPixman(benchmark::State& state) { BuildVsPixman(state, RandomRects(1000)); }
BENCHMARK(BM_UnionOfThousandRectsVsPixman);

// 2,000 one-row rectangles at random columns, each above every earlier one,
// so that every union adds a band at the region's top. Drawing mostly goes
// top down; this is the other order, where a region kept as one run of nodes
// must make room at its front. Fair: both sides get the same rectangles in
// the same order, both start from an empty region each time, and the outputs
// are compared before timing.
std::vector<Rect> RowsRisingUpwards(std::int32_t rows) {
  std::mt19937 random(7);
  std::uniform_int_distribution<std::int32_t> x(0, 1800), width(1, 120);
  std::vector<Rect> rects;
  for (std::int32_t row = rows; row > 0; --row) rects.push_back(MakeRect(row, x(random), 1, width(random)));
  return rects;
}

void BM_BottomUpUnionVsPixman(benchmark::State& state) { BuildVsPixman(state, RowsRisingUpwards(2000)); }
BENCHMARK(BM_BottomUpUnionVsPixman);

// The pool's set-up as the program's start does it: the full pool in fresh
// memory that no one has touched yet (mapped anew each time, as the start-up
// arena is), given back at once. Both mapping and unmapping are timed, so
// the figure is what the start pays for the pool above the mapping itself.
void BM_SetUpRegionPoolInFreshMemory(benchmark::State& state) {
  constexpr std::int32_t kNodes = 32000;
  const std::size_t bytes = static_cast<std::size_t>(kNodes) * sizeof(RegionNode);
  for (auto _ : state) {
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
      state.SkipWithError("no memory for the arena");
      break;
    }
    benchmark::DoNotOptimize(InitRegionPool(kNodes, std::span<std::byte>(static_cast<std::byte*>(memory), bytes)));
    FreeRegionPool();
    munmap(memory, bytes);
  }
}
BENCHMARK(BM_SetUpRegionPoolInFreshMemory);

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
  FirstResults first;
  bench::TimeComparedPair(
      state,
      [&] {
        Region result;
        if (!ours(a, b, result)) state.SkipWithError("region pool exhausted");
        nodes = result.Count();
        if (first.ours.empty()) first.ours = BoxesOf(result);
      },
      [&] {
        pixman_region32_t result;
        pixman_region32_init(&result);
        peer(&result, &peerA, &peerB);
        peerNodes = pixman_region32_n_rects(&result);
        if (first.peer.empty()) first.peer = BoxesOf(result);
        pixman_region32_fini(&result);
      },
      [&] { return first.Differs(); });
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
