#pragma once
// The two loops that track a press on a drawn button while the mouse button
// is held: the button shows pressed while the pointer is inside the
// rectangle (the object's coordinates, drawn inside its drawing bracket);
// true when it was released inside. Each round polls the mouse.
#include "gui/fonts/Font.h"
#include "gui/regions/Rect.h"

namespace velto {

struct IconPicture;
struct Layout;
class Iactor;

bool TrackLayoutButton(Iactor& object, const Rect& rect, const Layout& layout, const char* text, FontSize font);
bool TrackIconButton(Iactor& object, const Rect& rect, IconPicture& icon);

}  // namespace velto
