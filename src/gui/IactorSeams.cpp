#include "gui/IactorSeams.h"

#include "gui/Iactor.h"

namespace velto {
namespace {

std::int32_t NoOffset(const Iactor&) { return 0; }
std::int32_t ShapeHeight(const Iactor& frame) { return frame.Bounds().height; }
std::int32_t ShapeWidth(const Iactor& frame) { return frame.Bounds().width; }
bool NeverGrowing(const Iactor&) { return false; }
void NoGrowth(Iactor&, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}

// Without the Frame's own branch a frame moves like any object: its shape
// and its subtree's shapes by the offset; sizes stay.
void MoveFrameShape(Iactor& frame, std::int32_t dy, std::int32_t dx, std::int32_t, std::int32_t) {
  frame.shape.OffsetRegion(dy, dx);
  for (Iactor* member = WalkDescendants(frame, '1'); member != nullptr; member = WalkDescendants(frame, 'N')) {
    member->shape.OffsetRegion(dy, dx);
  }
}

Canvas* NoBitmap(Iactor&) { return nullptr; }
void NoFree(Iactor&) {}
const Region* WhollyOnScreen(const Iactor&) { return nullptr; }
Region* NoPendingRegion(Iactor&) { return nullptr; }
void NoScreenRegions(Iactor&) {}
std::int32_t NoDeferral(const Iactor&) { return 0; }

void NoRecompose() {}
void NoShadow(Iactor&, bool) {}
void NoCopy(Iactor&, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}

void NoMouseOver(Iactor&) {}
void NoLayoutEditing(Iactor&) {}
LayoutBorders NoBorders(const std::int32_t*) { return {}; }
void NoLayoutDrawing(const std::int32_t*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
void NoDrag(Iactor&, std::int32_t& dy, std::int32_t& dx) {
  dy = 0;
  dx = 0;
}

IactorSeams StandIns() {
  IactorSeams seams{};
  seams.frame = FrameSeam{.clientOffsetY = NoOffset,
                          .clientOffsetX = NoOffset,
                          .clientHeight = ShapeHeight,
                          .clientWidth = ShapeWidth,
                          .isGrowing = NeverGrowing,
                          .growExtent = NoGrowth,
                          .moveFrame = MoveFrameShape,
                          .bitmap = NoBitmap,
                          .allocBitmap = NoBitmap,
                          .freeBitmap = NoFree,
                          .onScreenVisible = WhollyOnScreen,
                          .pendingScreen = NoPendingRegion,
                          .clearScreenRegions = NoScreenRegions,
                          .redrawDeferral = NoDeferral};
  seams.screen = ScreenSeam{
      .recomposeScreen = NoRecompose, .invalidateShadowArea = NoShadow, .copyFrameToScreen = NoCopy};
  seams.widgets = WidgetSeam{.showMouseOver = NoMouseOver,
                             .editLayoutId = NoLayoutEditing,
                             .layoutBorders = NoBorders,
                             .drawLayout = NoLayoutDrawing,
                             .dragRectangle = NoDrag};
  return seams;
}

IactorSeams seams = StandIns();

}  // namespace

IactorSeams& TheIactorSeams() { return seams; }
void InstallIactorSeams(const IactorSeams& installed) { seams = installed; }
void ResetIactorSeams() { seams = StandIns(); }

}  // namespace velto
