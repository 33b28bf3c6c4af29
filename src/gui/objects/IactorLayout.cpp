#include "gui/objects/IactorLayout.h"

#include "gui/FrameServiceSeams.h"
#include "gui/objects/Iactor.h"
#include "gui/objects/IactorSeams.h"
#include "gui/skin/Layout.h"

namespace velto {
namespace {

LayoutMargins MarginsOf(const std::int32_t* layoutReference) {
  const Layout& layout = GetLayout(layoutReference);
  return {MarginOrNone(layout.topMargin), MarginOrNone(layout.leftMargin), MarginOrNone(layout.bottomMargin),
          MarginOrNone(layout.rightMargin)};
}

ColourWord ColourOf(const std::array<ColourWord, kLayoutColourStates>& colours, const Layout& layout,
                    std::int32_t state) {
  const std::int32_t states = layout.stateCount > 0 ? layout.stateCount : 1;
  const std::int32_t index = ((state % states) + states) % states % kLayoutColourStates;
  return colours[static_cast<std::size_t>(index)];
}

ColourWord BackColourOf(const std::int32_t* layoutReference, std::int32_t state) {
  const Layout& layout = GetLayout(layoutReference);
  return ColourOf(layout.backColours, layout, state);
}

ColourWord ForeColourOf(const std::int32_t* layoutReference, std::int32_t state) {
  const Layout& layout = GetLayout(layoutReference);
  return ColourOf(layout.foreColours, layout, state);
}

}  // namespace

std::int32_t MarginOrNone(std::int16_t margin) { return margin == kMarginNotGiven ? 0 : margin; }

const Layout& IactorLayout(const Iactor& object) { return GetLayout(object.layoutReference); }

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
  const std::int32_t right = width - (layout.leftWidth + layout.middleWidth + layout.rightWidth);
  const std::int32_t bottom = height - (layout.topHeight + layout.middleHeight + layout.bottomHeight);
  const std::int32_t offsets[4][2] = {{0, 0}, {0, right}, {bottom, 0}, {bottom, right}};
  for (int corner = 0; corner < 4; ++corner) {
    const Region& cutOut = layout.corners[static_cast<std::size_t>(corner)];
    if (cutOut.IsEmpty()) continue;
    Region placed;
    cutOut.CopyRegion(placed, top + offsets[corner][0], left + offsets[corner][1]);
    object.shape.SubtractRegion(placed);
  }
}

void LayoutsForFrames(FrameServiceSeams& seams) {
  seams.layoutMargins = MarginsOf;
  seams.layoutBackColour = BackColourOf;
  seams.layoutForeColour = ForeColourOf;
  seams.cutLayoutCorners = CutLayoutCorners;
}

void LayoutsForIactors(IactorSeams& seams) {
  WidgetSeam& widgets = seams.widgets;
  widgets.layoutBorders = [](const std::int32_t* layoutReference) {
    const Layout& layout = GetLayout(layoutReference);
    // Bit order of the seam: top-left, top, top-right, left, centre, right,
    // bottom-left, bottom, bottom-right.
    static constexpr LayoutPart kSeamOrder[] = {kPartTopLeft,    kPartTop,    kPartTopRight,
                                                kPartLeft,       kPartCentre, kPartRight,
                                                kPartBottomLeft, kPartBottom, kPartBottomRight};
    LayoutBorders borders{layout.topHeight, layout.bottomHeight, layout.leftWidth, layout.rightWidth, 0};
    for (std::uint32_t bit = 0; bit < 9; ++bit) {
      const FourCC kind = layout.partMasks[kSeamOrder[bit]];
      if (kind != kMaskNone && kind != kMaskBlack) borders.transparentParts |= 1u << bit;
    }
    return borders;
  };
  widgets.drawLayout = [](const std::int32_t* layoutReference, std::int32_t state, std::int32_t y,
                          std::int32_t x, std::int32_t height, std::int32_t width) {
    DrawLayout(GetLayout(layoutReference), state, y, x, height, width);
  };
}

}  // namespace velto
