/*
 * Does the arithmetic on 16-bit rectangles and places texts in or around them. Edges are compared
 * as 32-bit sums, and results return to 16 bits through ClampTo16 or where they are known to fit.
 * PlaceTextInRect takes the row from the vertical code, and whether that row is inside or outside
 * the rectangle decides which column function runs.
 */
#include "gui/regions/Rect.h"

#include <algorithm>

#include "kernel/system/ScreenMetrics.h"

namespace velto {

// Saturates where a plain cast would wrap: 40000 becomes 32767.
std::int16_t ClampTo16(std::int64_t value) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, INT16_MIN, INT16_MAX));
}

std::int32_t ClampTo32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

Rect MakeRect(std::int32_t top, std::int32_t left, std::int32_t height, std::int32_t width) {
  return Rect{ClampTo16(top), ClampTo16(left), ClampTo16(height), ClampTo16(width)};
}

bool Rect::RectContains(std::int32_t y, std::int32_t x) const {
  // With top 10 and height 5, rows 10 to 14 are in and row 15 is out.
  return top <= y && y < Bottom() && left <= x && x < Right();
}

// The other rectangle is the inner one. Only edges are compared, so an empty rectangle within them
// counts as inside.
bool Rect::RectInsideRect(const Rect& other) const {
  return other.top >= top && other.Bottom() <= Bottom() && other.left >= left &&
         other.Right() <= Right();
}

bool Rect::RectsOverlap(const Rect& other) const {
  // Rectangles that merely touch do not overlap: rows 0 to 9 and rows 10 to 19 fail at 10 < 10.
  return top < other.Bottom() && other.top < Bottom() && left < other.Right() &&
         other.left < Right();
}

bool Rect::IntersectRect(std::int32_t y, std::int32_t x, std::int32_t h, std::int32_t w) {
  const std::int64_t newTop = std::max<std::int64_t>(top, y);
  const std::int64_t newLeft = std::max<std::int64_t>(left, x);
  // Summed in 64 bits, because y + h may pass the 32-bit range.
  const std::int64_t newBottom = std::min<std::int64_t>(Bottom(), std::int64_t{y} + h);
  const std::int64_t newRight = std::min<std::int64_t>(Right(), std::int64_t{x} + w);
  if (newBottom <= newTop || newRight <= newLeft) return false;
  // The intersection lies inside this rectangle, so it fits in 16 bits.
  top = static_cast<std::int16_t>(newTop);
  left = static_cast<std::int16_t>(newLeft);
  height = static_cast<std::int16_t>(newBottom - newTop);
  width = static_cast<std::int16_t>(newRight - newLeft);
  return true;
}

bool Rect::ClipRectToRect(const Rect* other) {
  if (other == nullptr) return true;
  return IntersectRect(other->top, other->left, other->height, other->width);
}

void Rect::KeepRectOnScreen() {
  const std::int32_t screenHeight = ScreenMetrics.screenHeight;
  const std::int32_t screenWidth = ScreenMetrics.screenWidth;
  if (top < 0) {
    top = 0;
  } else if (Bottom() > screenHeight) {
    // On a screen 600 high, a rectangle 100 high at top 550 would end at 650, so its top becomes
    // 500.
    top = ClampTo16(std::int64_t{screenHeight} - height);
  }
  if (left < 0) {
    left = 0;
  } else if (Right() > screenWidth) {
    left = ClampTo16(std::int64_t{screenWidth} - width);
  }
}

void Rect::CentreRectOnScreen() {
  // An arithmetic shift halves towards minus infinity.
  top = ClampTo16((std::int64_t{ScreenMetrics.screenHeight} - height) >> 1);
  left = ClampTo16((std::int64_t{ScreenMetrics.screenWidth} - width) >> 1);
}

namespace {

// Halving rounded towards minus infinity.
std::int32_t HalfDown(std::int32_t value) { return value >> 1; }

// The column for a text whose row is inside the rectangle. The limit is written only when the text
// is made to start at the inner left edge; when it is not written, the caller's -1 stands.
std::int32_t PlaceColumn(const Rect& rect, FourCC horizontal, std::int32_t margin,
                         std::int32_t textWidth, std::int32_t& limit) {
  const std::int32_t insideLeft = rect.left + margin;
  const std::int32_t insideWidth = std::max(0, rect.width - 2 * margin);
  if (horizontal == kAlignLeft) {
    limit = insideWidth;
    return insideLeft;
  }
  if (horizontal == kAlignCentre) {
    const std::int32_t x = rect.left + HalfDown(rect.width) - HalfDown(textWidth);
    // With left 0, width 100 and margin 4, a text 60 wide starts at 50 - 30 = 20. One 96 wide
    // would start at 2, within the margin, so it starts at 4 with a limit of 92.
    if (x > insideLeft) return x;
    limit = insideWidth;
    return insideLeft;
  }
  if (horizontal == kAlignRight) {
    // The text ends flush with the right edge; the margin only guards the left side here.
    const std::int32_t x = rect.Right() - textWidth;
    if (x >= insideLeft) return x;
    limit = insideWidth;
    return insideLeft;
  }
  if (horizontal == kAlignOutsideLeft) return rect.left - textWidth - margin;
  if (horizontal == kAlignOutsideRight) return rect.Right() + margin;
  return 0;
}

// A text above or below the rectangle gets no side margin and no width limit, so it may run past
// either edge.
std::int32_t PlaceColumnOutside(const Rect& rect, FourCC horizontal, std::int32_t textWidth) {
  if (horizontal == kAlignCentre) return rect.left + HalfDown(rect.width) - HalfDown(textWidth);
  if (horizontal == kAlignLeft) return rect.left;
  if (horizontal == kAlignRight) return rect.Right() - textWidth;
  return 0;
}

}  // namespace

TextPlacement PlaceTextInRect(const Rect& rect, FourCC vertical, FourCC horizontal,
                              std::int32_t margin, std::int32_t textHeight,
                              std::int32_t textWidth) {
  TextPlacement placement;
  if (vertical == kAlignTop) {
    placement.y = rect.top + margin;
  } else if (vertical == kAlignBottom) {
    placement.y = rect.Bottom() - textHeight - margin;
  } else if (vertical == kAlignCentre) {
    placement.y = rect.top + HalfDown(rect.height) - HalfDown(textHeight);
  } else if (vertical == kAlignOutsideTop) {
    placement.y = rect.top - textHeight - margin;
  } else if (vertical == kAlignOutsideBottom) {
    placement.y = rect.Bottom() + margin;
  }

  const bool inside =
      vertical == kAlignTop || vertical == kAlignCentre || vertical == kAlignBottom;
  // An unknown vertical code is neither inside nor outside, and leaves row and column at 0.
  const bool outside = vertical == kAlignOutsideTop || vertical == kAlignOutsideBottom;
  if (inside) {
    placement.x = PlaceColumn(rect, horizontal, margin, textWidth, placement.widthLimit);
  } else if (outside) {
    placement.x = PlaceColumnOutside(rect, horizontal, textWidth);
  }
  return placement;
}

std::int32_t ChooseFontForHeight(std::int32_t rectHeight, std::int32_t mediumFontHeight,
                                 std::int32_t largeFontHeight) {
  // A font needs two rows more than its height: with fonts 12 and 16 high, a rectangle of 17 takes
  // the medium one and a rectangle of 18 the large one.
  if (rectHeight >= largeFontHeight + 2) return 2;
  if (rectHeight >= mediumFontHeight + 2) return 1;
  return 0;
}

BoxShades ShadesOf(std::int32_t v) {
  // For v = 100 the steps are 155 / 5 = 31 and 100 / 3 = 33, which gives 162, 131, 67 and 34.
  return BoxShades{v + 2 * ((255 - v) / 5), v + (255 - v) / 5, v - v / 3, v - 2 * (v / 3)};
}

}  // namespace velto
