/*
 * Small 32-bit arithmetic helpers that give a defined result where plain C++ would overflow. They
 * share no state, and RoundToInt relies on Saturate for its final conversion.
 */
#include "kernel/bytes/Integers.h"

#include <cmath>
#include <limits>

namespace velto {
namespace {

std::int32_t Saturate(double value) {
  if (std::isnan(value)) return 0;
  // Limits are tested before the cast, since converting an out-of-range double to an integer is
  // undefined.
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::int32_t Abs(std::int32_t value) {
  // Negation is done unsigned because -INT32_MIN would overflow a signed int.
  return value < 0 ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(value)) : value;
}

std::int32_t MinInt(std::int32_t a, std::int32_t b) { return a < b ? a : b; }

std::int32_t MaxInt(std::int32_t a, std::int32_t b) { return a > b ? a : b; }

std::int32_t ScaleInt(std::int32_t a, std::int32_t b, std::int32_t d) {
  if (d == 0) return 0;
  // Widening `a` first keeps the product exact: 100000 * 100000 / 50000 gives 200000 although
  // 10^10 exceeds 32 bits.
  const std::int64_t result = static_cast<std::int64_t>(a) * b / d;
  if (result > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (result < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(result);
}

std::int32_t RoundToInt(double x) { return Saturate(std::trunc(x >= 0 ? x + 0.5 : x - 0.5)); }

double RoundToDecimals(double x, std::int32_t decimals) {
  // Worked in units of the last decimal: a remainder modulo 0.1 (not exact
  // in binary) would make 1.25 round to 1.2.
  const double scale = std::pow(10.0, decimals);
  const double units = x >= 0 ? std::floor(x * scale + 0.5) : std::ceil(x * scale - 0.5);
  return units / scale;
}

bool IsPrime(std::int32_t n) {
  if (n < 1) return false;
  if (n == 2) return true;
  if (n % 2 == 0) return false;
  // The added 1 keeps the root itself under the strict `<`: for 9 the limit is 4, so 3 is tried.
  const auto limit = static_cast<std::int32_t>(std::sqrt(static_cast<double>(n)) + 1);
  for (std::int32_t divisor = 3; divisor < limit; divisor += 2) {
    if (n % divisor == 0) return false;
  }
  return true;
}

}  // namespace velto
