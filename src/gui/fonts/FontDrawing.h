#pragma once
// Drawing text with the bitmap fonts, on a canvas or on the current canvas
// of the drawing context.
//
// The pen decides: its font, colours and text width (-1: the text's own
// width); with copy mode 0 the text box is painted opaquely in 16 shades
// between the fore and the back colour (a texture back colour is tiled under
// merged text), with copy mode 1 the glyphs are blended onto the pixels
// already there. Unless the pen's literal-text flag is set the text is a
// format expanded with the arguments. While the pen's reset-text-settings
// byte is non-zero, the font, text width and literal flag go back to their
// defaults afterwards.
#include <cstdint>

#include "gui/canvas/Canvas.h"
#include "gui/fonts/Font.h"
#include "kernel/text/Format.h"

namespace velto {

void DrawTextWith(Canvas& canvas, std::int32_t y, std::int32_t x, const char* format,
                  FormatArgs args);
// The same on the current canvas of the drawing context (nothing without
// one), after setting the pen's font unless `font` is -1.
void DrawTextInFont(FontSize font, std::int32_t y, std::int32_t x, const char* format,
                    FormatArgs args);

// Calls draw with the typed arguments as one list.
template <class Draw, class... A>
void WithFormatArgs(Draw&& draw, const A&... args) {
  if constexpr (sizeof...(A) == 0) {
    draw(FormatArgs{});
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    draw(FormatArgs(list));
  }
}

template <class... A>
void DrawText(Canvas& canvas, std::int32_t y, std::int32_t x, const char* format,
              const A&... args) {
  WithFormatArgs([&](FormatArgs list) { DrawTextWith(canvas, y, x, format, list); }, args...);
}

template <class... A>
void DrawText(std::int32_t y, std::int32_t x, const char* format, const A&... args) {
  WithFormatArgs([&](FormatArgs list) { DrawTextInFont(-1, y, x, format, list); }, args...);
}
template <class... A>
void DrawSmallText(std::int32_t y, std::int32_t x, const char* format, const A&... args) {
  WithFormatArgs([&](FormatArgs list) { DrawTextInFont(kSmallFont, y, x, format, list); }, args...);
}
template <class... A>
void DrawMediumText(std::int32_t y, std::int32_t x, const char* format, const A&... args) {
  WithFormatArgs([&](FormatArgs list) { DrawTextInFont(kMediumFont, y, x, format, list); }, args...);
}
template <class... A>
void DrawLargeText(std::int32_t y, std::int32_t x, const char* format, const A&... args) {
  WithFormatArgs([&](FormatArgs list) { DrawTextInFont(kLargeFont, y, x, format, list); }, args...);
}

}  // namespace velto
