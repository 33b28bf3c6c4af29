#pragma once
#include <cstdint>

namespace velto {

// A 64-bit unsigned counter held as two 32-bit words, high word first.
struct Wide64 {
  std::uint32_t high;
  std::uint32_t low;
};

// Add or subtract (high, low) with carry or borrow; result the new high word.
std::uint32_t Add64(Wide64& value, std::uint32_t high, std::uint32_t low);
std::uint32_t Sub64(Wide64& value, std::uint32_t high, std::uint32_t low);
// 1 when the stored value is greater than (high, low), -1 when smaller, 0 when equal.
std::int32_t Compare64(const Wide64& value, std::uint32_t high, std::uint32_t low);

}  // namespace velto
