#include "kernel/system/BusyWait.h"

#include "kernel/system/OsClock.h"

namespace velto {

std::int32_t WaitMs(std::int32_t n) {
  const std::uint32_t start = TickCount();
  std::uint32_t passed = 0;
  // Whole milliseconds, as a tick count advances.
  while (static_cast<std::int64_t>(passed) < n) passed = TicksBetween(start, TickCount());
  return static_cast<std::int32_t>(passed);
}

}  // namespace velto
