#pragma once
// The window a plug-in draws its own editor into: an X11 child window of the
// main window. Where the main window is not an X11 window (SDL's dummy or
// offscreen drivers, native Wayland) there is none.
#include <cstdint>
#include <string>

namespace velto::platform {

// True when the main window is an X11 window that can hold child windows.
bool PlugInEditorWindowsPossible();
// A child window at (y, x) of the main window's client area with the size
// given; its X11 id, or 0 when none could be made.
std::uintptr_t OpenPlugInEditorChild(int y, int x, int height, int width);
void ResizePlugInEditorChild(std::uintptr_t window, int height, int width);
void ShowPlugInEditorChild(std::uintptr_t window, bool show);
void ClosePlugInEditorChild(std::uintptr_t window);
// The child's pixels as 0xRRGGBB, row by row (for pictures of it); empty when
// they cannot be read.
bool ReadPlugInEditorChild(std::uintptr_t window, int& height, int& width, std::string& pixels);

}  // namespace velto::platform
