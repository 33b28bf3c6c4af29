#pragma once
// An object's layout and the shaped corners it takes from it.
#include <cstdint>

namespace velto {

class Iactor;
struct Layout;

// A margin the layout file left out counts as none.
std::int32_t MarginOrNone(std::int16_t margin);

// The layout the object's layout reference names when that layout is
// loaded, else the built-in default layout.
const Layout& IactorLayout(const Iactor& object);

// Cuts the layout's four corner cut-outs out of the object's shape, placed
// at the corners of the rectangle (relative to the object). Height or width
// -1: the object's own.
void CutLayoutCorners(Iactor& object, std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width,
                      const std::int32_t* layoutReference);

struct FrameServiceSeams;
// Offers the layouts' margins, colours and corner cut-outs to frames.
void LayoutsForFrames(FrameServiceSeams& seams);

struct IactorSeams;
// Lets the object tree draw and measure layouts through these functions.
void LayoutsForIactors(IactorSeams& seams);

}  // namespace velto
