#pragma once
// A step a benchmark cannot go on without.
#include <cstdio>
#include <cstdlib>

#include "kernel/base/Outcome.h"

namespace velto::bench {

// Its failure ends the run naming the step, instead of timing work that
// never happened.
inline void Must(Outcome outcome, const char* step) {
  if (Succeeded(outcome)) return;
  std::fprintf(stderr, "benchmark set-up failed: %s\n", step);
  std::exit(1);
}

}  // namespace velto::bench
