#pragma once
// Direct manipulation with the mouse: loops that run while a mouse button is
// held and show a tracking mark (a moving outline, a rubber band, a line)
// straight on the screen in red, erased by recomposing what lies below; the
// tool symbols; the names of the mouse forms; the mouse wheel as scroll and
// zoom codes and as arrow keys. Every loop reads the mouse through the
// input layer (PollMouse), so scripted input and the test clock drive it.
//
// Tracking coordinates are window coordinates minus DragOrigin.
#include <cstdint>

#include "gui/screen/Screen.h"  // RedrawScreenArea
#include "kernel/bytes/ColourWord.h"
#include "kernel/bytes/FourCC.h"

namespace velto {

struct TrackingPoint {
  std::int32_t y = 0;
  std::int32_t x = 0;
};
// (0, 0) except while a routine tracks in an object's own coordinates.
extern TrackingPoint DragOrigin;

// Called once a round before drawing with values it may change, and once
// more with four nulls after the release, before the last mark goes.
using TrackingCallback = void (*)(std::int32_t* a, std::int32_t* b, std::int32_t* c, std::int32_t* d);

// Mouse form n (0 to 14) at (y, x) on the current canvas, on a 16 x 16
// square of the background colour unless it is -1.
void DrawToolSymbol(std::int32_t y, std::int32_t x, std::int32_t n, ColourWord background);
// An outline 2 pixels thick between the corners, drawn or erased.
void DrawFeedbackRectangle(std::int32_t y1, std::int32_t x1, std::int32_t y2, std::int32_t x2, bool draw);
// A dotted line from the first point up to, not including, the second.
void DrawFeedbackLine(std::int32_t y1, std::int32_t x1, std::int32_t y2, std::int32_t x2, bool draw);

// Moves an outline of the size with the mouse; y and x come back as the
// displacements (0 for a locked one); returns the horizontal one. The
// callback gets (top, left, height, width).
std::int32_t TrackRectangle(std::int32_t& y, bool lockY, std::int32_t& x, bool lockX, std::int32_t height,
                            std::int32_t width, TrackingCallback callback);
std::int32_t DragRectangle(std::int32_t& y, std::int32_t& x, std::int32_t height, std::int32_t width,
                           TrackingCallback callback);
std::int32_t DragRectangleVertically(std::int32_t& y, std::int32_t& x, std::int32_t height, std::int32_t width,
                                     TrackingCallback callback);
std::int32_t DragRectangleHorizontally(std::int32_t& y, std::int32_t& x, std::int32_t height, std::int32_t width,
                                       TrackingCallback callback);

// A span from the start corner to the mouse. Directions: 'U' 'D' 'L' 'R'
// only that way from the start, '*' freely; a fixed height or width (not 0)
// keeps that side. The callback gets (start y, start x, moving row, moving
// column).
void TrackSpan(std::int32_t startY, std::int32_t startX, std::int32_t fixedHeight, char vertical,
               std::int32_t fixedWidth, char horizontal, TrackingCallback callback);
void DragRubberBand(std::int32_t y, std::int32_t x, TrackingCallback callback);
void TrackRowSpan(std::int32_t y, std::int32_t x, std::int32_t height, TrackingCallback callback);
void TrackSpanLeft(std::int32_t y, std::int32_t x, std::int32_t height, TrackingCallback callback);
void TrackSpanRight(std::int32_t y, std::int32_t x, std::int32_t height, TrackingCallback callback);
void TrackColumnSpan(std::int32_t y, std::int32_t x, std::int32_t width, TrackingCallback callback);
void TrackSpanUp(std::int32_t y, std::int32_t x, std::int32_t width, TrackingCallback callback);
void TrackSpanDown(std::int32_t y, std::int32_t x, std::int32_t width, TrackingCallback callback);

// A line from (y, x) to the mouse; the callback gets (end y, end x, scratch,
// scratch).
void TrackLine(std::int32_t y, std::int32_t x, TrackingCallback callback);

// CROS, AROW, PHND ... HELP; "????" for any other index.
FourCC MouseFormName(std::int32_t n);
// SC (scroll) or ZM (Control) + UP/DN or RG/LF (Alt); upper case with Shift;
// 0 when the current event is no wheel turn.
FourCC WheelCode();
// Turns a wheel event into the arrow key of its direction (Shift for coarse,
// Control for zoom); false when it was none.
bool WheelToArrowKey();

struct IactorSeams;
// Offers DragRectangle to the object tree for dragging outlines.
void TrackingForIactors(IactorSeams& seams);

}  // namespace velto
