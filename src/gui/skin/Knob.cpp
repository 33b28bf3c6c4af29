/*
 * Draws a knob as one frame of a picture column and turns mouse movement into new values. Drawing
 * and tracking both hold the value to the range 0 to 1 first. TrackKnob keeps control until the
 * button is released and hands values out only through the callback.
 */
#include "gui/skin/Knob.h"

#include <algorithm>
#include <cstdlib>

#include "gui/canvas/DrawingContext.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputOutlets.h"
#include "gui/events/InputTests.h"
#include "kernel/system/ScreenMetrics.h"

namespace velto {
namespace {

// NaN counts as 0.
float HeldToRange(float value) {
  // Comparisons with NaN are false, so the negated test catches it; a plain value < 0.0f would let
  // it through.
  if (!(value >= 0.0f)) return 0.0f;
  return std::min(value, 1.0f);
}

}  // namespace

Picture& SmallKnob() {
  static Picture knob;
  return knob;
}

Picture& LargeKnob() {
  static Picture knob;
  return knob;
}

const Picture& KnobPicture(std::int32_t pixels) { return pixels < 24 ? SmallKnob() : LargeKnob(); }

const Picture& KnobPictureForRect(const Rect& rect) {
  return KnobPicture(std::min<std::int32_t>(rect.height, rect.width));
}

void DrawKnob(const Picture& knob, const Rect& rect, float value) {
  value = HeldToRange(value);
  if (!knob.bitmap || knob.rows == 0) {
    rect.Draw3DBox(kLightGrey, false);
    DrawKnobPointer(rect, value, kRed);
    return;
  }
  // Rounds to the nearest frame: with 65 rows, 0.7 gives 64 * 0.7 + 0.5 = 45.3, so frame 45, or 46
  // once the mask row is skipped.
  std::int32_t frame = static_cast<std::int32_t>(static_cast<float>(knob.rows - 1) * value + 0.5f);
  if (knob.maskKind != kMaskNone) ++frame;
  const std::int32_t sourceTop = frame * knob.frameHeight;
  // Halves rounded down, also for a rectangle smaller than the frame.
  const std::int32_t y = rect.top + ((rect.height - knob.frameHeight) >> 1);
  const std::int32_t x = rect.left + ((rect.width - knob.frameWidth) >> 1);
  DrawPicturePart(knob, sourceTop, 0, knob.frameHeight, knob.frameWidth, y, x);
}

std::int32_t TrackKnob(const Picture&, float value, KnobCallback callback, std::intptr_t userData) {
  value = HeldToRange(value);
  std::int32_t lastY = CurrentEvent.mouse.globalY;
  std::int32_t lastX = CurrentEvent.mouse.globalX;
  while (IsMouseDown() != 0) {
    const std::int32_t y = CurrentEvent.mouse.globalY;
    const std::int32_t x = CurrentEvent.mouse.globalX;
    if (y != lastY || x != lastX) {
      const std::int32_t up = lastY - y;
      const std::int32_t right = x - lastX;
      // A tie goes to the horizontal movement.
      const std::int32_t step = std::abs(up) > std::abs(right) ? up : right;
      // At least 1, since the scale is a divisor. A height of 800 gives a scale of 200, so 10
      // pixels up add 0.05, or 0.0125 with Control held.
      const float screenHeight = static_cast<float>(std::max(ScreenMetrics.clientHeight, 1));
      const float scale = CurrentEvent.control != 0 ? screenHeight : screenHeight / 4.0f;
      const float newValue = HeldToRange(value + static_cast<float>(step) / scale);
      if (newValue != value) {
        if (callback != nullptr) callback(newValue, userData);
        value = newValue;
      }
      // Moved on even when the value is held at an end, so turning back takes effect at once
      // instead of first undoing the overshoot.
      lastY = y;
      lastX = x;
    }
    kInputOutlets.updateScreen();
    PollMouse();
  }
  return 0;
}

}  // namespace velto
