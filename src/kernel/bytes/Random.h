#pragma once
#include <cstdint>

namespace velto {

// The program's pseudo-random generator: one unprotected 32-bit state word,
// never re-seeded, so every run draws the same sequence. Returns 0 to n - 1
// (0 and n - 1 half as likely as the values between); 0 for n <= 1.
std::int32_t Random(std::int32_t n);

}  // namespace velto
