/*
 * Turns a layout reference into the measurements, colours and drawing that objects need. Each
 * function looks the layout up anew through GetLayout and keeps nothing between calls, so a result
 * reflects the layout found at that moment. Borders and margins are returned as plain copies,
 * colours are picked by state, and CutLayoutCorners alone changes an object, by taking area out of
 * its shape. That has to happen before visible regions are computed from the shape.
 */
#include "gui/objects/IactorLayout.h"

#include "gui/objects/Iactor.h"
#include "gui/skin/Layout.h"

namespace velto {
namespace {

ColourWord ColourOf(const std::array<ColourWord, kLayoutColourStates>& colours, const Layout& layout,
                    std::int32_t state) {
  const std::int32_t states = layout.stateCount > 0 ? layout.stateCount : 1;
  // Wraps any state, negative ones included, into the layout's states: with 4 states, -1 gives 3
  // and 5 gives 1. The last remainder keeps the index inside the colour array even if the layout
  // claims more states than it holds.
  const std::int32_t index = ((state % states) + states) % states % kLayoutColourStates;
  return colours[static_cast<std::size_t>(index)];
}

}  // namespace

std::int32_t MarginOrNone(std::int16_t margin) { return margin == kMarginNotGiven ? 0 : margin; }

const Layout& IactorLayout(const Iactor& object) { return GetLayout(object.layoutReference); }

LayoutBorders LayoutBordersOf(const std::int32_t* layoutReference) {
  const Layout& layout = GetLayout(layoutReference);
  // The parts in the order of LayoutBorders' bits.
  static constexpr LayoutPart kBitOrder[] = {kPartTopLeft, kPartTop,        kPartTopRight,
                                             kPartLeft,    kPartCentre,     kPartRight,
                                             kPartBottomLeft, kPartBottom, kPartBottomRight};
  LayoutBorders borders{layout.topHeight, layout.bottomHeight, layout.leftWidth, layout.rightWidth, 0};
  for (std::uint32_t bit = 0; bit < 9; ++bit) {
    const FourCC kind = layout.partMasks[kBitOrder[bit]];
    // A part with any other kind of mask counts as transparent, and DrawParentBehindLayout then
    // paints the parent beneath it.
    if (kind != kMaskNone && kind != kMaskBlack) borders.transparentParts |= 1u << bit;
  }
  return borders;
}

LayoutMargins LayoutMarginsOf(const std::int32_t* layoutReference) {
  const Layout& layout = GetLayout(layoutReference);
  return {MarginOrNone(layout.topMargin), MarginOrNone(layout.leftMargin), MarginOrNone(layout.bottomMargin),
          MarginOrNone(layout.rightMargin)};
}

ColourWord LayoutBackColour(const std::int32_t* layoutReference, std::int32_t state) {
  const Layout& layout = GetLayout(layoutReference);
  return ColourOf(layout.backColours, layout, state);
}

ColourWord LayoutForeColour(const std::int32_t* layoutReference, std::int32_t state) {
  const Layout& layout = GetLayout(layoutReference);
  return ColourOf(layout.foreColours, layout, state);
}

void DrawLayoutOf(const std::int32_t* layoutReference, std::int32_t state, std::int32_t y, std::int32_t x,
                  std::int32_t height, std::int32_t width) {
  DrawLayout(GetLayout(layoutReference), state, y, x, height, width);
}

void CutLayoutCorners(Iactor& object, std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width,
                      const std::int32_t* layoutReference) {
  const Layout& layout = GetLayout(layoutReference);
  const Rect bounds = object.Bounds();
  if (height == -1) height = bounds.height;
  if (width == -1) width = bounds.width;
  // The corner regions lie where the corners are in the layout's own
  // bitmap; the right and bottom ones move out to the rectangle's edges.
  const std::int32_t top = bounds.top + y;
  const std::int32_t left = bounds.left + x;
  // How far the right-hand corners move from their place in the bitmap. For a layout of 10 + 30 +
  // 10 and a width of 200 that is 150; a rectangle narrower than the bitmap gives a negative
  // shift, towards the left.
  const std::int32_t right = width - (layout.leftWidth + layout.middleWidth + layout.rightWidth);
  const std::int32_t bottom = height - (layout.topHeight + layout.middleHeight + layout.bottomHeight);
  // In the order of `layout.corners`, as row and column shifts: top-left, top-right, bottom-left,
  // bottom-right.
  const std::int32_t offsets[4][2] = {{0, 0}, {0, right}, {bottom, 0}, {bottom, right}};
  for (int corner = 0; corner < 4; ++corner) {
    const Region& cutOut = layout.corners[static_cast<std::size_t>(corner)];
    if (cutOut.IsEmpty()) continue;
    Region placed;
    cutOut.CopyRegion(placed, top + offsets[corner][0], left + offsets[corner][1]);
    object.shape.SubtractRegion(placed);
  }
}

}  // namespace velto
