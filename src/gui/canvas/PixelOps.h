#pragma once
#include <array>
#include <cstdint>

#include "gui/canvas/Canvas.h"

// Per-pixel operations of the special fill values, shared by lines and fills.
namespace velto {

// The inverted pixel: the palette's opposite index, or the complement of the
// colour bits (the unused top bit or byte becomes 0).
std::uint32_t InvertedPixel(PixelType type, std::uint32_t pixel);

// Dims pixels half-way towards the grey-out colour. Built once per fill.
class PixelDimmer {
 public:
  explicit PixelDimmer(PixelType type);
  std::uint32_t operator()(std::uint32_t pixel) const;

 private:
  PixelType type_;
  // Per channel: the dimmed value of every 8-bit (32-bit pixels) or 5-bit
  // (16-bit pixels) channel value.
  std::array<std::array<std::uint8_t, 256>, 3> channel_{};
};

}  // namespace velto
