/*
 * Reads the system's clocks: a steady one for measuring intervals and the local calendar date.
 */
#include "platform/HostClock.h"

#include <time.h>

namespace velto::platform {

std::uint32_t MonotonicMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

HostDate LocalHostDate() {
  const time_t now = ::time(nullptr);
  tm local{};
  ::localtime_r(&now, &local);
  // The C library counts months from 0 and years from 1900, so 0 and 100 become 1 and 2000.
  return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

}  // namespace velto::platform
