#pragma once
// Texts placed by a rectangle and the 3D box with a text. Both draw on the
// current canvas relative to its pen origin.
#include <cstdint>

#include "gui/fonts/Font.h"
#include "gui/regions/Rect.h"

namespace velto {

// The text (drawn literally, never as a format) placed by the alignment
// codes of PlaceTextInRect with the margin. Font -1 chooses by the height.
void DrawTextInRect(const Rect& rect, FontSize font, const char* text, FourCC vertical, FourCC horizontal,
                    std::int32_t margin);
// A 3D box of the colour with the text (none: null) centred in a contrasting
// fore colour, margin 2.
void DrawBoxText(const Rect& rect, FontSize font, const char* text, ColourWord colour, bool pressed);

}  // namespace velto
