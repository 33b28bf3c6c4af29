#pragma once
// What Iactor needs of the code built on it: the Frame (client area, growth,
// bitmap, screen regions), the run loop's screen composition, the widgets'
// mouse-over help and drag tracking, the layouts and the settings editor.
// Each need is one plain function pointer preset to a stand-in that lets the
// object tree work alone (in tests, and until the program's wiring in
// src/app installs the real ones): a frame has its client area at its corner, never grows, has no
// bitmap (drawing goes nowhere) and is wholly visible on the screen.
// ResetIactorSeams() puts the stand-ins back.
#include <cstdint>

namespace velto {

class Canvas;
class Iactor;
class Region;

// The Frame's part.
struct FrameSeam {
  std::int32_t (*clientOffsetY)(const Iactor& frame);
  std::int32_t (*clientOffsetX)(const Iactor& frame);
  std::int32_t (*clientHeight)(const Iactor& frame);
  std::int32_t (*clientWidth)(const Iactor& frame);
  // While growing the client area covers every object opened into it.
  bool (*isGrowing)(const Iactor& frame);
  void (*growExtent)(Iactor& frame, std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width);
  // The frame's own branch of MoveIactor (changes already made relative).
  void (*moveFrame)(Iactor& frame, std::int32_t dy, std::int32_t dx, std::int32_t dh, std::int32_t dw);
  Canvas* (*bitmap)(Iactor& frame);       // null while it has none
  Canvas* (*allocBitmap)(Iactor& frame);  // null when the frame memory is full
  void (*freeBitmap)(Iactor& frame);
  // The part not covered by frames in front (frame coordinates); null = all.
  const Region* (*onScreenVisible)(const Iactor& frame);
  // Parts of the bitmap still to be copied to the window; null = none kept.
  Region* (*pendingScreen)(Iactor& frame);
  // Empties both screen regions of a frame being closed.
  void (*clearScreenRegions)(Iactor& frame);
  std::int32_t (*redrawDeferral)(const Iactor& frame);
};

// The run loop's composition of frames onto the window.
struct ScreenSeam {
  void (*recomposeScreen)();
  void (*invalidateShadowArea)(Iactor& frame, bool withChildren);
  // Copies a rectangle of the frame's bitmap (frame coordinates) to the window.
  void (*copyFrameToScreen)(Iactor& frame, std::int32_t y, std::int32_t x, std::int32_t height,
                            std::int32_t width);
};

// The borders of a layout and which of its nine parts let the parent show
// through (bit i: 0 top-left, 1 top, 2 top-right, 3 left, 4 centre, 5 right,
// 6 bottom-left, 7 bottom, 8 bottom-right).
struct LayoutBorders {
  std::int32_t top = 0, bottom = 0, left = 0, right = 0;
  std::uint32_t transparentParts = 0;
};

// Widgets, layouts and settings.
struct WidgetSeam {
  // Shows the object's title next to the mouse (mouse-over help).
  void (*showMouseOver)(Iactor& object);
  // Developer layout editing: the settings editor on the object's layout id.
  void (*editLayoutId)(Iactor& object);
  LayoutBorders (*layoutBorders)(const std::int32_t* layoutReference);
  void (*drawLayout)(const std::int32_t* layoutReference, std::int32_t state, std::int32_t y, std::int32_t x,
                     std::int32_t height, std::int32_t width);
  // Drags an outline of the object's size while a button is held; yields the
  // displacement (DragRectangle).
  void (*dragRectangle)(Iactor& object, std::int32_t& dy, std::int32_t& dx);
};

struct IactorSeams {
  FrameSeam frame;
  ScreenSeam screen;
  WidgetSeam widgets;
};

// The seams as now installed: read them, and tests may set single members.
IactorSeams& TheIactorSeams();
// Replaces the whole family (the program's wiring does this once).
void InstallIactorSeams(const IactorSeams& seams);
// Puts the stand-ins back.
void ResetIactorSeams();

}  // namespace velto
