#pragma once
// What a benchmark cannot go on without, and what its figures are worth
// nothing without: a step that must succeed, an output that must hold.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "kernel/base/Outcome.h"

namespace velto::bench {

// Its failure ends the run naming the step, instead of timing work that
// never happened.
inline void Must(Outcome outcome, const char* step) {
  if (Succeeded(outcome)) return;
  std::fprintf(stderr, "benchmark set-up failed: %s\n", step);
  std::exit(1);
}

// A check of what the benchmark made (sound where silence would measure
// nothing, the size it was to have): when it fails, the run shows an error
// instead of its figures, and the program ends failing (BenchMain.cpp).
// Answers whether it held.
inline bool Holds(benchmark::State& state, bool holds, const char* what) {
  if (!holds) state.SkipWithError(what);
  return holds;
}

// Shows the runs as the reporter chosen on the command line does, and notes
// whether one of them ended with an error (a failed step or check).
class ErrorNotingReporter final : public benchmark::BenchmarkReporter {
 public:
  explicit ErrorNotingReporter(benchmark::BenchmarkReporter& shown) : shown_(shown) {}

  bool ReportContext(const Context& context) override { return shown_.ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) failed_ = failed_ || run.error_occurred;
    shown_.ReportRuns(runs);
  }
  void Finalize() override { shown_.Finalize(); }

  bool Failed() const { return failed_; }

 private:
  benchmark::BenchmarkReporter& shown_;
  bool failed_ = false;
};

// Runs the benchmarks the command line chose; the program's exit status:
// 1 when one of them ended with an error, so that a script running it sees
// the failure and takes no figure of it.
inline int RunBenchmarksFailingOnErrors() {
  ErrorNotingReporter reporter(*benchmark::CreateDefaultDisplayReporter());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (!reporter.Failed()) return 0;
  std::fprintf(stderr, "a benchmark ended with an error: its figures are not to be taken\n");
  return 1;
}

}  // namespace velto::bench
