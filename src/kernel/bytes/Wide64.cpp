/*
 * Does 64-bit arithmetic on split words by joining them, computing once and splitting the result
 * again. Carry and borrow thus need no handling: {0, 0xFFFFFFFF} plus (0, 1) becomes {1, 0}.
 * Results wrap modulo 2^64.
 */
#include "kernel/bytes/Wide64.h"

namespace velto {
namespace {

// Widened before the shift, since shifting a 32-bit word by 32 is undefined.
std::uint64_t Join(std::uint32_t high, std::uint32_t low) { return (std::uint64_t{high} << 32) | low; }

std::uint32_t Store(Wide64& value, std::uint64_t joined) {
  value.high = static_cast<std::uint32_t>(joined >> 32);
  value.low = static_cast<std::uint32_t>(joined);
  return value.high;
}

}  // namespace

std::uint32_t Add64(Wide64& value, std::uint32_t high, std::uint32_t low) {
  return Store(value, Join(value.high, value.low) + Join(high, low));
}

std::uint32_t Sub64(Wide64& value, std::uint32_t high, std::uint32_t low) {
  return Store(value, Join(value.high, value.low) - Join(high, low));
}

std::int32_t Compare64(const Wide64& value, std::uint32_t high, std::uint32_t low) {
  const std::uint64_t a = Join(value.high, value.low);
  const std::uint64_t b = Join(high, low);
  return a > b ? 1 : (a < b ? -1 : 0);
}

}  // namespace velto
