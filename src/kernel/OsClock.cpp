/*
 * Reads the millisecond tick count and the local date from the host, with a replaceable source for
 * the ticks.
 */
#include "kernel/OsClock.h"

#include <atomic>

#include "platform/HostClock.h"

namespace velto {
namespace {

std::atomic<TickSource> testSource{nullptr};

}  // namespace

std::uint32_t TickCount() {
  // Loaded once, so the pointer tested is the one called even if another thread swaps it; null
  // selects the host clock.
  const TickSource source = testSource.load(std::memory_order_acquire);
  return source != nullptr ? source() : platform::MonotonicMilliseconds();
}

void LocalDate(std::int32_t& day, std::int32_t& month, std::int32_t& year) {
  const platform::HostDate today = platform::LocalHostDate();
  day = today.day;
  month = today.month;
  year = today.year;
}

void SetTickSourceForTests(TickSource source) { testSource.store(source, std::memory_order_release); }

}  // namespace velto
