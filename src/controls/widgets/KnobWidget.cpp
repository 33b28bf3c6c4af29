/*
 * Sizes, draws and turns a round fader. Input arrives in Knob::HandleEvent; a drag runs its own
 * loop there and passes new values to SetValue, which tells the parent, redraws and writes the
 * bound variable. In the other direction the variable is read at opening and looked at again on
 * redraw requests. The face size is settled once, in OpenKnob.
 */
#include "controls/widgets/KnobWidget.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "controls/ControlBasics.h"
#include "kernel/settings/Settings.h"
#include "gui/events/InputTests.h"
#include "gui/skin/Knob.h"
#include "kernel/system/ScreenMetrics.h"

namespace velto {
namespace {

constexpr std::int32_t kCircularStep = 4;

// Returns the side of the face in pixels. For a total height, the boxes are taken off and the rest
// is rounded down to a picture size: 50 with a value box and a label of 14 each leaves 22, so the
// face is 16.
std::int32_t FaceSizeFor(Knob& knob, std::int32_t height) {
  if (height == kKnobSize12) return 12;
  if (height == kKnobSize16) return 16;
  if (height == kKnobSize24) return 24;
  if (height == kKnobSize32) return 32;
  std::int32_t rest = height;
  const std::int32_t valueBox = knob.valueShown != 0 ? SmallTextBoxHeight(knob.valueLayout) : 0;
  rest -= valueBox;
  if (knob.label != nullptr) rest -= SmallTextBoxHeight(knob.labelLayout);
  // Too little room costs the knob its value box: height 30 with two boxes of 14 leaves 2, and
  // dropping one makes it 16. This changes the knob, so it must run before LayOutFaderBoxes.
  if (rest < 12 && knob.valueShown != 0) {
    knob.valueShown = 0;
    rest += valueBox;
  }
  if (rest >= 32) return 32;
  if (rest >= 24) return 24;
  if (rest >= 16) return 16;
  return 12;
}

void DrawFace(Knob& knob) {
  const Rect& face = knob.bodyRect;
  DrawParentBackground(knob, face.top, face.left, face.height, face.width);
  DrawKnob(KnobPicture(face.height), face, KnobFraction(knob));
}

// Control held: turning round the face in steps of 4 pixels, clockwise up.
std::int32_t CircularStep(const Knob& knob, std::int32_t dy, std::int32_t dx, std::int32_t y, std::int32_t x) {
  // With 0 returned the caller keeps its reference point, so slow movement adds up instead of
  // being lost.
  if (std::abs(dy) < kCircularStep && std::abs(dx) < kCircularStep) return 0;
  const Rect& face = knob.bodyRect;
  const std::int32_t centreY = face.top + face.height / 2;
  const std::int32_t centreX = face.left + face.width / 2;
  // Up counts as clockwise left of the centre, and right counts as clockwise above it; on the
  // opposite sides the signs flip. Moving 8 up and 8 right in the upper left quarter gives 2 + 2 =
  // 4.
  std::int32_t step = -dy / kCircularStep;
  if (x > centreX) step = -step;
  const std::int32_t across = dx / kCircularStep;
  step += y > centreY ? -across : across;
  return step;
}

// A quarter of the client height covers the whole range on either axis. With a height of 800 and a
// range of 0 to 100, 10 pixels up give 10 / 200 * 100 = 5.
std::int32_t LinearStep(const Knob& knob, std::int32_t dy, std::int32_t dx) {
  const double quarter = std::max(ScreenMetrics.clientHeight / 4, 1);
  const double span = static_cast<double>(knob.maximum) - knob.minimum;
  if (knob.orientation == kFaderVertical) return RoundHalfAway(-dy / quarter * span);
  if (knob.orientation == kFaderHorizontal) return RoundHalfAway(dx / quarter * span);
  return 0;
}

void TurnWhileHeld(Knob& knob) {
  ToLocalMouse(knob);
  std::int32_t refY = CurrentEvent.mouse.localY, refX = CurrentEvent.mouse.localX;
  while (IsMouseDown() != 0) {
    ToLocalMouse(knob);
    const std::int32_t y = CurrentEvent.mouse.localY, x = CurrentEvent.mouse.localX;
    const std::int32_t step = CurrentEvent.control != 0 ? CircularStep(knob, y - refY, x - refX, y, x)
                                                        : LinearStep(knob, y - refY, x - refX);
    if (step != 0) {
      refY = y;
      refX = x;
      // The sum is made in 64 bits, so a value near the 32-bit limits cannot overflow before
      // LimitFaderValue sees it.
      knob.SetValue(LimitFaderValue(knob, static_cast<std::int64_t>(knob.value) + step), true);
    }
    UpdateScreen();
    PollMouse();
  }
}

}  // namespace

Knob::Knob() { SetClassName(*this, "Knob"); }

// For the range 0 to 101 the value 50 gives 50 / 100 = 0.5. A range with a single value or none
// gives 0 instead of a division by zero.
float KnobFraction(const Knob& knob) {
  const double span = static_cast<double>(knob.maximum) - knob.minimum - 1;
  if (span <= 0) return 0.0f;
  return static_cast<float>((static_cast<double>(knob.value) - knob.minimum) / span);
}

// Does nothing on an open knob. The label and both layouts are set before FaceSizeFor because it
// measures with them.
void OpenKnob(Knob& knob, std::int32_t size, const char* label, FourCC orientation, std::int32_t minimum,
              std::int32_t value, std::int32_t maximum, std::int32_t code) {
  if (knob.IsOpen()) return;
  knob.label = label;
  knob.orientation = orientation;
  knob.minimum = minimum;
  knob.maximum = maximum;
  knob.code = code;
  knob.value = knob.variable != nullptr ? ReadBoundValue(knob) : value;
  knob.valueLayout = LayoutSetting(kKnobValueLayout);
  knob.labelLayout = LayoutSetting(kKnobLabelLayout);
  const std::int32_t face = FaceSizeFor(knob, size);
  if (GetLayout(knob.valueLayout).stateCount > 1 || GetLayout(knob.labelLayout).stateCount > 1) {
    knob.flags |= kShowsFocus;
  }
  LayOutFaderBoxes(knob, face, face, face);
  if (knob.variable != nullptr) knob.flags |= kRedrawAlways;
}

void DrawKnobWidget(Knob& knob) {
  const std::int32_t state = FaderState(knob);
  BeginIactorDraw(knob, false);
  // The boxes may be narrower than the fader: the parent shows beside them.
  DrawParentBackground(knob, 0, 0, -1, -1);
  DrawFaderValueBox(knob, state);
  DrawFace(knob);
  DrawFaderLabelBox(knob, state);
  EndIactorDraw(knob);
}

std::int32_t Knob::Draw(FourCC) {
  DrawKnobWidget(*this);
  return 0;
}

// Stores the value as given, so callers limit it first. The event goes out before the bound
// variable is written and carries the new value itself. The variable is written even when the
// value did not change.
void Knob::SetValue(std::int32_t newValue, bool notify) {
  if (newValue != value) {
    value = newValue;
    if (notify) SendEventToParent(*this, kFader, kFaderMove, code, value);
    if (IsShown()) {
      BeginIactorDraw(*this, false);
      DrawFaderValueBox(*this, FaderState(*this));
      DrawFace(*this);
      EndIactorDraw(*this);
    }
  }
  WriteBoundValue(*this);
}

void SetKnobValue(Knob& knob, std::int32_t value, bool notify) { knob.SetValue(value, notify); }

std::int32_t Knob::HandleEvent() {
  if (StepFaderByKey(*this)) return kHandled;
  if (ClickIn(*this, valueRect)) {
    EditFaderValue(*this);
    return kHandled;
  }
  if (ClickIn(*this, bodyRect)) {
    TurnWhileHeld(*this);
    return kHandled;
  }
  // The request stays unhandled after the variable was looked at, so it can still take its usual
  // course.
  if (CurrentEvent.kind == kDraw && CurrentEvent.subKind == kRedrawRequest) {
    FollowBoundVariable(*this);
    return kNotHandled;
  }
  if (CurrentEvent.kind == kEditLayout) {
    EditLayoutSettings({LayoutSetting(kKnobValueLayout), LayoutSetting(kKnobLabelLayout)});
    return kHandled;
  }
  return kNotHandled;
}

}  // namespace velto
