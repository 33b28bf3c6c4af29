/*
 * Runs the mouse loops of MouseTracking in the coordinates of one object. A guard moves DragOrigin
 * to the object's corner, the loop runs, and the guard's destructor resets the origin before any
 * call to ToLocalMouse. The span helpers first put the pointer on the end to be dragged. The
 * selection and line helpers read the cursor before and after the loop to get the two ends.
 */
#include "controls/tracking/IactorTracking.h"

#include <utility>

#include "gui/objects/Iactor.h"
#include "gui/events/InputOutlets.h"
#include "gui/window/MainWindow.h"

namespace velto {
namespace {

// DragOrigin at the object's corner for as long as the guard lives.
class OriginAtObject {
 public:
  explicit OriginAtObject(const Iactor& object) {
    const Rect bounds = object.Bounds();
    DragOrigin = {bounds.top, bounds.left};
  }
  // Resets to (0, 0) and not to an earlier value, so these guards must not be nested.
  ~OriginAtObject() { DragOrigin = {}; }
  OriginAtObject(const OriginAtObject&) = delete;
  OriginAtObject& operator=(const OriginAtObject&) = delete;
};

TrackingPoint CursorInObject() { return {CursorState.y - DragOrigin.y, CursorState.x - DragOrigin.x}; }

using SpanTracker = void (*)(std::int32_t y, std::int32_t x, std::int32_t height, TrackingCallback callback);

// The band starts at fixedX and the mouse is put at pointerX. With x = 10 and width = 50,
// DragSpanRight passes 10 and 60, DragSpanLeft 60 and 10.
void DragSpan(Iactor& object, std::int32_t y, std::int32_t fixedX, std::int32_t pointerX, std::int32_t height,
              SpanTracker track, TrackingCallback callback) {
  {
    const OriginAtObject origin(object);
    SetMousePosition(DragOrigin.y + y, DragOrigin.x + pointerX);
    track(y, fixedX, height, callback);
  }
  // Called after the block has ended, so DragOrigin is (0, 0) again by then.
  ToLocalMouse(object);
}

}  // namespace

void TrackSelectRect(Iactor& object, std::int32_t& y1, std::int32_t& x1, std::int32_t& y2, std::int32_t& x2) {
  const OriginAtObject origin(object);
  const TrackingPoint first = CursorInObject();
  DragRubberBand(first.y, first.x, nullptr);
  // The loop returns nothing; its last poll, the one that found the button up, left the end
  // position in CursorState.
  const TrackingPoint second = CursorInObject();
  y1 = first.y;
  x1 = first.x;
  y2 = second.y;
  x2 = second.x;
  // A drag from (40, 30) to (10, 50) comes back as y 10 to 40 and x 30 to 50.
  if (y1 > y2) std::swap(y1, y2);
  if (x1 > x2) std::swap(x1, x2);
}

void DragSpanRight(Iactor& object, std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width,
                   TrackingCallback callback) {
  DragSpan(object, y, x, x + width, height, TrackSpanRight, callback);
}

void DragSpanLeft(Iactor& object, std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width,
                  TrackingCallback callback) {
  DragSpan(object, y, x + width, x, height, TrackSpanLeft, callback);
}

void TrackLineInObject(Iactor& object, std::int32_t& y1, std::int32_t& x1, std::int32_t& y2, std::int32_t& x2,
                       TrackingCallback callback) {
  {
    const OriginAtObject origin(object);
    const TrackingPoint first = CursorInObject();
    TrackLine(first.y, first.x, callback);
    const TrackingPoint second = CursorInObject();
    y1 = first.y;
    x1 = first.x;
    y2 = second.y;
    x2 = second.x;
  }
  ToLocalMouse(object);
}

std::int32_t DragRowOutline(Iactor& object, std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width) {
  std::int32_t dy = 0;
  {
    const OriginAtObject origin(object);
    std::int32_t top = y, left = x;
    // Turns top from a position into a displacement: with y = 20 and a release 15 pixels lower,
    // top comes back as 15.
    DragRectangleVertically(top, left, height, width, nullptr);
    dy = top;
  }
  ToLocalMouse(object);
  return dy;
}

}  // namespace velto
