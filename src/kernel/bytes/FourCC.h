#pragma once
#include <cstdint>

namespace velto {

// A four-character code: four ASCII characters in one 32-bit word, the first
// in the most significant byte ("EVNT", "KRNL", "HOT!"). Three-character codes
// ("NEW", "MID") keep a zero top byte.
using FourCC = std::uint32_t;

template <std::size_t N>
constexpr FourCC MakeCode(const char (&text)[N]) {
  static_assert(N == 4 || N == 5, "a code has three or four characters");
  FourCC code = 0;
  for (std::size_t i = 0; i + 1 < N; ++i) code = (code << 8) | static_cast<unsigned char>(text[i]);
  return code;
}

}  // namespace velto
