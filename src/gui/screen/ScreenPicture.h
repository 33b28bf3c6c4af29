#pragma once
// The whole screen composition as one picture: the frames' visible parts,
// the background and the shadows drawn onto a canvas, and saved as a BMP
// file by the developer tools.
#include <cstdint>

namespace velto {

class Canvas;

// Draws the screen composition onto a canvas of the screen's size and depth.
void DrawFramesOnto(Canvas& canvas);
// Asks for a file and saves the composition there as a BMP file: 0 when no
// file was chosen or no bitmap could be made, else non-zero.
std::int32_t SaveScreenAsBitmap();

}  // namespace velto
