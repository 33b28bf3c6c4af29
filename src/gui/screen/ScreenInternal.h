#pragma once
// Shared pieces of the screen composition and the run loop.
#include <cstdint>

namespace velto {

class Canvas;

namespace screen_detail {

// Sends a canvas rectangle to the window through the installed transfer.
void TransferToWindow(const Canvas& canvas, std::int32_t top, std::int32_t left, std::int32_t height,
                      std::int32_t width, std::int32_t dy, std::int32_t dx);


}  // namespace screen_detail
}  // namespace velto
