#pragma once
// The program's one test clock, read and set in the tick count's milliseconds.
#include <cstdint>

#include "platform/system/HostClock.h"

namespace velto::test {

inline constexpr std::uint64_t kMicrosPerTick = 1000;

inline void UseTestTicks(std::uint32_t startMs) { platform::UseTestClock(true, startMs * kMicrosPerTick); }
inline void StopTestTicks() { platform::UseTestClock(false); }
inline void SetTestTicks(std::uint32_t ms) { platform::SetTestClock(ms * kMicrosPerTick); }
inline std::uint32_t TestTicks() {
  return static_cast<std::uint32_t>(platform::TestClockMicroseconds() / kMicrosPerTick);
}
// Every reading of the clock moves it on by `ms` first.
inline void SetTestTickStep(std::uint32_t ms) { platform::SetTestClockStep(ms * kMicrosPerTick); }

}  // namespace velto::test
