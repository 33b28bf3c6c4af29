#pragma once
// Moving what a structure editor shows instead of drawing it anew. A scroll
// step leaves most of the lanes as they were, only moved: the editor keeps
// the view it last drew, and when the current view is that one moved by
// whole pixels, it copies the pixels that stay inside its canvas and draws
// only what came into view.
#include <cstdint>

#include "gui/regions/Rect.h"
#include "model/base/MusicalTime.h"

namespace velto {

struct EditSession;
struct Layout;

// What decides where the lanes' pixels lie.
struct LaneView {
  Ticks windowStart = 0;
  std::int32_t windowBeats = 0;
  std::int32_t firstLane = 0;
  std::int32_t endLane = 0;
  std::int32_t laneHeight = 0;
  Rect laneHeaders;
  Rect lanes;
  bool drawn = false;  // the editor's canvas shows this view
};
LaneView CurrentLaneView(const EditSession& session);
bool SameLaneView(const LaneView& a, const LaneView& b);

// The move from the drawn view to the current one: the content goes dx
// pixels right and dy pixels down. Not `moved` when only drawing anew gives
// the current view: nothing drawn yet, another zoom or size, a move along
// both axes, a move as large as the lanes, or a time step that falls between
// pixels (its columns would round differently).
struct LaneShift {
  bool moved = false;
  std::int32_t dx = 0;
  std::int32_t dy = 0;
};
LaneShift ShiftBetween(const LaneView& drawn, const LaneView& now);

// Whether every state of the layout, tiled along a row, looks the same dx
// columns further on: its edge and centre tiles are one colour along each
// pixel row, or dx is a whole number of tiles. A layout with parts that let
// the pixels below show through never does.
bool LayoutRepeatsAlong(const Layout& layout, std::int32_t dx);
// Whether the layout's edge and centre tiles along its rows hide whatever
// lay below them, so that a row drawn from it looks the same every time.
bool LayoutRowsOpaque(const Layout& layout);

// Whether drawing on the current canvas reaches every pixel of the area
// (relative to the pen's origin): clip rectangle and clip region hold it all.
bool WholeAreaDrawable(const Rect& area);
// Moves the pixels of the area by (dy, dx) inside the current canvas; what
// leaves the area is dropped. Only for an area that is wholly drawable.
void MoveAreaPixels(const Rect& area, std::int32_t dy, std::int32_t dx);

}  // namespace velto
