#pragma once
// What Iactor needs of the code built on it in other libraries: the
// widgets' mouse-over help and drag tracking. Each need is one plain
// function pointer preset to a stand-in that lets the object tree work
// alone (in tests, and until the program's wiring in src/app installs the
// real ones). What the tree asks of a frame, its screen composition
// included, are Iactor's own virtual functions, which Frame overrides.
// ResetIactorSeams() puts the stand-ins back.
#include <cstdint>

namespace velto {

class Iactor;

// Widgets.
struct WidgetSeam {
  // Shows the object's title next to the mouse (mouse-over help).
  void (*showMouseOver)(Iactor& object);
  // Drags an outline of the object's size while a button is held; yields the
  // displacement (DragRectangle).
  void (*dragRectangle)(Iactor& object, std::int32_t& dy, std::int32_t& dx);
};

struct IactorSeams {
  WidgetSeam widgets;
};

// The seams as now installed: read them, and tests may set single members.
IactorSeams& TheIactorSeams();
// Replaces the whole family (the program's wiring does this once).
void InstallIactorSeams(const IactorSeams& seams);
// Puts the stand-ins back.
void ResetIactorSeams();

}  // namespace velto
