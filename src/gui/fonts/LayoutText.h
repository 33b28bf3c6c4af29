#pragma once
// Layout boxes with a text in them (drawn in gui/fonts/LayoutDrawing.cpp).
#include <cstdint>

#include "gui/fonts/Font.h"
#include "gui/skin/Layout.h"

namespace velto {

// The layout box over the whole rectangle in state 1 when pressed, else 0,
// with the text (none: null) centred in it in the layout's fore colour of
// that state, merged over the box. Font -1 chooses by the rectangle's height.
void DrawLayoutBoxText(const Rect& rect, FontSize font, const char* text, const Layout& layout,
                       bool pressed);
// The same in any state of the layout.
void DrawLayoutStateText(const Rect& rect, FontSize font, const char* text, const Layout& layout,
                         std::int32_t state);

}  // namespace velto
