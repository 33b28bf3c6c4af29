#pragma once
// Small pictures (icons, mouse forms, button faces) are drawn on a 16-unit
// grid scaled to the picture's size; line ends snap to pixel centres so that
// 1-pixel strokes stay crisp at every size.
#include <cmath>
#include <vector>

#include "Painter.h"

namespace skinmaker {

class GridPen {
 public:
  GridPen(Painter& painter, float size, float y0, float x0, ColourWord ink)
      : p_(painter), k_(size / 16.0f), y0_(y0), x0_(x0), ink_(ink) {}

  ColourWord ink() const { return ink_; }
  void SetInk(ColourWord ink) { ink_ = ink; }
  Painter& painter() { return p_; }
  float Scale() const { return k_; }

  // A grid coordinate at a pixel centre.
  Point At(float y, float x) const {
    return {y0_ + std::floor(y * k_) + 0.5f, x0_ + std::floor(x * k_) + 0.5f};
  }
  // A grid coordinate without snapping (areas, circles).
  Point Free(float y, float x) const { return {y0_ + y * k_, x0_ + x * k_}; }

  void Line(float y1, float x1, float y2, float x2, float width = 1) {
    p_.Line(At(y1, x1), At(y2, x2), width, ink_);
  }
  void Lines(std::initializer_list<Point> grid, float width = 1) {
    std::vector<Point> points;
    for (const Point& g : grid) points.push_back(At(g.y, g.x));
    p_.Polyline(points, width, ink_);
  }
  void Shape(std::initializer_list<Point> grid) {
    std::vector<Point> points;
    for (const Point& g : grid) points.push_back(Free(g.y, g.x));
    p_.Polygon(points, ink_);
  }
  void Box(float y, float x, float h, float w) {
    const Point a = Free(y, x);
    p_.Rect(std::round(a.y), std::round(a.x), std::max(1.0f, std::round(h * k_)), std::max(1.0f, std::round(w * k_)), ink_);
  }
  void Outline(float y, float x, float h, float w) {
    const Point a = Free(y, x);
    p_.Frame(std::round(a.y), std::round(a.x), std::max(2.0f, std::round(h * k_)), std::max(2.0f, std::round(w * k_)), ink_);
  }
  void Disc(float cy, float cx, float r) { p_.Disc(Free(cy, cx), r * k_, ink_); }
  void Ring(float cy, float cx, float r, float width = 1) { p_.Ring(Free(cy, cx), r * k_, width, ink_); }
  void Arc(float cy, float cx, float r, float from, float to, float width = 1) {
    p_.Arc(Free(cy, cx), r * k_, width, from, to, ink_);
  }

 private:
  Painter& p_;
  float k_;
  float y0_, x0_;
  ColourWord ink_;
};

}  // namespace skinmaker
