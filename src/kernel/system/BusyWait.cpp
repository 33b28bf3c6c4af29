/*
 * Waits by comparing the ticks passed since a start reading with n, once spinning and once
 * sleeping. The comparison is made in 64 bits, so a zero or negative n returns 0 at once.
 */
#include "kernel/system/BusyWait.h"

#include "kernel/base/OsClock.h"
#include "platform/system/HostClock.h"

namespace velto {

std::int32_t WaitMs(std::int32_t n) {
  const std::uint32_t start = TickCount();
  std::uint32_t passed = 0;
  // Whole milliseconds, as a tick count advances.
  while (static_cast<std::int64_t>(passed) < n) passed = TicksBetween(start, TickCount());
  return static_cast<std::int32_t>(passed);
}

std::int32_t RestMs(std::int32_t n) {
  const std::uint32_t start = TickCount();
  std::uint32_t passed = 0;
  while (static_cast<std::int64_t>(passed) < n) {
    if (!platform::TestClockInUse()) {
      // Asks only for the remainder: with n at 20 and 15 passed, 5000 microseconds.
      platform::SleepSystemMicroseconds((static_cast<std::uint64_t>(n) - passed) * 1000);
    }
    passed = TicksBetween(start, TickCount());
  }
  return static_cast<std::int32_t>(passed);
}

}  // namespace velto
