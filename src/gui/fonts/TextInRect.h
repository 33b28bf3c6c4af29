#pragma once
// Texts placed by a rectangle, the 3D box with a text, and the two loops
// that track a press on a drawn button while the mouse button is held. All
// draw on the current canvas relative to its pen origin.
#include <cstdint>

#include "gui/fonts/Font.h"
#include "gui/regions/Rect.h"

namespace velto {

struct IconPicture;
struct Layout;
class Iactor;

// The text (drawn literally, never as a format) placed by the alignment
// codes of PlaceTextInRect with the margin. Font -1 chooses by the height.
void DrawTextInRect(const Rect& rect, FontSize font, const char* text, FourCC vertical, FourCC horizontal,
                    std::int32_t margin);
// A 3D box of the colour with the text (none: null) centred in a contrasting
// fore colour, margin 2.
void DrawBoxText(const Rect& rect, FontSize font, const char* text, ColourWord colour, bool pressed);

// While a mouse button is held the button shows pressed when the pointer is
// inside the rectangle (the object's coordinates, drawn inside its drawing
// bracket); true when it was released inside. Each round polls the mouse.
bool TrackLayoutButton(Iactor& object, const Rect& rect, const Layout& layout, const char* text, FontSize font);
bool TrackIconButton(Iactor& object, const Rect& rect, IconPicture& icon);

}  // namespace velto
