#pragma once
#include <bit>
#include <cstdint>

#include "kernel/bytes/ColourWord.h"

namespace velto {

// The 32-bit pixel of three channel bytes: what ColourToPixel32 gives for
// their plain colour, for loops that have the bytes already.
constexpr std::uint32_t ChannelsToPixel32(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  if constexpr (std::endian::native == std::endian::big) {
    return MakeColour(static_cast<std::int32_t>(red), static_cast<std::int32_t>(green),
                      static_cast<std::int32_t>(blue));
  }
  return red << 16 | green << 8 | blue;
}

}  // namespace velto
