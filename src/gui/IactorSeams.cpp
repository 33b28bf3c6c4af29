/*
 * Holds the single table of function pointers through which the object tree reaches screen and
 * widget code. Callers get a reference to the table itself, so changing one member takes effect at
 * once for everybody, and installing or resetting overwrites it in place, keeping earlier
 * references valid.
 */
#include "gui/IactorSeams.h"

#include "gui/objects/Iactor.h"

namespace velto {
namespace {

void NoRecompose() {}
void NoShadow(Iactor&, bool) {}
void NoCopy(Iactor&, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}

void NoMouseOver(Iactor&) {}
void NoLayoutEditing(Iactor&) {}
LayoutBorders NoBorders(const std::int32_t*) { return {}; }
void NoLayoutDrawing(const std::int32_t*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
void NoDrag(Iactor&, std::int32_t& dy, std::int32_t& dx) {
  // Both outputs are set, so a caller reads no movement instead of leftover values.
  dy = 0;
  dx = 0;
}

IactorSeams StandIns() {
  IactorSeams seams{};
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
// Rebuilding the whole table also drops members that were set singly.
void ResetIactorSeams() { seams = StandIns(); }

}  // namespace velto
