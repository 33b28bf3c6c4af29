// The Frame's answers to the object tree: its extent, its bitmap and its
// part of the screen's composition.
#include "gui/screen/Frame.h"
#include "gui/screen/Screen.h"

namespace velto {

void Frame::GrowExtent(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width) {
  GrowFrameExtent(*this, y, x, height, width);
}

void Frame::MoveAsFrame(std::int32_t dy, std::int32_t dx, std::int32_t dh, std::int32_t dw) {
  MoveFrame(*this, dy, dx, dh, dw);
}

Canvas* Frame::AllocateFrameCanvas() { return AllocFrameBitmap(*this); }

void Frame::DiscardFrameCanvas() { FreeFrameBitmap(*this); }

void Frame::ClearScreenRegions() {
  onScreenVisible.ClearRegion();
  pendingScreen.ClearRegion();
}

void Frame::CopyToScreen(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width) {
  CopyFrameToScreen(*this, y, x, height, width);
}

void Frame::InvalidateShadow() { InvalidateShadowArea(*this, false); }

// A frame hidden meanwhile lost its visible regions, so they are computed
// again for every shown frame.
void Frame::ScreenOrderChanged() { RecomposeScreen(true); }

}  // namespace velto
