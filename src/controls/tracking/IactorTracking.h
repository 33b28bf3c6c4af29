#pragma once
// Mouse tracking in an object's own coordinates: the selection rectangle of
// editors and the bands that stretch a span to the right or to the left.
// Each sets DragOrigin to the object's corner while it tracks and puts it
// back to (0, 0) afterwards.
#include <cstdint>

#include "controls/tracking/MouseTracking.h"

namespace velto {

class Iactor;

// Tracks a rubber band from the cursor while a button is held; the corners
// come back ordered (y1 <= y2, x1 <= x2) in the object's coordinates.
void TrackSelectRect(Iactor& object, std::int32_t& y1, std::int32_t& x1, std::int32_t& y2, std::int32_t& x2);
// The span (y, x, height, width) of the object: DragSpanRight puts the
// pointer on its right end and lets the band from x grow or shrink to the
// right; DragSpanLeft puts it on the left end and lets the band from the
// right end (x + width) move to the left. The callback sees each change.
// Afterwards CurrentEvent is the final mouse event, local to the object.
void DragSpanRight(Iactor& object, std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width,
                   TrackingCallback callback);
void DragSpanLeft(Iactor& object, std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width,
                  TrackingCallback callback);
// A feedback line from the cursor to where the button is let go; both ends
// in the object's coordinates (the start as pressed).
void TrackLineInObject(Iactor& object, std::int32_t& y1, std::int32_t& x1, std::int32_t& y2, std::int32_t& x2,
                       TrackingCallback callback);
// An outline of the size at (y, x) of the object follows the mouse up and
// down until the button is let go; the vertical displacement.
std::int32_t DragRowOutline(Iactor& object, std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width);

}  // namespace velto
