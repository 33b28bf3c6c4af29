// Puts the Frame, the run loop's screen update and the composition into the
// seams through which the object tree and the input code reach them.
#include "gui/Frame.h"
#include "gui/IactorSeams.h"
#include "gui/InputSeams.h"
#include "gui/Screen.h"

namespace velto {
namespace {

// Every frame is a Frame once these are installed; an object that only
// calls itself a frame gets the plain answers of the stand-ins.
std::int32_t OffsetY(const Iactor& object) {
  const Frame* frame = AsFrame(&object);
  return frame != nullptr ? frame->clientOffsetY : 0;
}
std::int32_t OffsetX(const Iactor& object) {
  const Frame* frame = AsFrame(&object);
  return frame != nullptr ? frame->clientOffsetX : 0;
}
std::int32_t ClientHeightOf(const Iactor& object) {
  const Frame* frame = AsFrame(&object);
  return frame != nullptr ? frame->clientHeight : object.Bounds().height;
}
std::int32_t ClientWidthOf(const Iactor& object) {
  const Frame* frame = AsFrame(&object);
  return frame != nullptr ? frame->clientWidth : object.Bounds().width;
}
bool IsGrowing(const Iactor& object) {
  const Frame* frame = AsFrame(&object);
  return frame != nullptr && frame->growing != 0;
}
void Grow(Iactor& object, std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width) {
  if (Frame* frame = AsFrame(&object)) GrowFrameExtent(*frame, y, x, height, width);
}
void Move(Iactor& object, std::int32_t dy, std::int32_t dx, std::int32_t dh, std::int32_t dw) {
  if (Frame* frame = AsFrame(&object)) MoveFrame(*frame, dy, dx, dh, dw);
}
Canvas* BitmapOf(Iactor& object) {
  Frame* frame = AsFrame(&object);
  return frame != nullptr ? frame->bitmap.get() : nullptr;
}
Canvas* Alloc(Iactor& object) {
  Frame* frame = AsFrame(&object);
  return frame != nullptr ? AllocFrameBitmap(*frame) : nullptr;
}
void Free(Iactor& object) {
  if (Frame* frame = AsFrame(&object)) FreeFrameBitmap(*frame);
}
const Region* OnScreen(const Iactor& object) {
  const Frame* frame = AsFrame(&object);
  return frame != nullptr ? &frame->onScreenVisible : nullptr;
}
Region* Pending(Iactor& object) {
  Frame* frame = AsFrame(&object);
  return frame != nullptr ? &frame->pendingScreen : nullptr;
}
void ClearRegions(Iactor& object) {
  if (Frame* frame = AsFrame(&object)) {
    frame->onScreenVisible.ClearRegion();
    frame->pendingScreen.ClearRegion();
  }
}
std::int32_t Deferral(const Iactor& object) {
  const Frame* frame = AsFrame(&object);
  return frame != nullptr ? frame->redrawDeferral : 0;
}

// The object tree recomposes after showing, hiding, closing and kicking. A
// frame hidden meanwhile lost its visible regions, so they are computed
// again for every shown frame.
void Recompose() { RecomposeScreen(true); }

}  // namespace

void FramesForIactors(IactorSeams& seams) {
  seams.frame = FrameSeam{.clientOffsetY = OffsetY,
                          .clientOffsetX = OffsetX,
                          .clientHeight = ClientHeightOf,
                          .clientWidth = ClientWidthOf,
                          .isGrowing = IsGrowing,
                          .growExtent = Grow,
                          .moveFrame = Move,
                          .bitmap = BitmapOf,
                          .allocBitmap = Alloc,
                          .freeBitmap = Free,
                          .onScreenVisible = OnScreen,
                          .pendingScreen = Pending,
                          .clearScreenRegions = ClearRegions,
                          .redrawDeferral = Deferral};
  seams.screen = ScreenSeam{.recomposeScreen = Recompose,
                            .invalidateShadowArea = InvalidateShadowArea,
                            .copyFrameToScreen = CopyFrameToScreen};
}

void ScreenUpdateForInput(InputSeams& seams) { seams.updateScreen = UpdateScreen; }

}  // namespace velto
