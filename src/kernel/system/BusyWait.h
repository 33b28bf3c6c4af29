#pragma once
#include <cstdint>

namespace velto {

// Waits without yielding until n milliseconds have passed on the program's
// clock; returns the milliseconds that passed. (On the test clock time
// passes only with a step set.)
std::int32_t WaitMs(std::int32_t n);

// Waits as WaitMs does, but sleeps while it waits, so the processor serves
// the rest of the machine meanwhile: for the waits a user watches (a glide
// of the pointer, a blinking box), where a sleep's fraction of a
// millisecond late goes unseen. On the test clock, which moves only as it
// is read, it reads the clock again at once, as WaitMs does.
std::int32_t RestMs(std::int32_t n);

}  // namespace velto
