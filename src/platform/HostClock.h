#pragma once
#include <cstdint>

namespace velto::platform {

// Milliseconds of the system's monotonic clock, cut to 32 bits: it wraps
// every 49.7 days, so compare two readings only by their unsigned difference.
std::uint32_t MonotonicMilliseconds();

struct HostDate {
  int day;    // 1 to 31
  int month;  // 1 to 12
  int year;   // e.g. 2024
};

// Today's date in the user's time zone.
HostDate LocalHostDate();

}  // namespace velto::platform
