#pragma once
#include <cstdint>

namespace velto {

// Bit arrays store bits most significant first: bit n is bit 7 - (n mod 8)
// of byte n / 8.
void SetBit(std::uint8_t* bits, std::int32_t n, std::int32_t flag);
std::int32_t TestBit(const std::uint8_t* bits, std::int32_t n);  // non-zero when set

}  // namespace velto
