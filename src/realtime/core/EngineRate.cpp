/*
 * Keeps the engine's rate in one atomic, 44100 until set.
 */
#include "realtime/core/EngineRate.h"

#include <algorithm>
#include <atomic>

namespace velto {
namespace {

std::atomic<std::int32_t> engineRate{44100};

}  // namespace

double EngineRate() { return engineRate.load(std::memory_order_relaxed); }

std::atomic<std::int32_t>& EngineRateWord() { return engineRate; }

void SetEngineRate(std::int32_t rate) {
  // 8000 is stored as 11025, 192000 as 96000; writes through EngineRateWord skip this clamp.
  engineRate.store(std::clamp(rate, kLowestEngineRate, kHighestEngineRate), std::memory_order_relaxed);
}

}  // namespace velto
