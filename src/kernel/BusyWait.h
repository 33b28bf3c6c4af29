#pragma once
#include <cstdint>

namespace velto {

// Waits without yielding until n milliseconds have passed on the monotonic
// millisecond clock; returns the milliseconds that passed.
std::int32_t WaitMs(std::int32_t n);

}  // namespace velto
