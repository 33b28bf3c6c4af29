#pragma once
// Most-significant-first bit reading over a byte area of the decoder. The
// area has at least kMpegBitPadding zero bytes behind its capacity, and the
// position never passes the capacity, so no read leaves the area.
#include <cstdint>

namespace velto {

inline constexpr std::int32_t kMpegBitPadding = 8;

struct MpegBitReader {
  const std::uint8_t* data = nullptr;
  std::int32_t capacityBits = 0;  // bits of the area before its padding
  std::int32_t position = 0;      // bit index

  void Set(const std::uint8_t* area, std::int32_t capacityBytes, std::int32_t bit) {
    data = area;
    capacityBits = capacityBytes * 8;
    position = bit;
    Clamp();
  }
  void Clamp() {
    if (position > capacityBits) position = capacityBits;
    if (position < 0) position = 0;
  }
  // Up to 24 bits at the position, unconsumed.
  std::uint32_t Peek(int n) const {
    const std::uint8_t* p = data + (position >> 3);
    const std::uint32_t word = (static_cast<std::uint32_t>(p[0]) << 24) |
                               (static_cast<std::uint32_t>(p[1]) << 16) |
                               (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
    return (word << (position & 7)) >> (32 - n);
  }
  void Skip(int n) {  // n >= 0
    position += n;
    if (position > capacityBits) position = capacityBits;
  }
  std::uint32_t Read(int n) {
    if (n <= 0) return 0;
    if (n <= 24) {
      const std::uint32_t value = Peek(n);
      Skip(n);
      return value;
    }
    std::uint32_t value = 0;
    while (n > 24) {  // wider fields come in pieces
      value = (value << 16) | Peek(16);
      Skip(16);
      n -= 16;
    }
    value = (value << n) | Peek(n);
    Skip(n);
    return value;
  }
  std::uint32_t ReadBit() { return Read(1); }
};

}  // namespace velto
