/*
 * Lays out, draws and operates the fader, turning keys, wheel, clicks and drags into a value and
 * the value into a thumb position. OpenFader picks the layouts and computes the value, body and
 * label rectangles, which drawing and hit testing then share. User input is limited by
 * LimitFaderValue and passed to SetValue, which notifies the parent, redraws and writes the bound
 * variable. In the other direction, a redraw request compares the bound variable with the value
 * and takes over a change. ResetFader clears the text callback and the binding, so both are set
 * after it and before OpenFader.
 */
#include "controls/widgets/Fader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/ControlBasics.h"
#include "kernel/settings/Settings.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/events/InputTests.h"
#include "gui/fonts/TextInRect.h"
#include "kernel/system/ScreenMetrics.h"

namespace velto {
namespace {

// Units moved per key press or wheel notch while Shift is held, instead of 1.
constexpr std::int32_t kLargeStep = 10;

std::int32_t NaturalHeight(const Layout& l) { return l.topHeight + l.middleHeight + l.bottomHeight; }
std::int32_t NaturalWidth(const Layout& l) { return l.leftWidth + l.middleWidth + l.rightWidth; }

// A box at least 0.8 of the fader's width becomes as wide as the fader.
std::int32_t WidenedBox(std::int32_t width, std::int32_t w) {
  // For a fader 100 wide, a box of 85 becomes 100, while one of 70 stays narrow and one of 120
  // stays wider than the fader.
  return width < w && width * 10 >= w * 8 ? w : width;
}

// Only the texts of the two ends are measured. A callback whose longest text lies between them
// needs valueTextWidth set before the fader is laid out.
std::int32_t MeasuredValueWidth(Fader& fader) {
  char text[256];
  FaderValueText(fader, fader.minimum, text);
  const std::int32_t low = TextWidth(text, kSmallFont);
  FaderValueText(fader, fader.maximum, text);
  return std::max(low, TextWidth(text, kSmallFont));
}

void SendFader(Fader& fader, FourCC subKind) { SendEventToParent(fader, kFader, subKind, fader.code, fader.value); }

// Where along the track the value lies, from the track's minimum end. A
// value set from elsewhere may lie outside the range (a patch pitched
// beyond the fader's two octaves): its thumb stands at the track's end
// rather than over the value box or the label.
std::int32_t ThumbOffset(const Fader& fader) {
  const std::int64_t span = static_cast<std::int64_t>(fader.maximum) - fader.minimum;
  // An empty or reversed range has no positions to share out and would divide by zero below.
  if (span <= 0) return 0;
  const std::int32_t track = FaderTrackLength(fader);
  // With a range of 0 to 100 and a track of 200, value 25 gives 50.5, cut to 50. Value 150 gives
  // 300.5 and is held to 200. The highest settable value, 99, gives 198, just short of the end.
  const double m = static_cast<double>(static_cast<std::int64_t>(fader.value) - fader.minimum) * track /
                       static_cast<double>(span) + 0.5;
  return static_cast<std::int32_t>(std::clamp(m, 0.0, static_cast<double>(std::max(track, 0))));
}

// Repaints the whole body, which also wipes out the thumb, so DrawThumb has to follow.
void DrawBody(Fader& fader, std::int32_t state) {
  const Rect& b = fader.bodyRect;
  DrawParentBehindLayout(fader, fader.bodyLayout, b.top, b.left, b.height, b.width);
  DrawLayout(GetLayout(fader.bodyLayout), state, b.top, b.left, b.height, b.width);
}

void DrawThumb(Fader& fader, std::int32_t state) {
  const Rect t = FaderThumbRect(fader);
  DrawLayout(GetLayout(fader.thumbLayout), state, t.top, t.left, t.height, t.width);
}

// The track coordinate of the click: rows count up from the minimum end.
std::int32_t ClickedTrackOffset(const Fader& fader, std::int32_t localY, std::int32_t localX) {
  const Layout& body = GetLayout(fader.bodyLayout);
  const Rect& b = fader.bodyRect;
  // Reverses the centre computed in FaderThumbRect, so that a jump puts the thumb's centre under
  // the pointer; the two formulas must change together.
  if (fader.IsVertical()) return b.Bottom() - body.bottomMargin - 1 - localY;
  return localX - b.left - body.leftMargin;
}

// Relies on ClickIn having already converted the mouse position to local coordinates. On a track
// of 200 with range 0 to 100, a click at offset 50 gives 25. A click in the body's margins lies
// off the track and is brought back by the limit.
void JumpToClick(Fader& fader) {
  const std::int32_t track = FaderTrackLength(fader);
  if (track <= 0) return;
  const std::int32_t offset = ClickedTrackOffset(fader, CurrentEvent.mouse.localY, CurrentEvent.mouse.localX);
  const double span = static_cast<double>(fader.maximum) - fader.minimum;
  const std::int32_t step = RoundHalfAway(offset * span / track);
  fader.SetValue(LimitFaderValue(fader, static_cast<std::int64_t>(fader.minimum) + step), true);
}

// The relative drag: the pointer's movement since `reference` (where the
// last whole step left it) over the track length (the screen with Control
// held) times the range.
void FollowPointer(Fader& fader, std::int32_t& reference) {
  const bool vertical = fader.IsVertical();
  const std::int32_t now = vertical ? CurrentEvent.mouse.globalY : CurrentEvent.mouse.globalX;
  // Rows grow downwards, so the vertical difference is reversed to make upward movement raise the
  // value.
  const std::int32_t moved = vertical ? reference - now : now - reference;
  const std::int32_t screen = vertical ? ScreenMetrics.clientHeight : ScreenMetrics.clientWidth;
  const std::int32_t scale = CurrentEvent.control != 0 ? screen : FaderTrackLength(fader);
  if (scale <= 0 || moved == 0) return;
  const double span = static_cast<double>(fader.maximum) - fader.minimum;
  const std::int32_t step = RoundHalfAway(moved * span / scale);
  // Movement too small for a whole step leaves the reference where it was, so it adds up. With
  // range 100 on a track of 400, one pixel is 0.25 and does nothing; the second makes 0.5, which
  // rounds to 1.
  if (step == 0) return;
  // Moves on even when the value is stopped at a limit, so turning back takes effect at once
  // instead of first undoing the overshoot.
  reference = now;
  fader.SetValue(LimitFaderValue(fader, static_cast<std::int64_t>(fader.value) + step), true);
}

// The pointer is followed until the button is let go, the position that
// came with the release too: a quick flick keeps its last step.
void DragThumb(Fader& fader) {
  std::int32_t reference = fader.IsVertical() ? CurrentEvent.mouse.globalY : CurrentEvent.mouse.globalX;
  while (IsMouseDown() != 0) {
    UpdateScreen();
    PollMouse();
    FollowPointer(fader, reference);
  }
}

}  // namespace

std::int32_t RoundHalfAway(double x) {
  // 2.5 becomes 3 and -2.5 becomes -3: negative numbers are rounded as positive ones, so dragging
  // feels the same both ways. The clamp comes before the cast because converting a double outside
  // the integer's range is undefined.
  const double r = x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5);
  return static_cast<std::int32_t>(std::clamp(r, -2147483647.0, 2147483647.0));
}

// Accepts a click of whichever button; callers test for the left one themselves. A hidden box has
// height 0 and is refused. The conversion to local coordinates stays in CurrentEvent, where
// JumpToClick reads it.
bool ClickIn(const Fader& fader, const Rect& rect) {
  if (IsClick() == 0 || rect.height <= 0) return false;
  ToLocalMouse(fader);
  return rect.RectContains(CurrentEvent.mouse.localY, CurrentEvent.mouse.localX);
}

Fader::Fader() {
  SetClassName(*this, "Fader");
  flags |= kFocusOnClick;
  ResetFader(*this);
}

void ResetFader(Fader& fader) {
  fader.label = nullptr;
  fader.valueText = nullptr;
  fader.variable = nullptr;
  fader.storage = 0;
  // -1 asks LayOutFaderBoxes to measure the width.
  fader.valueTextWidth = -1;
  fader.valueShown = 255;
}

void FaderValueText(Fader& fader, std::int32_t value, char* text) {
  // A callback that writes nothing thus leaves an empty text rather than stale bytes.
  text[0] = '\0';
  if (fader.valueText != nullptr) {
    fader.valueText(fader, value, text);
  } else {
    Format("%l", text, value);
  }
}

// The narrow storages are signed: a byte of 0xFF reads as -1. An unknown storage returns the
// fader's own value, so FollowBoundVariable sees no change.
std::int32_t ReadBoundValue(const Fader& fader) {
  if (fader.variable == nullptr) return fader.value;
  switch (fader.storage) {
    case 'B': return *static_cast<const std::int8_t*>(fader.variable);
    case 'W': return *static_cast<const std::int16_t*>(fader.variable);
    case 'L': return *static_cast<const std::int32_t*>(fader.variable);
    default: return fader.value;
  }
}

// The range has to fit the storage. Value 200 written as 'B' reads back as -56, which the next
// redraw request would take for a change made elsewhere.
void WriteBoundValue(const Fader& fader) {
  if (fader.variable == nullptr) return;
  switch (fader.storage) {
    case 'B': *static_cast<std::int8_t*>(fader.variable) = static_cast<std::int8_t>(fader.value); break;
    case 'W': *static_cast<std::int16_t*>(fader.variable) = static_cast<std::int16_t>(fader.value); break;
    case 'L': *static_cast<std::int32_t*>(fader.variable) = fader.value; break;
    default: break;
  }
}

// For 0 to 100, a value of 150 becomes 99. When maximum is not above minimum, the result is
// minimum. The 64-bit argument lets callers add a step near the integer limits without overflow.
std::int32_t LimitFaderValue(const Fader& fader, std::int64_t value) {
  const std::int64_t highest = std::max<std::int64_t>(static_cast<std::int64_t>(fader.maximum) - 1, fader.minimum);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, fader.minimum, highest));
}

std::int32_t SmallTextBoxHeight(const std::int32_t* layout) {
  const Layout& l = GetLayout(layout);
  return l.topMargin + FontHeight(kSmallFont) + l.bottomMargin;
}

void LayOutFaderBoxes(Fader& fader, std::int32_t w, std::int32_t bodyHeight, std::int32_t bodyWidth) {
  Rect value{}, label{};
  if (fader.valueShown != 0) {
    // The measured width is kept, so laying the fader out again with another range needs
    // valueTextWidth put back to -1 first.
    if (fader.valueTextWidth == -1) fader.valueTextWidth = MeasuredValueWidth(fader);
    const Layout& l = GetLayout(fader.valueLayout);
    value.height = SmallTextBoxHeight(fader.valueLayout);
    value.width = WidenedBox(l.leftMargin + l.rightMargin + fader.valueTextWidth, w);
  }
  if (fader.label != nullptr) {
    const Layout& l = GetLayout(fader.labelLayout);
    label.height = SmallTextBoxHeight(fader.labelLayout);
    label.width = WidenedBox(TextWidth(fader.label, kSmallFont) + l.leftMargin + l.rightMargin, w);
  }
  value.top = 0;
  value.left = (w - value.width) / 2;
  Rect body = MakeRect(value.height, 0, bodyHeight, bodyWidth);
  label.top = value.height + bodyHeight;
  label.left = (w - label.width) / 2;
  // A box wider than the fader sticks out on the left: move all right.
  const std::int32_t shift = -std::min<std::int32_t>({value.left, label.left, 0});
  value.left += shift;
  label.left += shift;
  body.left += shift;
  fader.valueRect = value;
  fader.bodyRect = body;
  fader.labelRect = label;
  const std::int32_t width = std::max<std::int32_t>({value.Right(), body.Right(), label.Right()});
  SetIactorSize(fader, value.height + bodyHeight + label.height, width);
}

// Does nothing to an open fader. A variable must be bound beforehand, since its content then
// replaces the value argument; neither is limited to the range. The length runs along the track,
// and the other dimension comes from the body layout.
void OpenFader(Fader& fader, std::int32_t length, const char* label, FourCC orientation, std::int32_t minimum,
               std::int32_t value, std::int32_t maximum, std::int32_t code) {
  if (fader.IsOpen()) return;
  fader.label = label;
  fader.orientation = orientation;
  fader.minimum = minimum;
  fader.maximum = maximum;
  fader.code = code;
  fader.value = fader.variable != nullptr ? ReadBoundValue(fader) : value;
  const bool vertical = fader.IsVertical();
  fader.valueLayout = LayoutSetting(kFaderValueLayout);
  fader.labelLayout = LayoutSetting(kFaderLabelLayout);
  fader.thumbLayout = LayoutSetting(vertical ? kVerFaderKnobLayout : kHorFaderKnobLayout);
  fader.bodyLayout = LayoutSetting(vertical ? kVerFaderBodyLayout : kHorFaderBodyLayout);
  const Layout& body = GetLayout(fader.bodyLayout);
  const std::int32_t bodyHeight = vertical ? length : NaturalHeight(body);
  const std::int32_t bodyWidth = vertical ? NaturalWidth(body) : length;
  for (const std::int32_t* l : {fader.valueLayout, fader.labelLayout, fader.thumbLayout, fader.bodyLayout}) {
    // A layout with a second state looks different when focused, as FaderState selects state 1
    // then.
    if (GetLayout(l).stateCount > 1) fader.flags |= kShowsFocus;
  }
  // Has to follow the range, label and layout assignments above, because measuring the boxes reads
  // them.
  LayOutFaderBoxes(fader, bodyWidth, bodyHeight, bodyWidth);
  // Redraw requests are where HandleEvent looks at the variable, so a bound fader needs them to
  // notice outside changes.
  if (fader.variable != nullptr) fader.flags |= kRedrawAlways;
}

// May be zero or negative for a fader shorter than its margins; callers guard against that.
std::int32_t FaderTrackLength(const Fader& fader) {
  const Layout& body = GetLayout(fader.bodyLayout);
  if (fader.IsVertical()) return fader.bodyRect.height - body.topMargin - body.bottomMargin;
  return fader.bodyRect.width - body.leftMargin - body.rightMargin;
}

Rect FaderThumbRect(const Fader& fader) {
  const Layout& thumb = GetLayout(fader.thumbLayout);
  const Layout& body = GetLayout(fader.bodyLayout);
  const std::int32_t h = NaturalHeight(thumb), w = NaturalWidth(thumb);
  const Rect& b = fader.bodyRect;
  const std::int32_t m = ThumbOffset(fader);
  if (fader.IsVertical()) {
    // Offset 0 is the lowest track row, and a growing offset moves the centre up. With a body
    // bottom of 120 and a margin of 10, offset 0 is row 109 and offset 50 row 59. The thumb
    // reaches half its height beyond the track at either end.
    const std::int32_t centre = b.Bottom() - body.bottomMargin - 1 - m;
    return MakeRect(centre - h / 2, b.left + (b.width - w) / 2, h, w);
  }
  const std::int32_t centre = b.left + body.leftMargin + m;
  return MakeRect(b.top + (b.height - h) / 2, centre - w / 2, h, w);
}

std::int32_t FaderState(const Fader& fader) { return HasFocus(fader) != 0 ? 1 : 0; }

void DrawFaderValueBox(Fader& fader, std::int32_t state) {
  const Rect& r = fader.valueRect;
  if (r.height <= 0) return;
  const Layout& layout = GetLayout(fader.valueLayout);
  DrawParentBehindLayout(fader, fader.valueLayout, r.top, r.left, r.height, r.width);
  DrawLayout(layout, state, r.top, r.left, r.height, r.width);
  char text[256];
  FaderValueText(fader, fader.value, text);
  SetColours(LayoutFore(layout, state), kBlack);
  if (Canvas* canvas = CurrentCanvas()) canvas->pen.copyMode = 1;
  DrawTextInRect(r, kSmallFont, text, kAlignCentre, kAlignCentre, 0);
  // The pen belongs to the canvas, so the mode is put back for whatever is drawn next.
  if (Canvas* canvas = CurrentCanvas()) canvas->pen.copyMode = 0;
}

void DrawFaderLabelBox(Fader& fader, std::int32_t state) {
  const Rect& r = fader.labelRect;
  if (r.height <= 0 || fader.label == nullptr) return;
  const Layout& layout = GetLayout(fader.labelLayout);
  DrawParentBehindLayout(fader, fader.labelLayout, r.top, r.left, r.height, r.width);
  DrawLayout(layout, state, r.top, r.left, r.height, r.width);
  SetColours(LayoutFore(layout, state), kBlack);
  if (Canvas* canvas = CurrentCanvas()) canvas->pen.copyMode = 1;
  DrawTextInRect(r, kSmallFont, fader.label, kAlignCentre, kAlignCentre, 0);
  if (Canvas* canvas = CurrentCanvas()) canvas->pen.copyMode = 0;
}

void DrawFader(Fader& fader) {
  const std::int32_t state = FaderState(fader);
  BeginIactorDraw(fader, false);
  // The boxes may be narrower than the fader: the parent shows beside them.
  DrawParentBackground(fader, 0, 0, -1, -1);
  // The thumb goes on after the body, which would otherwise cover it.
  DrawFaderValueBox(fader, state);
  DrawBody(fader, state);
  DrawThumb(fader, state);
  DrawFaderLabelBox(fader, state);
  EndIactorDraw(fader);
}

std::int32_t Fader::Draw(FourCC) {
  DrawFader(*this);
  return 0;
}

// Applies no limits, so a bound variable may carry the value out of range. The new value is stored
// before the event is sent, because SendFader reads it from the fader, and before the thumb is
// drawn at it. The label is not repainted, as it does not depend on the value.
void Fader::SetValue(std::int32_t newValue, bool notify) {
  if (newValue != value) {
    if (IsShown()) {
      const std::int32_t state = FaderState(*this);
      value = newValue;
      if (notify) SendFader(*this, kFaderMove);
      BeginIactorDraw(*this, false);
      DrawBody(*this, state);  // erases the thumb at its old place
      DrawFaderValueBox(*this, state);
      DrawThumb(*this, state);
      EndIactorDraw(*this);
    } else {
      value = newValue;
      if (notify) SendFader(*this, kFaderMove);
    }
  }
  // Written after the event has been sent and also when the value did not change. A parent
  // handling MOVE should take the value from the event.
  WriteBoundValue(*this);
}

void SetFaderValue(Fader& fader, std::int32_t value, bool notify) { fader.SetValue(value, notify); }

// A key counts as taken even when the value is already at its limit.
bool StepFaderByKey(Fader& fader) {
  const std::int32_t step = CurrentEvent.shift != 0 ? kLargeStep : 1;
  if (IsOneOfKeys('-', kKeyArrowDown, kKeyArrowLeft) != 0) {
    fader.SetValue(LimitFaderValue(fader, static_cast<std::int64_t>(fader.value) - step), true);
    return true;
  }
  if (IsOneOfKeys('+', kKeyArrowUp, kKeyArrowRight) != 0) {
    fader.SetValue(LimitFaderValue(fader, static_cast<std::int64_t>(fader.value) + step), true);
    return true;
  }
  return false;
}

void FollowBoundVariable(Fader& fader) {
  if (fader.variable == nullptr) return;
  const std::int32_t bound = ReadBoundValue(fader);
  // The value is passed on unlimited, so a variable outside the range is shown as it is instead of
  // being forced back, and the parent is told of it with MOVE.
  if (bound != fader.value) fader.SetValue(bound, true);
}

std::int32_t Fader::HandleEvent() {
  if (StepFaderByKey(*this)) return kHandled;
  if (CurrentEvent.kind == kMouse && CurrentEvent.subKind == kWheel) {
    const std::int32_t amount = CurrentEvent.mouse.wheel * (CurrentEvent.shift != 0 ? kLargeStep : 1);
    SetValue(LimitFaderValue(*this, static_cast<std::int64_t>(value) + amount), true);
    return kHandled;
  }
  if (IsLeftClick() != 0 && ClickIn(*this, valueRect)) {
    EditFaderValue(*this);
    return kHandled;
  }
  if (IsLeftClick() != 0 && ClickIn(*this, bodyRect)) {
    // A plain click leaves the value alone and starts a relative drag; with Shift the thumb first
    // jumps to the pointer and is dragged from there.
    if (CurrentEvent.shift != 0) JumpToClick(*this);
    DragThumb(*this);
    return kHandled;
  }
  // Must come after the two left-click tests, because ClickIn would accept left clicks here too.
  if (ClickIn(*this, valueRect) || ClickIn(*this, bodyRect)) {
    SendFader(*this, kFaderClick);
    return kHandled;
  }
  if (CurrentEvent.kind == kDraw && CurrentEvent.subKind == kRedrawRequest) {
    FollowBoundVariable(*this);
    // Reported as not handled although the variable was followed, so that the request still gets
    // its normal treatment.
    return kNotHandled;
  }
  if (CurrentEvent.kind == kEditLayout) {
    // Offers the layouts of both orientations, whichever this fader has.
    EditLayoutSettings({LayoutSetting(kFaderValueLayout), LayoutSetting(kFaderLabelLayout),
                        LayoutSetting(kVerFaderKnobLayout), LayoutSetting(kVerFaderBodyLayout),
                        LayoutSetting(kHorFaderKnobLayout), LayoutSetting(kHorFaderBodyLayout)});
    return kHandled;
  }
  return kNotHandled;
}

}  // namespace velto
