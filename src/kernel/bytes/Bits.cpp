/*
 * Sets and tests single bits in caller-owned byte arrays, without checking n against the array's
 * length.
 */
#include "kernel/bytes/Bits.h"

namespace velto {
namespace {

// For n = 10 the mask is 0x80 >> 2 = 0x20, used on byte 10 >> 3 = 1.
std::uint8_t MaskOf(std::int32_t n) { return static_cast<std::uint8_t>(0x80u >> (n & 7)); }

}  // namespace

void SetBit(std::uint8_t* bits, std::int32_t n, std::int32_t flag) {
  std::uint8_t& byte = bits[n >> 3];
  byte = flag != 0 ? (byte | MaskOf(n)) : (byte & ~MaskOf(n));
}

std::int32_t TestBit(const std::uint8_t* bits, std::int32_t n) { return (bits[n >> 3] & MaskOf(n)) != 0 ? -1 : 0; }

}  // namespace velto
