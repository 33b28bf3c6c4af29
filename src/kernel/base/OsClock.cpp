/*
 * Forwards to the host clock; the date is read once, so day, month and year all come from one
 * reading.
 */
#include "kernel/base/OsClock.h"

#include "platform/system/HostClock.h"

namespace velto {

std::uint32_t TickCount() { return platform::MonotonicMilliseconds(); }

void LocalDate(std::int32_t& day, std::int32_t& month, std::int32_t& year) {
  const platform::HostDate today = platform::LocalHostDate();
  day = today.day;
  month = today.month;
  year = today.year;
}

}  // namespace velto
