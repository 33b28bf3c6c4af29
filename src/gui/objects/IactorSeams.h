#pragma once
// What Iactor needs of the code built on it: the run loop's screen
// composition, the widgets' mouse-over help and drag tracking, the layouts
// and the settings editor. Each need is one plain function pointer preset to
// a stand-in that lets the object tree work alone (in tests, and until the
// program's wiring in src/app installs the real ones). What the tree asks of
// a frame are Iactor's own virtual functions, which Frame overrides.
// ResetIactorSeams() puts the stand-ins back.
#include <cstdint>

namespace velto {

class Canvas;
class Iactor;
class Region;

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
