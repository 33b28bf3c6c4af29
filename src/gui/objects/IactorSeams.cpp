/*
 * Holds the one table of function pointers through which the object tree reaches the widgets.
 * Until others are installed, mouse-over help shows nothing and a drag yields no displacement, so
 * DragIactor raises the object.
 */
#include "gui/objects/IactorSeams.h"

#include "gui/objects/Iactor.h"

namespace velto {
namespace {

void NoMouseOver(Iactor&) {}
void NoDrag(Iactor&, std::int32_t& dy, std::int32_t& dx) {
  dy = 0;
  dx = 0;
}

IactorSeams IactorStandIns() {
  IactorSeams iactorSeams{};
  iactorSeams.widgets = WidgetSeam{.showMouseOver = NoMouseOver, .dragRectangle = NoDrag};
  return iactorSeams;
}

IactorSeams iactorSeams = IactorStandIns();

}  // namespace

IactorSeams& TheIactorSeams() { return iactorSeams; }
void InstallIactorSeams(const IactorSeams& installed) { iactorSeams = installed; }
void ResetIactorSeams() { iactorSeams = IactorStandIns(); }

}  // namespace velto
