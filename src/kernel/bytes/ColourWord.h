#pragma once
#include <cstdint>

#include "kernel/bytes/FourCC.h"

namespace velto {

// A colour independent of the screen depth. Low byte 0: red, green and blue
// in bytes 1 to 3. Low byte 'T': texture colour, the texture index in the low
// six bits of the top byte.
using ColourWord = std::uint32_t;

inline constexpr std::uint32_t kTextureMarker = 'T';
// Values the drawing calls take besides colour words: the pen's fore colour,
// inverting and dimming towards the grey-out colour.
inline constexpr ColourWord kPenForeColour = 0xFFFFFFFFu;
inline constexpr ColourWord kInvertColour = MakeCode("RVRS");
inline constexpr ColourWord kGreyOutColour = MakeCode("GRAY");

// Only the low 8 bits of each value count.
constexpr ColourWord MakeColour(std::int32_t red, std::int32_t green, std::int32_t blue) {
  return (static_cast<std::uint32_t>(red) & 0xFF) << 8 |
         (static_cast<std::uint32_t>(green) & 0xFF) << 16 |
         (static_cast<std::uint32_t>(blue) & 0xFF) << 24;
}

constexpr ColourWord TextureColour(std::int32_t n) {
  return (static_cast<std::uint32_t>(n) << 24) + kTextureMarker;
}

constexpr bool IsTextureColour(ColourWord colour) { return (colour & 0xFF) == kTextureMarker; }
constexpr std::int32_t TextureIndexOf(ColourWord colour) { return (colour >> 24) & 63; }

// The channels as stored in the word (no texture lookup).
constexpr std::int32_t RedOf(ColourWord colour) { return (colour >> 8) & 0xFF; }
constexpr std::int32_t GreenOf(ColourWord colour) { return (colour >> 16) & 0xFF; }
constexpr std::int32_t BlueOf(ColourWord colour) { return (colour >> 24) & 0xFF; }

// The standard colours.
inline constexpr ColourWord kBlack = MakeColour(0, 0, 0);
inline constexpr ColourWord kGrey = MakeColour(128, 128, 128);
inline constexpr ColourWord kLightGrey = MakeColour(192, 192, 192);
inline constexpr ColourWord kWhite = MakeColour(255, 255, 255);
inline constexpr ColourWord kRed = MakeColour(255, 0, 0);
inline constexpr ColourWord kDarkRed = MakeColour(128, 0, 0);
inline constexpr ColourWord kDarkGreen = MakeColour(0, 128, 0);
inline constexpr ColourWord kGreen = MakeColour(0, 255, 0);
inline constexpr ColourWord kBlue = MakeColour(0, 0, 255);
inline constexpr ColourWord kCyan = MakeColour(0, 255, 255);
inline constexpr ColourWord kDarkBlue = MakeColour(0, 0, 128);
inline constexpr ColourWord kPurple = MakeColour(128, 0, 128);
inline constexpr ColourWord kMagenta = MakeColour(255, 0, 255);
inline constexpr ColourWord kYellow = MakeColour(255, 255, 0);
inline constexpr ColourWord kOrange = MakeColour(255, 128, 0);
inline constexpr ColourWord kOlive = MakeColour(128, 128, 0);
inline constexpr ColourWord kTeal = MakeColour(0, 128, 128);

}  // namespace velto
