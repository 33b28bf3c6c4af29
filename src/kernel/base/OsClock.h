#pragma once
#include <cstdint>

namespace velto {

// Milliseconds of the program's one clock (platform/system/HostClock.h, where tests
// switch to the test clock), cut to 32 bits. The clock of the GUI side, of
// input-event time stamps and of the log; any thread may read it.
// It wraps every 49.7 days: compare readings only with TicksBetween/TickReached.
std::uint32_t TickCount();

// Milliseconds from `earlier` to `later`, right across a wrap.
constexpr std::uint32_t TicksBetween(std::uint32_t earlier, std::uint32_t later) { return later - earlier; }

// True once `now` has reached `deadline` (deadlines less than 2^31 ms apart).
constexpr bool TickReached(std::uint32_t now, std::uint32_t deadline) {
  return static_cast<std::int32_t>(now - deadline) >= 0;
}

// Today's local date.
void LocalDate(std::int32_t& day, std::int32_t& month, std::int32_t& year);

}  // namespace velto
