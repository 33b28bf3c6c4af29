#pragma once
// An object's layout: its borders, margins and colours, its box drawn, and
// the shaped corners it takes from it.
#include <cstdint>

#include "kernel/bytes/ColourWord.h"

namespace velto {

class Iactor;
struct Layout;

// The borders of a layout and which of its nine parts let the parent show
// through (bit i: 0 top-left, 1 top, 2 top-right, 3 left, 4 centre, 5 right,
// 6 bottom-left, 7 bottom, 8 bottom-right).
struct LayoutBorders {
  std::int32_t top = 0, bottom = 0, left = 0, right = 0;
  std::uint32_t transparentParts = 0;
};

// The space a layout keeps free inside its borders for what it holds.
struct LayoutMargins {
  std::int32_t top = 0, left = 0, bottom = 0, right = 0;
};

// A margin the layout file left out counts as none.
std::int32_t MarginOrNone(std::int16_t margin);

// The layout the object's layout reference names when that layout is
// loaded, else the built-in default layout.
const Layout& IactorLayout(const Iactor& object);

// What a layout reference names (the built-in default layout when nothing
// is loaded under it), measured and drawn.
LayoutBorders LayoutBordersOf(const std::int32_t* layoutReference);
LayoutMargins LayoutMarginsOf(const std::int32_t* layoutReference);
ColourWord LayoutBackColour(const std::int32_t* layoutReference, std::int32_t state);
ColourWord LayoutForeColour(const std::int32_t* layoutReference, std::int32_t state);
// The layout's box in the state over the rectangle of the current canvas.
void DrawLayoutOf(const std::int32_t* layoutReference, std::int32_t state, std::int32_t y, std::int32_t x,
                  std::int32_t height, std::int32_t width);

// Cuts the layout's four corner cut-outs out of the object's shape, placed
// at the corners of the rectangle (relative to the object). Height or width
// -1: the object's own.
void CutLayoutCorners(Iactor& object, std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width,
                      const std::int32_t* layoutReference);

}  // namespace velto
