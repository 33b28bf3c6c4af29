#pragma once
#include <cstdint>

namespace velto {

std::int32_t Abs(std::int32_t value);  // Abs(INT32_MIN) stays INT32_MIN
std::int32_t MinInt(std::int32_t a, std::int32_t b);
std::int32_t MaxInt(std::int32_t a, std::int32_t b);
// a * b / d truncated, with a 64-bit intermediate; 0 when d is 0, and the
// result saturates at the 32-bit limits.
std::int32_t ScaleInt(std::int32_t a, std::int32_t b, std::int32_t d);
// Half away from zero (2.5 -> 3, -2.5 -> -3); saturates at the 32-bit limits.
std::int32_t RoundToInt(double x);
// x rounded half away from zero to n decimals.
double RoundToDecimals(double x, std::int32_t decimals);
// Whether n is prime (1 counts as prime).
bool IsPrime(std::int32_t n);

}  // namespace velto
