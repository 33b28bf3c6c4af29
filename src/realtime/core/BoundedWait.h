#pragma once
// Waiting a bounded time on the system's clock for what another thread or a
// device does (a period to end, a callback to take a request). The test
// clock does not stop it: the other side runs on real time.
#include <cstdint>

#include "platform/system/HostClock.h"

namespace velto {

// True as soon as `done()` holds; false when `ms` milliseconds passed first.
template <class Condition>
bool WaitBounded(Condition done, std::uint32_t ms) {
  const std::uint64_t end = platform::SystemMicroseconds() + static_cast<std::uint64_t>(ms) * 1000;
  while (!done()) {
    if (platform::SystemMicroseconds() >= end) return false;
    platform::SleepSystemMicroseconds(250);
  }
  return true;
}

}  // namespace velto
