/*
 * Runs blocking loops that follow the mouse while a button is held and keep a red mark on the
 * screen. A loop polls, takes DragOrigin off the cursor position, lets the callback alter the
 * values, and redraws only when the mark differs from the one shown. Marks are made of bars or
 * dots that go through MarkArea; one is erased by repeating it with the same coordinates and draw
 * false, so the loops remember what they showed. Separate functions draw and name the mouse forms
 * and turn wheel events into codes or arrow keys.
 */
#include "controls/tracking/MouseTracking.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gui/canvas/DrawingContext.h"
#include "gui/events/EventQueue.h"
#include "gui/screen/Frame.h"
#include "gui/objects/IactorSeams.h"
#include "gui/events/InputOutlets.h"
#include "gui/events/InputTests.h"
#include "gui/skin/Picture.h"
#include "gui/screen/Screen.h"
#include "gui/skin/SkinResources.h"

namespace velto {

TrackingPoint DragOrigin;

namespace {

constexpr ColourWord kMarkColour = kRed;

TrackingPoint Mouse() { return {CursorState.y - DragOrigin.y, CursorState.x - DragOrigin.x}; }
bool ButtonHeld() { return CursorState.buttons != 0; }

// One bar of a mark, in tracking coordinates: painted and sent to the
// window at once, or recomposed from what lies below.
void MarkArea(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width, bool draw) {
  if (height <= 0 || width <= 0) return;
  // Drawing and erasing both add DragOrigin here, so it must not change while a mark is shown, or
  // the old mark would be erased in the wrong place.
  y += DragOrigin.y;
  x += DragOrigin.x;
  if (!draw) return RedrawScreenArea(y, x, height, width);
  BeginScreenDraw();
  FillRect(y, x, height, width, kMarkColour);
  EndScreenDraw();
}

void Notify(TrackingCallback callback, std::int32_t* a, std::int32_t* b, std::int32_t* c, std::int32_t* d) {
  if (callback != nullptr) callback(a, b, c, d);
}

void Finish(TrackingCallback callback) { Notify(callback, nullptr, nullptr, nullptr, nullptr); }

// The outline shown by a loop, erased when it changes or ends.
struct Outline {
  bool shown = false;
  std::int32_t y1 = 0, x1 = 0, y2 = 0, x2 = 0;
  // After Erase the old coordinates are still stored; without the test of shown they would pass
  // for a visible outline and the next one would not be drawn.
  bool Is(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) const {
    return shown && a == y1 && b == x1 && c == y2 && d == x2;
  }
  void Show(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    // The old outline has to go first: erasing recomposes its area and would cut into the new bars
    // where the two overlap.
    Erase();
    DrawFeedbackRectangle(a, b, c, d, true);
    *this = {true, a, b, c, d};
  }
  void Erase() {
    if (shown) DrawFeedbackRectangle(y1, x1, y2, x2, false);
    shown = false;
  }
};

// The moving coordinate of a span along one axis.
std::int32_t SpanEnd(std::int32_t start, std::int32_t fixed, char direction, std::int32_t mouse, char back,
                     char forward) {
  // A fixed size puts the end on its last pixel and ignores the mouse: start 10 and size 5 give
  // 14. Otherwise a mouse on the wrong side is held at the start: with 'R' and start 10, mouse 7
  // gives 10 and mouse 25 gives 25. The '*' matches neither letter, so the mouse passes unchanged.
  if (fixed != 0) return start + fixed - 1;
  if (direction == back && mouse > start) return start;
  if (direction == forward && mouse < start) return start;
  return mouse;
}

void Dot(std::int32_t y, std::int32_t x, bool draw) { MarkArea(y, x, 1, 1, draw); }

}  // namespace

// The range check comes before the fill, so a bad index leaves the square untouched, while a form
// without a bitmap still gets its background.
void DrawToolSymbol(std::int32_t y, std::int32_t x, std::int32_t n, ColourWord background) {
  if (n < 0 || n >= kMouseFormCount) return;
  if (background != static_cast<ColourWord>(-1)) FillRect(y, x, 16, 16, background);
  if (const Picture& form = MouseFormPicture(n); form.bitmap != nullptr) DrawPictureFrame(form, 0, 0, y, x);
}

void DrawFeedbackRectangle(std::int32_t y1, std::int32_t x1, std::int32_t y2, std::int32_t x2, bool draw) {
  // Corners given backwards are put in order and moved on by one pixel: 10 and 20 give top 10 and
  // bottom 20, but 20 and 10 give top 11 and bottom 21.
  const std::int32_t top = y2 < y1 ? y2 + 1 : y1, bottom = y2 < y1 ? y1 + 1 : y2;
  const std::int32_t left = x2 < x1 ? x2 + 1 : x1, right = x2 < x1 ? x1 + 1 : x2;
  MarkArea(top, left, 2, right - left, draw);
  // Starting at bottom - 1, the two pixels cover rows 19 and 20 for a bottom of 20. If both
  // corners coincide, each bar has a side of 0 and MarkArea draws nothing.
  MarkArea(bottom - 1, left, 2, right - left, draw);
  MarkArea(top, left, bottom - top, 2, draw);
  MarkArea(top, right - 1, bottom - top, 2, draw);
}

void DrawFeedbackLine(std::int32_t y1, std::int32_t x1, std::int32_t y2, std::int32_t x2, bool draw) {
  const std::int32_t dy = y2 - y1, dx = x2 - x1;
  if (dy == 0 && dx == 0) return;
  // Walks the longer axis one pixel at a time, so the dots leave no gaps, and rounds the other.
  // From (0, 0) to (4, 10) there are 10 steps, and at x = 5 the row is 4 * 0.5 = 2. Erasing
  // repeats the same sums and so hits the same dots.
  const bool byRows = std::abs(dy) >= std::abs(dx);
  const std::int32_t steps = byRows ? std::abs(dy) : std::abs(dx);
  for (std::int32_t i = 0; i < steps; ++i) {
    const double share = static_cast<double>(i) / steps;
    const std::int32_t y = byRows ? y1 + (dy > 0 ? i : -i) : y1 + static_cast<std::int32_t>(std::lround(dy * share));
    const std::int32_t x = byRows ? x1 + static_cast<std::int32_t>(std::lround(dx * share)) : x1 + (dx > 0 ? i : -i);
    Dot(y, x, draw);
  }
}

std::int32_t TrackRectangle(std::int32_t& y, bool lockY, std::int32_t& x, bool lockX, std::int32_t height,
                            std::int32_t width, TrackingCallback callback) {
  // Read before the first poll, so movement which that poll picks up counts towards the
  // displacement.
  const TrackingPoint start = Mouse();
  PollMouse();
  Outline outline;
  // During the loop y and x keep the start position, and the mouse's travel is added: y = 50,
  // pressed at 200 and now at 230, gives 80.
  auto topNow = [&] { return lockY ? y : y + Mouse().y - start.y; };
  auto leftNow = [&] { return lockX ? x : x + Mouse().x - start.x; };
  while (ButtonHeld()) {
    std::int32_t top = topNow(), left = leftNow(), h = height, w = width;
    // The callback gets this round's copies. What it changes shapes the outline but not the
    // displacement returned, which is worked out from the mouse alone.
    Notify(callback, &top, &left, &h, &w);
    // A callback can hide the outline for a round by setting the height or width to 0.
    if (h <= 0 || w <= 0) {
      outline.Erase();
    } else if (!outline.Is(top, left, top + h - 1, left + w - 1)) {
      outline.Show(top, left, top + h - 1, left + w - 1);
    }
    PollMouse();
  }
  // The closing call needs a visible outline. If the button was up before the first round, or the
  // last round hid the outline, the callback gets no four nulls.
  if (outline.shown) Finish(callback);
  outline.Erase();
  const std::int32_t finalTop = topNow(), finalLeft = leftNow();
  // Only now does y change from the start position to the displacement: 50 with a final top of 80
  // becomes 30.
  y = lockY ? 0 : finalTop - y;
  x = lockX ? 0 : finalLeft - x;
  return x;
}

std::int32_t DragRectangle(std::int32_t& y, std::int32_t& x, std::int32_t h, std::int32_t w, TrackingCallback c) {
  return TrackRectangle(y, false, x, false, h, w, c);
}
std::int32_t DragRectangleVertically(std::int32_t& y, std::int32_t& x, std::int32_t h, std::int32_t w,
                                     TrackingCallback c) {
  return TrackRectangle(y, false, x, true, h, w, c);
}
std::int32_t DragRectangleHorizontally(std::int32_t& y, std::int32_t& x, std::int32_t h, std::int32_t w,
                                       TrackingCallback c) {
  return TrackRectangle(y, true, x, false, h, w, c);
}

void TrackSpan(std::int32_t startY, std::int32_t startX, std::int32_t fixedHeight, char vertical,
               std::int32_t fixedWidth, char horizontal, TrackingCallback callback) {
  PollMouse();
  Outline outline;
  while (ButtonHeld()) {
    const TrackingPoint mouse = Mouse();
    std::int32_t row = SpanEnd(startY, fixedHeight, vertical, mouse.y, 'U', 'D');
    std::int32_t column = SpanEnd(startX, fixedWidth, horizontal, mouse.x, 'L', 'R');
    // The start is passed as this function's own parameters, so a start moved by the callback
    // stays moved in later rounds, whereas row and column are worked out anew.
    Notify(callback, &startY, &startX, &row, &column);
    if (!outline.Is(startY, startX, row, column)) outline.Show(startY, startX, row, column);
    PollMouse();
  }
  if (outline.shown) Finish(callback);
  outline.Erase();
}

// In these short forms a size of 0 leaves that side to the mouse. Next to a fixed size the '*' has
// no effect, since SpanEnd returns before it looks at the direction.
void DragRubberBand(std::int32_t y, std::int32_t x, TrackingCallback c) { TrackSpan(y, x, 0, '*', 0, '*', c); }
void TrackRowSpan(std::int32_t y, std::int32_t x, std::int32_t h, TrackingCallback c) {
  TrackSpan(y, x, h, '*', 0, '*', c);
}
void TrackSpanLeft(std::int32_t y, std::int32_t x, std::int32_t h, TrackingCallback c) {
  TrackSpan(y, x, h, '*', 0, 'L', c);
}
void TrackSpanRight(std::int32_t y, std::int32_t x, std::int32_t h, TrackingCallback c) {
  TrackSpan(y, x, h, '*', 0, 'R', c);
}
void TrackColumnSpan(std::int32_t y, std::int32_t x, std::int32_t w, TrackingCallback c) {
  TrackSpan(y, x, 0, '*', w, '*', c);
}
void TrackSpanUp(std::int32_t y, std::int32_t x, std::int32_t w, TrackingCallback c) {
  TrackSpan(y, x, 0, 'U', w, '*', c);
}
void TrackSpanDown(std::int32_t y, std::int32_t x, std::int32_t w, TrackingCallback c) {
  TrackSpan(y, x, 0, 'D', w, '*', c);
}

void TrackLine(std::int32_t y, std::int32_t x, TrackingCallback callback) {
  PollMouse();
  bool shown = false;
  TrackingPoint end;
  // Receives both spare callback values, so all four pointers are valid during the loop and nulls
  // mark the end.
  std::int32_t scratch = 0;
  while (ButtonHeld()) {
    TrackingPoint now = Mouse();
    Notify(callback, &now.y, &now.x, &scratch, &scratch);
    // Compared after the callback has run, so an end that it snaps to a grid is not redrawn while
    // the mouse stays within one cell.
    if (!shown || now.y != end.y || now.x != end.x) {
      if (shown) DrawFeedbackLine(y, x, end.y, end.x, false);
      DrawFeedbackLine(y, x, now.y, now.x, true);
      end = now;
      shown = true;
    }
    PollMouse();
  }
  if (!shown) return;
  Finish(callback);
  DrawFeedbackLine(y, x, end.y, end.x, false);
}

FourCC MouseFormName(std::int32_t n) {
  static constexpr FourCC kNames[kMouseFormCount] = {
      MakeCode("CROS"), MakeCode("AROW"), MakeCode("PHND"), MakeCode("GHND"), MakeCode("PNCL"),
      MakeCode("GUM"),  MakeCode("SISR"), MakeCode("GLUE"), MakeCode("GLAS"), MakeCode("DISK"),
      MakeCode("ALFT"), MakeCode("ARGT"), MakeCode("MSYM"), MakeCode("ACRS"), MakeCode("HELP")};
  return n >= 0 && n < kMouseFormCount ? kNames[n] : MakeCode("????");
}

FourCC WheelCode() {
  if (CurrentEvent.kind != kMouse || CurrentEvent.subKind != kWheel || CurrentEvent.mouse.wheel == 0) return 0;
  const bool zoom = CurrentEvent.control != 0, sideways = CurrentEvent.alt != 0, coarse = CurrentEvent.shift != 0;
  const bool positive = CurrentEvent.mouse.wheel > 0;
  // Control with a positive wheel value gives ZMUP when Shift is held and zmup when it is not. The
  // change to lower case below relies on all four characters being capitals.
  char code[5] = {zoom ? 'Z' : 'S', zoom ? 'M' : 'C', 0, 0, 0};
  const char* direction = sideways ? (positive ? "RG" : "LF") : (positive ? "UP" : "DN");
  code[2] = direction[0];
  code[3] = direction[1];
  if (!coarse) {
    for (int i = 0; i < 4; ++i) code[i] = static_cast<char>(code[i] - 'A' + 'a');
  }
  return MakeCode(code);
}

bool WheelToArrowKey() {
  const FourCC code = WheelCode();
  if (code == 0) return false;
  // The characters are unpacked from the low end of the code: for scdn, c3 is 'd' and c4 is 'n',
  // which gives a fine step and the down arrow.
  const char c3 = static_cast<char>((code >> 8) & 0xFF), c4 = static_cast<char>(code & 0xFF);
  const bool coarse = c3 >= 'A' && c3 <= 'Z';
  const bool zoom = ((code >> 24) & 0xFF) == 'Z' || ((code >> 24) & 0xFF) == 'z';
  // Setting bit 0x20 makes a capital letter small, so one comparison serves both cases.
  const char d3 = static_cast<char>(c3 | 0x20), d4 = static_cast<char>(c4 | 0x20);
  // Right is the choice left over when the three tests below fail, which is the case for RG.
  std::int32_t key = kKeyArrowRight;
  if (d3 == 'u' && d4 == 'p') key = kKeyArrowUp;
  if (d3 == 'd' && d4 == 'n') key = kKeyArrowDown;
  if (d3 == 'l' && d4 == 'f') key = kKeyArrowLeft;
  MakeEvent(CurrentEvent, kKeyDown, key);
  // CurrentEvent was the source of the code and is now the key event, so its modifiers get new
  // meanings after MakeEvent. Alt is cleared because the direction is already in the key.
  CurrentEvent.shift = coarse ? -1 : 0;
  CurrentEvent.control = zoom ? -1 : 0;
  CurrentEvent.alt = 0;
  CurrentEvent.cmd = 0;
  return true;
}

void TrackingForIactors(IactorSeams& seams) {
  seams.widgets.dragRectangle = [](Iactor& object, std::int32_t& dy, std::int32_t& dx) {
    const Rect bounds = object.Bounds();
    // DragRectangle takes the position in dy and dx and leaves the displacements there.
    dy = bounds.top;
    dx = bounds.left;
    DragRectangle(dy, dx, bounds.height, bounds.width, nullptr);
  };
}

}  // namespace velto
