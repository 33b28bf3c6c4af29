#pragma once
#include <cstdint>

namespace velto {

// Waits without yielding until n milliseconds have passed on the program's
// clock; returns the milliseconds that passed. (On the test clock time
// passes only with a step set.)
std::int32_t WaitMs(std::int32_t n);

}  // namespace velto
