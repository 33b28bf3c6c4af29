#include "kernel/BusyWait.h"

#include <chrono>

namespace velto {

std::int32_t WaitMs(std::int32_t n) {
  using Clock = std::chrono::steady_clock;
  const auto start = std::chrono::time_point_cast<std::chrono::milliseconds>(Clock::now());
  auto now = start;
  // Whole milliseconds, as a tick count advances.
  while ((now - start).count() < n) now = std::chrono::time_point_cast<std::chrono::milliseconds>(Clock::now());
  return static_cast<std::int32_t>((now - start).count());
}

}  // namespace velto
