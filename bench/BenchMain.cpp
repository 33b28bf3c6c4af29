// The main function of the benchmark programs: Google Benchmark's own,
// except that a run that ended with an error (a step that failed, an output
// that was silent or not the peer's) ends the program failing.
#include <benchmark/benchmark.h>

#include "BenchMust.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  return velto::bench::RunBenchmarksFailingOnErrors();
}
