// The union of 1,000 random rectangles on a screen-sized area.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "gui/Region.h"

namespace velto {
namespace {

std::vector<Rect> RandomRects(std::size_t count) {
  std::mt19937 random(42);
  std::uniform_int_distribution<std::int32_t> y(0, 1000), x(0, 1800), size(1, 120);
  std::vector<Rect> rects;
  for (std::size_t i = 0; i < count; ++i) rects.push_back(MakeRect(y(random), x(random), size(random), size(random)));
  return rects;
}

void BM_UnionOfThousandRects(benchmark::State& state) {
  InitRegionPool(32000);
  const std::vector<Rect> rects = RandomRects(1000);
  std::int64_t nodes = 0;
  for (auto _ : state) {
    Region region;
    for (const Rect& rect : rects) {
      if (!region.UnionRectRegion(rect)) state.SkipWithError("region pool exhausted");
    }
    nodes = region.Count();
    benchmark::DoNotOptimize(nodes);
  }
  state.counters["rectangles"] = static_cast<double>(nodes);
}
BENCHMARK(BM_UnionOfThousandRects);

}  // namespace
}  // namespace velto
