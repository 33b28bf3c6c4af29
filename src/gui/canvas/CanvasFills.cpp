/*
 * Fills, inverts, dims, ramps and averages rectangles of a canvas. FillRect is the centre: it
 * resolves the pen colour, hands textures to tiling, moves the area by the pen origin and then
 * changes pixels band by band, marking each drawn part dirty. InvertRect and DimRect only pass it
 * a special colour, and FillRamp calls it once a step. FillBoxes does its own single walk of the
 * clip, and SetPixel tests its one point directly. InvertedPixel and PixelDimmer work on raw pixel
 * values, so their results can be stored without going through colour words.
 */
#include <algorithm>
#include <array>
#include <bit>

#include "gui/canvas/Canvas.h"
#include "gui/canvas/Colour.h"
#include "gui/canvas/PixelOps.h"
#include "gui/canvas/PixelRows.h"

namespace velto {
namespace {

// A 32-bit pixel is fixed as bytes in memory, so the bit positions of its channels in a native
// word depend on the host's byte order.
constexpr bool kBigEndianHost = std::endian::native == std::endian::big;
// Bit positions of red, green and blue in a 32-bit pixel.
constexpr std::array<std::int32_t, 3> kShift32 =
    kBigEndianHost ? std::array<std::int32_t, 3>{8, 16, 24} : std::array<std::int32_t, 3>{16, 8, 0};
constexpr std::array<std::int32_t, 3> kShift15{10, 5, 0};

// A ramp never takes more than this many steps, however many are asked for.
constexpr std::int32_t kMaxRampSteps = 65536;

// Moves a channel half way to the grey: 200 with grey 100 gives 150. The shift rounds down for
// negative differences too, so 0 with grey 101 gives 50.
std::int32_t GreyChannel(std::int32_t value, std::int32_t grey) {
  return grey + ((value - grey) >> 1);
}

}  // namespace

std::uint32_t InvertedPixel(PixelType type, std::uint32_t pixel) {
  switch (type) {
    case PixelType::Index8: return OppositeIndex()[pixel & 0xFF];
    // The mask keeps the top bit zero: pure red 0x7C00 becomes 0x03FF.
    case PixelType::Rgb15: return ~pixel & 0x7FFF;
    // The unused fourth byte must stay zero; it is the lowest byte of the word on a big-endian
    // host and the highest on a little-endian one.
    default: return kBigEndianHost ? ~pixel & 0xFFFFFF00u : ~pixel & 0xFFFFFF;
  }
}

// Works out the dimmed value of every channel level in advance, so that dimming a pixel takes only
// three lookups.
PixelDimmer::PixelDimmer(PixelType type) : type_(type) {
  const Channels grey = GreyOutChannels();
  const std::array<std::int32_t, 3> g{grey.red, grey.green, grey.blue};
  for (std::size_t c = 0; c < 3; ++c) {
    for (std::int32_t v = 0; v < 256; ++v) {
      if (type == PixelType::Rgb15) {
        // Five bits have 32 levels, and operator() masks its lookups to match. Level 31 widens to
        // 255; with grey 128 it dims to 191, stored as 23.
        if (v >= 32) break;
        // 5-bit channels are widened first and keep the top 5 bits.
        channel_[c][v] = static_cast<std::uint8_t>(GreyChannel(v * 8 + v / 4, g[c]) >> 3);
      } else {
        channel_[c][v] = static_cast<std::uint8_t>(GreyChannel(v, g[c]));
      }
    }
  }
}

std::uint32_t PixelDimmer::operator()(std::uint32_t pixel) const {
  if (type_ == PixelType::Index8) return GreyIndex()[pixel & 0xFF];
  const bool wide = type_ == PixelType::Rgb32;
  const auto& shifts = wide ? kShift32 : kShift15;
  const std::uint32_t mask = wide ? 0xFF : 0x1F;
  std::uint32_t result = 0;
  // Each channel is shifted down, looked up and shifted back to its place; bits outside the three
  // channels come out zero.
  for (std::size_t c = 0; c < 3; ++c) {
    result |= std::uint32_t{channel_[c][(pixel >> shifts[c]) & mask]} << shifts[c];
  }
  return result;
}

namespace {

// Fills or tiles with a texture colour; false when the colour is no texture.
bool FillWithTexture(Canvas& canvas, std::int32_t y, std::int32_t x, std::int32_t height,
                     std::int32_t width, ColourWord colour) {
  if (!IsTextureColour(colour)) return false;
  // The coordinates are still relative to the pen here, as TileRect and FillRect add the origin
  // themselves. A texture without a canvas is drawn as plain grey.
  if (const Canvas* texture = TextureCanvas(colour)) {
    canvas.TileRect(y, x, height, width, *texture, 0, 0, -1, -1, 0, 0, kMaskNone, 0);
  } else {
    canvas.FillRect(y, x, height, width, kGrey);
  }
  return true;
}

// Does no clipping: the part must already lie inside the canvas and the clip.
template <class Transform>
void TransformBox(Canvas& canvas, const Box& part, Transform&& transform) {
  for (std::int32_t y = part.top; y < part.bottom; ++y) {
    for (std::int32_t x = part.left; x < part.right; ++x) {
      canvas.StoreRawPixel(y, x, transform(canvas.RawPixel(y, x)));
    }
  }
}

}  // namespace

void Canvas::SetPixel(std::int32_t y, std::int32_t x, ColourWord colour) {
  // Resolved before the texture test, because the pen's fore colour may itself be a texture.
  if (colour == kPenForeColour) colour = pen.fore;
  if (FillWithTexture(*this, y, x, 1, 1, colour)) return;
  const std::int64_t row = std::int64_t{y} + pen.originY;
  const std::int64_t column = std::int64_t{x} + pen.originX;
  const Region& clip = pen.clipRegion != nullptr ? *pen.clipRegion : UnboundedRegion();
  // The bounds are checked on the 64-bit sums, before the narrowing and before any pixel address
  // is formed.
  if (row < 0 || row >= height_ || column < 0 || column >= width_) return;
  const auto r = static_cast<std::int32_t>(row), c = static_cast<std::int32_t>(column);
  if (!pen.clipRect.RectContains(r, c) || !clip.PointInRegion(r, c)) return;
  StoreRawPixel(r, c, PixelOf(colour));
  MarkDirty(r, c, 1, 1);
}

void Canvas::FillRect(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width,
                      ColourWord colour) {
  if (colour == kPenForeColour) colour = pen.fore;
  if (FillWithTexture(*this, y, x, height, width, colour)) return;
  const Box area = BoxOf(std::int64_t{y} + pen.originY, std::int64_t{x} + pen.originX, height,
                         width);
  if (area.IsEmpty()) return;
  const std::int32_t bytes = bitsPerPixel_ / 8;
  const std::uint32_t value = PixelOf(colour);
  // Built once for all bands, and only for the grey-out colour, since filling its tables costs far
  // more than a small fill.
  const std::optional<PixelDimmer> dimmer =
      colour == kGreyOutColour ? std::optional<PixelDimmer>(type_) : std::nullopt;
  ForEachBand(area.bottom, [&](const Box& box) {
    const Box part = Intersect(area, box);
    if (part.IsEmpty()) return;
    // Inverting and dimming depend on the old pixel, so a pixel must be visited once per fill; a
    // second visit would undo the inversion or dim further.
    if (colour == kInvertColour) {
      TransformBox(*this, part, [&](std::uint32_t p) { return InvertedPixel(type_, p); });
    } else if (dimmer) {
      TransformBox(*this, part, *dimmer);
    } else {
      for (std::int32_t row = part.top; row < part.bottom; ++row) {
        FillPixels(PixelAddress(row, part.left), part.Width(), bytes, value);
      }
    }
    MarkDirty(part.top, part.left, part.Height(), part.Width());
  });
}

// The area starts at the pen's origin and stays clipped, so it covers the whole canvas only with a
// zero origin and an open clip.
void Canvas::FillAll(ColourWord colour) { FillRect(0, 0, height_, width_, colour); }

void Canvas::FillBoxes(const ColouredBox* boxes, std::int32_t count) {
  constexpr std::int32_t kMostBoxes = 16;
  // The arrays hold 16 boxes, so boxes past the sixteenth are not drawn; a negative count becomes
  // 0.
  count = std::clamp(count, 0, kMostBoxes);
  std::array<Box, kMostBoxes> areas{};
  std::array<std::uint32_t, kMostBoxes> values{};
  Box all{};
  for (std::int32_t i = 0; i < count; ++i) {
    const ColouredBox& b = boxes[i];
    areas[i] = BoxOf(std::int64_t{b.y} + pen.originY, std::int64_t{b.x} + pen.originX, b.height, b.width);
    // Colours go straight to PixelOf, without FillRect's handling of the pen colour, textures,
    // inverting or dimming.
    values[i] = PixelOf(b.colour);
    // An empty box must stay out of the union, or its corner would stretch the walked and dirty
    // area.
    if (areas[i].IsEmpty()) continue;
    all = all.IsEmpty() ? areas[i]
                        : Box{std::min(all.top, areas[i].top), std::min(all.left, areas[i].left),
                              std::max(all.bottom, areas[i].bottom), std::max(all.right, areas[i].right)};
  }
  if (all.IsEmpty()) return;
  const std::int32_t bytes = bitsPerPixel_ / 8;
  ForEachBand(all.bottom, [&](const Box& band) {
    // The given order is kept within each band, so later boxes cover earlier ones.
    for (std::int32_t i = 0; i < count; ++i) {
      const Box part = Intersect(areas[i], band);
      if (part.IsEmpty()) continue;
      for (std::int32_t row = part.top; row < part.bottom; ++row) {
        FillPixels(PixelAddress(row, part.left), part.Width(), bytes, values[i]);
      }
    }
    // Marks the union, not the single boxes: boxes on rows 0 to 2 and 10 to 12 also mark the rows
    // between.
    const Box drawn = Intersect(all, band);
    if (!drawn.IsEmpty()) MarkDirty(drawn.top, drawn.left, drawn.Height(), drawn.Width());
  });
}

void Canvas::InvertRect(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width) {
  FillRect(y, x, height, width, kInvertColour);
}

void Canvas::DimRect(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width) {
  FillRect(y, x, height, width, kGreyOutColour);
}

void Canvas::FillRamp(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width,
                      std::int32_t direction, ColourWord colour1, ColourWord colour2,
                      std::int32_t steps) {
  const Channels to = SplitColour(colour2);
  Channels now = SplitColour(colour1);
  // Any direction other than 'V' runs from left to right.
  const bool vertical = direction == 'V';
  std::int64_t remaining = vertical ? height : width;
  std::int64_t position = vertical ? y : x;
  steps = std::min(steps, kMaxRampSteps);
  // Covers one share of the distance still left, so rounding errors are taken up by later steps
  // and the last step lands on colour2. From 0 to 100 in 3 steps the values are 33, 67 and 100;
  // colour1 itself is not drawn unless the colours agree.
  auto step = [](std::int32_t value, std::int32_t target, std::int32_t left) {
    return static_cast<std::int32_t>(value + static_cast<double>(target - value) / left + 0.5);
  };
  for (std::int32_t i = 0; i < steps; ++i) {
    const std::int32_t left = steps - i;
    now = Channels{step(now.red, to.red, left), step(now.green, to.green, left),
                   step(now.blue, to.blue, left)};
    // Dividing what remains makes the strips add up exactly: 10 rows in 3 steps give 3, 3 and 4.
    // With more steps than rows some sizes are 0, and FillRect draws nothing for them.
    const std::int64_t size = remaining / left;
    const ColourWord colour = MakeColour(now.red, now.green, now.blue);
    if (vertical) {
      FillRect(LimitCoordinate(position), x, LimitCoordinate(size), width, colour);
    } else {
      FillRect(y, LimitCoordinate(position), height, LimitCoordinate(size), colour);
    }
    position += size;
    remaining -= size;
  }
}

ColourWord Canvas::AverageColour(std::int32_t y, std::int32_t x, std::int32_t height,
                                 std::int32_t width) const {
  const Box part = Intersect(
      BoxOf(std::int64_t{y} + pen.originY, std::int64_t{x} + pen.originX, height, width),
      ClipBox());
  // Leaving here also keeps the divisions below from dividing by zero.
  if (part.IsEmpty()) return 0;
  // The sums are 64-bit because 16000 by 16000 pixels of value 255 exceed 32 bits.
  std::int64_t red = 0, green = 0, blue = 0;
  for (std::int32_t row = part.top; row < part.bottom; ++row) {
    for (std::int32_t column = part.left; column < part.right; ++column) {
      const ColourWord colour = ColourAt(row, column);
      red += RedOf(colour);
      green += GreenOf(colour);
      blue += BlueOf(colour);
    }
  }
  // The divisions drop the fraction: reds of 10 and 13 average to 11.
  const std::int64_t count = std::int64_t{part.Height()} * part.Width();
  return MakeColour(static_cast<std::int32_t>(red / count),
                    static_cast<std::int32_t>(green / count),
                    static_cast<std::int32_t>(blue / count));
}

}  // namespace velto
