#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "gui/canvas/Canvas.h"

namespace velto {

// A line from (y1, x1) towards (y2, x2); the end point is not drawn.
struct Line {
  std::int32_t y1 = 0, x1 = 0, y2 = 0, x2 = 0;
  bool operator==(const Line&) const = default;
};

// The part of the line inside the box, or nothing. A horizontal or vertical
// line comes back as the ascending range it covers (a line running towards
// smaller coordinates covers end + 1 up to its start); a sloped line keeps
// its direction, its start moved onto the first row or column of the box it
// reaches and its end onto the edge it crosses.
std::optional<Line> ClipLine(const Box& box, const Line& line);

// Calls plot(y, x) for every pixel of a clipped line that lies in the box:
// the start is drawn, the end is not, and along the major axis each pixel
// sits on the minor position rounded half up, accumulated in single
// precision.
template <class Plot>
void WalkLine(const Line& line, const Box& box, Plot&& plot) {
  const std::int32_t dy = line.y2 - line.y1;
  const std::int32_t dx = line.x2 - line.x1;
  const bool alongX = std::abs(dy) < std::abs(dx);
  const std::int32_t count = alongX ? std::abs(dx) : std::abs(dy);
  if (count == 0) return;
  const std::int32_t majorStep = (alongX ? dx : dy) > 0 ? 1 : -1;
  const float increment = static_cast<float>(alongX ? dy : dx) / static_cast<float>(count);
  float minor = static_cast<float>(alongX ? line.y1 : line.x1);
  std::int32_t major = alongX ? line.x1 : line.y1;
  for (std::int32_t i = 0; i < count; ++i, major += majorStep, minor += increment) {
    const auto rounded = static_cast<std::int32_t>(std::floor(minor + 0.5f));
    const std::int32_t y = alongX ? rounded : major;
    const std::int32_t x = alongX ? major : rounded;
    // Rounding can put the last pixels of a clipped line one step past the box.
    if (y >= box.top && y < box.bottom && x >= box.left && x < box.right) plot(y, x);
  }
}

}  // namespace velto
