// The conversions the sampler calls while it renders: a controller's cents
// to a pitch ratio and a level in decibels to a gain. Each should cost less
// than 2 ns.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "model/SoundValues.h"

namespace {

void CentsToRatioAsTheSamplerCallsIt(benchmark::State& state) {
  std::int32_t cents = -2400;
  for (auto _ : state) {
    benchmark::DoNotOptimize(velto::CentsToRatio(cents));
    cents = cents < 2400 ? cents + 37 : -2400;  // a pitch controller sweeping
  }
}
BENCHMARK(CentsToRatioAsTheSamplerCallsIt);

void DbToGainAsTheSamplerCallsIt(benchmark::State& state) {
  double decibels = -96.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(velto::DbToGain(decibels));
    decibels = decibels < 12.0 ? decibels + 0.25 : -96.0;
  }
}
BENCHMARK(DbToGainAsTheSamplerCallsIt);

}  // namespace
