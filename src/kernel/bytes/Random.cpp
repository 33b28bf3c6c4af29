#include "kernel/bytes/Random.h"

#include <atomic>
#include <cmath>

namespace velto {
namespace {

// A full-period linear congruential generator modulo 2^32: the multiplier is
// 1 modulo 4 and the addend odd.
constexpr std::uint32_t kMultiplier = 1664525u;
constexpr std::uint32_t kAddend = 1013904223u;
// Unprotected by design (no lock); atomic only so that two threads drawing at
// once lose a step instead of racing.
std::atomic<std::uint32_t> generatorState{0x5EED1234u};

}  // namespace

std::int32_t Random(std::int32_t n) {
  const std::uint32_t state = generatorState.load(std::memory_order_relaxed) * kMultiplier + kAddend;
  generatorState.store(state, std::memory_order_relaxed);
  if (n <= 1) return 0;
  const double unit = static_cast<double>(state & 0x7FFFFFFFu) / 2147483647.0;
  return static_cast<std::int32_t>(std::trunc(unit * (n - 1) + 0.5));
}

}  // namespace velto
