#pragma once
// The program's icon, which the desktop shows for the main window: the
// program folder's "Velto.Bmp", its top half the mask (black opaque, white
// transparent, greys between) and its bottom half the picture, as the skin's
// masked bitmaps are laid out.
#include <cstdint>
#include <vector>

namespace velto {

class Canvas;

inline constexpr const char* kWindowIconPath = "@AF\\Velto.Bmp";

// ARGB pixels (0xAARRGGBB) of the icon in the canvas; empty when the canvas
// has no even height of at least 2.
std::vector<std::uint32_t> IconPixels(const Canvas& canvas);

// Reads the icon and gives it to the main window; without the file the
// desktop shows its own.
void GiveMainWindowItsIcon();

}  // namespace velto
