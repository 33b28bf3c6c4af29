#pragma once
// Benchmarks run at two sizes of the same density (what is shown stays the
// same, the whole grows): each run records its processor time per step,
// and when the program ends every pair is printed with the ratio of the
// larger size's time to the smaller's and a verdict against 1.2×, the most
// a cost may grow when only what is shown should count.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <utility>

namespace velto::bench {

inline constexpr double kMostGrowth = 1.2;

class SizeRatios {
 public:
  static SizeRatios& Get() {
    static SizeRatios ratios;
    return ratios;
  }
  // The last run of a benchmark at a size counts (the one with the most steps).
  void Record(const std::string& name, std::int64_t size, double secondsPerStep) {
    times_[name][size] = secondsPerStep;
  }
  ~SizeRatios() {
    for (const auto& [name, bySize] : times_) {
      if (bySize.size() < 2) continue;
      const auto& [small, smallTime] = *bySize.begin();
      const auto& [large, largeTime] = *bySize.rbegin();
      const double ratio = smallTime > 0 ? largeTime / smallTime : 0;
      std::printf("%s: %.4g ms at %lld, %.4g ms at %lld, ratio %.2f: %s\n", name.c_str(), smallTime * 1e3,
                  static_cast<long long>(small), largeTime * 1e3, static_cast<long long>(large), ratio,
                  ratio <= kMostGrowth ? "within 1.2x" : "OVER 1.2x");
    }
    std::fflush(stdout);
  }

 private:
  SizeRatios() = default;
  std::map<std::string, std::map<std::int64_t, double>> times_;
};

// Times the steps of a run from its making to Stop(), in processor time,
// under `name` at the run's first argument (its size).
class SizeTimer {
 public:
  SizeTimer(const benchmark::State& state, std::string name)
      : state_(state), name_(std::move(name)), start_(std::clock()) {}
  void Stop() {
    const double seconds = static_cast<double>(std::clock() - start_) / CLOCKS_PER_SEC;
    const double steps = static_cast<double>(state_.iterations());
    if (steps > 0) SizeRatios::Get().Record(name_, state_.range(0), seconds / steps);
  }

 private:
  const benchmark::State& state_;
  std::string name_;
  std::clock_t start_;
};

// A view near the start of what is edited (0) or near its end (1).
inline const char* PlaceName(std::int64_t place) { return place == 0 ? " near the start" : " near the end"; }

// Runs at `small` and at ten times as many, with the view near the start
// and near the end.
template <std::int64_t small>
void SizesNearStartAndEnd(benchmark::internal::Benchmark* b) {
  for (const std::int64_t place : {0, 1}) {
    for (const std::int64_t size : {small, 10 * small}) b->Args({size, place});
  }
}

}  // namespace velto::bench
