// The Frame's answers to the object tree, and the run loop's screen update
// and composition offered to the seams through which the object tree and the
// input code reach them.
#include "gui/screen/Frame.h"
#include "gui/objects/IactorSeams.h"
#include "gui/events/InputSeams.h"
#include "gui/screen/Screen.h"

namespace velto {
namespace {

// The object tree recomposes after showing, hiding, closing and kicking. A
// frame hidden meanwhile lost its visible regions, so they are computed
// again for every shown frame.
void Recompose() { RecomposeScreen(true); }

}  // namespace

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

void ScreenCompositionForIactors(IactorSeams& seams) {
  seams.screen = ScreenSeam{.recomposeScreen = Recompose,
                            .invalidateShadowArea = InvalidateShadowArea,
                            .copyFrameToScreen = CopyFrameToScreen};
}

void ScreenUpdateForInput(InputSeams& seams) { seams.updateScreen = UpdateScreen; }

}  // namespace velto
