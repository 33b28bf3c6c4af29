#pragma once
#include <cstdint>

namespace velto {

// A date as the number whose hexadecimal digits read YYYYMMDD
// (14 March 2003 gives 0x20030314).
std::uint32_t DateStampOf(std::int32_t year, std::int32_t month, std::int32_t day);
// Today's local date as such a number.
std::uint32_t DateStamp();

}  // namespace velto
