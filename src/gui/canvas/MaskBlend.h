#pragma once
#include <cstdint>

// The per-channel mask blend of 32-bit rows (memory order blue, green, red,
// 0): mask 0 shows the source, 255 keeps the destination, values between mix
// ((255 - k) * s + (k + 1) * d) / 256. The spare byte becomes 0.
namespace velto {

// One channel of the blend, the reference every row variant matches.
inline std::uint32_t MaskBlendChannel(std::uint32_t source, std::uint32_t mask,
                                      std::uint32_t destination) {
  if (mask == 0) return source;
  if (mask == 255) return destination;
  return ((255 - mask) * source + (mask + 1) * destination) >> 8;
}

// Blends count pixels of source through mask into destination. The three
// rows must not overlap (copies inside one canvas keep their own order).
void MaskBlendRow32(const std::uint8_t* source, const std::uint8_t* mask,
                    std::uint8_t* destination, std::int32_t count);

// The blend in the vectors every processor of the kind has (the fallback when
// wider ones are missing); callers use MaskBlendRow32, the tests both.
void MaskBlendRow32Baseline(const std::uint8_t* source, const std::uint8_t* mask,
                            std::uint8_t* destination, std::int32_t count);

// The same one pixel at a time, for the tails and the tests.
void MaskBlendRow32Plain(const std::uint8_t* source, const std::uint8_t* mask,
                         std::uint8_t* destination, std::int32_t count);

}  // namespace velto
