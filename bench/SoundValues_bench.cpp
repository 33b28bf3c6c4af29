// The conversions the sampler calls while it renders: a controller's cents
// to a pitch ratio and a level in decibels to a gain, each taken from the
// values a controller sweep left in memory, as the sampler reads them from
// its voices. Each should cost less than 2 ns of processor time, the row's
// label says whether it did.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "PairTiming.h"
#include "model/sound/SoundValues.h"

namespace {

constexpr double kGoalNs = 2.0;

// A controller sweeping from `from` to `to` in steps of `step`.
template <typename T>
std::vector<T> Sweep(T from, T to, T step) {
  std::vector<T> values;
  for (T v = from; v <= to; v += step) values.push_back(v);
  return values;
}

// `judged`: the row holds a conversion with the goal above.
template <typename T, typename Convert>
void Run(benchmark::State& state, const std::vector<T>& values, Convert convert, bool judged = true) {
  std::size_t i = 0;
  const double start = velto::bench::ThreadCpuSeconds();
  for (auto _ : state) {
    benchmark::DoNotOptimize(convert(values[i]));
    i = i + 1 < values.size() ? i + 1 : 0;
  }
  if (!judged || state.iterations() == 0) return;
  const double ns = (velto::bench::ThreadCpuSeconds() - start) * 1e9 / static_cast<double>(state.iterations());
  char verdict[64];
  std::snprintf(verdict, sizeof verdict, "%.2f ns: %s", ns, ns < kGoalNs ? "within the 2 ns goal" : "OVER the 2 ns goal, not met");
  state.SetLabel(verdict);
}

void CentsToRatioAsTheSamplerCallsIt(benchmark::State& state) {
  Run(state, Sweep<std::int32_t>(-2400, 2400, 37), velto::CentsToRatio);
}
BENCHMARK(CentsToRatioAsTheSamplerCallsIt);

void DbToGainAsTheSamplerCallsIt(benchmark::State& state) {
  Run(state, Sweep(-96.0, 12.0, 0.25), velto::DbToGain);
}
BENCHMARK(DbToGainAsTheSamplerCallsIt);

// The sweep alone: what the two above cost beyond their conversions.
void TheSweepAlone(benchmark::State& state) {
  Run(state, Sweep(-96.0, 12.0, 0.25), [](double decibels) { return decibels; }, false);
}
BENCHMARK(TheSweepAlone);

}  // namespace
