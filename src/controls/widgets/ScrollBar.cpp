/*
 * Shows which part of a range is in view and lets the user move it with arrow buttons, trough
 * clicks, the thumb and keys. User scrolling ends in ScrollBy, which keeps the length of the view,
 * recomputes the thumb, redraws and tells the parent. Zoom buttons merely send a request and leave
 * the view alone. Program changes go through SetScrollBar, which tells the parent only when it had
 * to correct the view. Held mouse buttons are served by loops that run until release. Thumb and
 * trough are measured along the axis, so both orientations share the code.
 */
#include "controls/widgets/ScrollBar.h"

#include <algorithm>
#include <cmath>

#include "controls/ControlBasics.h"
#include "kernel/settings/Settings.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputTests.h"
#include "gui/screen/Screen.h"
#include "gui/skin/SkinResources.h"
#include "gui/window/MainWindow.h"
#include "kernel/system/KernelSettings.h"

namespace velto {
namespace {

const std::int32_t* BarLayout(const ScrollBar& bar) {
  return LayoutSetting(bar.IsVertical() ? kVerScrollBarLayout : kHorScrollBarLayout);
}
const std::int32_t* ThumbLayout(const ScrollBar& bar) {
  return LayoutSetting(bar.IsVertical() ? kVerScrollButtonLayout : kHorScrollButtonLayout);
}

// A rectangle of the bar at `along` on its axis, `length` long, across its
// whole thickness.
Rect AlongAxis(const ScrollBar& bar, std::int32_t along, std::int32_t length, std::int32_t thickness) {
  return bar.IsVertical() ? MakeRect(along, 0, length, thickness) : MakeRect(0, along, thickness, length);
}

// side is the edge of the button and also the thickness of the bar. HandleEvent recognises the
// button by the code given here, so the two have to agree.
void PlaceButton(ScrollBar& bar, Button& button, Rect& rect, std::int32_t along, std::int32_t side,
                 IconPicture* icon, FourCC code) {
  SetupButton(button, side, side, bar.iconSizeClass, IconFace(icon), kPushButton, static_cast<std::int32_t>(code));
  rect = AlongAxis(bar, along, side, side);
  OpenIactor(button, &bar, rect.top, rect.left);
}

// Pixel offsets from the start of the bar; the trough runs from troughStart up to, but not
// including, troughEnd.
struct ButtonPlaces {
  std::int32_t back, zoomOut, zoomIn, forward, troughStart, troughEnd;
};

// Positions along the axis by ScrollBarType (-1: no such button).
ButtonPlaces PlacesFor(std::int32_t length, std::int32_t s, bool zoom) {
  // Type 0 puts the arrows at the two ends, other types gather the buttons at the far end. With
  // length 200 and s 16 and no zoom, the trough is 16 to 184 here, but 0 to 168 for the others.
  if (ScrollBarType == 0) {
    if (zoom) return {0, s, length - 2 * s, length - s, 2 * s, length - 2 * s};
    return {0, -1, -1, length - s, s, length - s};
  }
  // The order is back, forward, zoom in, zoom out: for length 200 and s 16 they start at 136, 152,
  // 168 and 184.
  if (zoom) return {length - 4 * s, length - s, length - 2 * s, length - 3 * s, 0, length - 4 * s};
  return {length - 2 * s, -1, -1, length - s, 0, length - 2 * s};
}

std::int32_t AxisOf(const ScrollBar& bar, std::int32_t y, std::int32_t x) { return bar.IsVertical() ? y : x; }

// Asked again at each step of a held button, so the user can change speed without letting go.
bool LargeStepWanted() {
  const bool both = (CurrentEvent.mouse.buttons & (kLeftButton | kRightButton)) == (kLeftButton | kRightButton);
  return CurrentEvent.shift != 0 || both;
}

void SendScroll(ScrollBar& bar) { SendEventToParent(bar, kScrollBar, kScroll, bar.code, bar.viewStart, bar.viewEnd); }

void RedrawBar(ScrollBar& bar) {
  if (bar.IsShown()) bar.Draw(0);
}

// Steps at once, then after 350 ms and every 20 ms while the mouse stays
// pressed over the button; a key acts once.
void RepeatWhilePressed(ScrollBar& bar, Button* button, std::int32_t small, std::int32_t large, bool keyPress) {
  auto step = [&] { ScrollBy(bar, LargeStepWanted() ? large : small); };
  // A key has no button to track, so HandleEvent passes null and one step is made.
  if (keyPress || button == nullptr) return step();
  RepeatWhileHeld([&] { return TrackButtonPress(*button); }, step);
  // The hold is over, so the button must not stay in its pressed look.
  button->state = 0;
  RedrawButton(*button);
}

// The parent gets the signed amount and decides what to do with it: zooming out with Shift held
// sends -10, without it -1.
void RepeatZoom(ScrollBar& bar, Button& button, FourCC subKind, std::int32_t unit) {
  RepeatWhileHeld([&] { return TrackButtonPress(button); }, [&] {
    SendEventToParent(bar, kScrollBar, subKind, bar.code, LargeStepWanted() ? 10 * unit : unit);
  });
  button.state = 0;
  RedrawButton(button);
}

// Pages while any mouse button is held, wherever the pointer is.
void RepeatPage(ScrollBar& bar, std::int32_t direction, bool keyPress) {
  // A page is the length of the view at that moment: 20 to 50 moves on to 50 to 80. ScrollBy
  // shortens the last page at the end of the range.
  auto page = [&] { ScrollBy(bar, direction * (bar.viewEnd - bar.viewStart)); };
  if (keyPress) return page();
  RepeatWhileHeld(
      [] {
        // The event loop does not run during the hold, so the button state has to be refreshed
        // here or the loop would not see the release.
        PollMouse();
        return IsMouseDown() != 0;
      },
      page);
}

std::int32_t PointerAlong(const ScrollBar& bar) {
  ToLocalMouse(bar);
  return AxisOf(bar, CurrentEvent.mouse.localY, CurrentEvent.mouse.localX);
}

// Moves the pointer to the middle of the thumb (the other coordinate kept):
// the new reference, or where the pointer is when the system refuses.
std::int32_t RecentrePointer(ScrollBar& bar, std::int32_t pointer) {
  const std::int32_t middle = (bar.thumbStart + bar.thumbEnd) / 2;
  const Rect bounds = bar.Bounds();
  const bool vertical = bar.IsVertical();
  // SetMousePosition takes screen coordinates, so the origin of the bar is added, while the
  // returned reference stays relative to the bar.
  const std::int32_t y = vertical ? bounds.top + middle : CurrentEvent.mouse.globalY;
  const std::int32_t x = vertical ? CurrentEvent.mouse.globalX : bounds.left + middle;
  return SetMousePosition(y, x) ? middle : pointer;
}

void DragThumb(ScrollBar& bar) {
  std::int32_t reference = PointerAlong(bar);
  while (IsMouseDown() != 0) {
    const std::int32_t pointer = PointerAlong(bar);
    // With Control held, four pixels of pointer travel count as one. The division below is in
    // whole numbers, so 10 pixels count as 2.
    const std::int32_t d = CurrentEvent.control != 0 ? 4 : 1;
    const std::int32_t moved = pointer - reference;
    const std::int32_t t = TroughLength(bar);
    if (std::abs(moved) >= d && t > 0) {
      const double q = moved / d;
      const double span = static_cast<double>(bar.rangeMax) - bar.rangeMin;
      // Turns pixels into units of the range: 10 pixels on a trough of 200 with a span of 1000
      // give 50.5, cut to 50.
      const auto n = static_cast<std::int64_t>(q / t * span + 0.5);
      // When the movement is not yet worth a unit the reference stays, so small movements add up.
      if (n != 0) {
        // A large span can give more than 32 bits hold, so the amount is limited before the cast;
        // ScrollBy then cuts it to the range.
        ScrollBy(bar, static_cast<std::int32_t>(std::clamp<std::int64_t>(n, INT32_MIN / 2, INT32_MAX / 2)));
        reference = RecentrePointer(bar, pointer);
      }
    }
    UpdateScreen();
    PollMouse();
  }
}

bool ClickInTrough(const ScrollBar& bar, bool beforeThumb) {
  if (IsClick() == 0) return false;
  ToLocalMouse(bar);
  if (!bar.troughRect.RectContains(CurrentEvent.mouse.localY, CurrentEvent.mouse.localX)) return false;
  const std::int32_t along = AxisOf(bar, CurrentEvent.mouse.localY, CurrentEvent.mouse.localX);
  // The end of the thumb is exclusive, here and in ClickOnThumb. With a thumb from 40 to 60, 39
  // lies before it, 40 to 59 on it and 60 after it, so a click fits exactly one case.
  return beforeThumb ? along < bar.thumbStart : along >= bar.thumbEnd;
}

bool ClickOnThumb(const ScrollBar& bar) {
  if (IsClick() == 0) return false;
  ToLocalMouse(bar);
  if (!bar.troughRect.RectContains(CurrentEvent.mouse.localY, CurrentEvent.mouse.localX)) return false;
  const std::int32_t along = AxisOf(bar, CurrentEvent.mouse.localY, CurrentEvent.mouse.localX);
  return along >= bar.thumbStart && along < bar.thumbEnd;
}

// A caller with a single key passes it twice, as for Page Up. With keysEnabled at 0 the keys are
// left for others to handle.
bool KeysOn(const ScrollBar& bar, std::int32_t a, std::int32_t b) {
  return bar.keysEnabled != 0 && IsOneOfKeys(a, b) != 0;
}

}  // namespace

ScrollBar::ScrollBar() { SetClassName(*this, "ScrollBar"); }

std::int32_t ScrollBar::Draw(FourCC) {
  BeginIactorDraw(*this, false);
  // Drawn from back to front: the parent, the bar, then the thumb, which the bar would cover if it
  // came later.
  DrawParentBehindLayout(*this, BarLayout(*this), 0, 0, -1, -1);
  const Rect bounds = Bounds();
  DrawLayout(GetLayout(BarLayout(*this)), 0, 0, 0, bounds.height, bounds.width);
  const std::int32_t thumb = thumbEnd - thumbStart;
  if (IsVertical()) {
    DrawLayout(GetLayout(ThumbLayout(*this)), 0, thumbStart, 0, thumb, bounds.width);
  } else {
    DrawLayout(GetLayout(ThumbLayout(*this)), 0, 0, thumbStart, bounds.height, thumb);
  }
  EndIactorDraw(*this);
  return 0;
}

std::int32_t ScrollBar::HandleEvent() {
  // Tells the helpers to act once; otherwise a button or click started it and they repeat while it
  // is held.
  const bool key = CurrentEvent.kind == kKeyDown;
  if (KeysOn(*this, kKeyArrowLeft, kKeyArrowUp) || IsButtonEvent(static_cast<std::int32_t>(kArrowBackCode))) {
    RepeatWhilePressed(*this, key ? nullptr : &arrowBack, -step, -largeStep, key);
    return kHandled;
  }
  if (KeysOn(*this, kKeyArrowRight, kKeyArrowDown) || IsButtonEvent(static_cast<std::int32_t>(kArrowForwardCode))) {
    RepeatWhilePressed(*this, key ? nullptr : &arrowForward, step, largeStep, key);
    return kHandled;
  }
  if (IsButtonEvent(static_cast<std::int32_t>(kZoomOut))) {
    RepeatZoom(*this, zoomOut, kZoomOut, -1);
    return kHandled;
  }
  if (IsButtonEvent(static_cast<std::int32_t>(kZoomIn))) {
    RepeatZoom(*this, zoomIn, kZoomIn, 1);
    return kHandled;
  }
  if (ClickOnThumb(*this)) {
    DragThumb(*this);
    return kHandled;
  }
  if (KeysOn(*this, kKeyPageUp, kKeyPageUp) || ClickInTrough(*this, true)) {
    RepeatPage(*this, -1, key);
    return kHandled;
  }
  if (KeysOn(*this, kKeyPageDown, kKeyPageDown) || ClickInTrough(*this, false)) {
    RepeatPage(*this, 1, key);
    return kHandled;
  }
  if (CurrentEvent.kind == kEditLayout) {
    EditLayoutSettings({LayoutSetting(kVerScrollBarLayout), LayoutSetting(kVerScrollButtonLayout),
                        LayoutSetting(kHorScrollBarLayout), LayoutSetting(kHorScrollButtonLayout)});
    return kHandled;
  }
  return kNotHandled;
}

void OpenScrollBar(ScrollBar& bar, std::int32_t length, FourCC orientation, std::int32_t minimum,
                   std::int32_t maximum, std::int32_t code) {
  // An open bar is left as it is, so its buttons are not set up and opened twice.
  if (bar.IsOpen()) return;
  const bool vertical = orientation == kVertical || orientation == kVerticalZoom;
  // Any code other than the two plain ones gets zoom buttons, and of those kVerticalZoom alone
  // stands upright.
  const bool zoom = orientation != kVertical && orientation != kHorizontal;
  // Only the direction is kept, and it is set before PlaceButton and AlongAxis need it.
  bar.orientation = vertical ? kVertical : kHorizontal;
  const std::int32_t s = IconSideOf(bar.iconSizeClass);
  const Rect bounds = bar.Bounds();
  bar.shape.SetRegionRect(bounds.top, bounds.left, vertical ? length : s, vertical ? s : length);
  const ButtonPlaces at = PlacesFor(length, s, zoom);
  IconPicture* back = SkinIconPicture(vertical ? kIconScrollUp : kIconScrollLeft);
  IconPicture* forward = SkinIconPicture(vertical ? kIconScrollDown : kIconScrollRight);
  PlaceButton(bar, bar.arrowBack, bar.arrowBackRect, at.back, s, back, kArrowBackCode);
  PlaceButton(bar, bar.arrowForward, bar.arrowForwardRect, at.forward, s, forward, kArrowForwardCode);
  // Emptied first, so a bar opened again without zoom keeps no rectangles from an earlier use.
  bar.zoomOutRect = bar.zoomInRect = Rect{};
  if (zoom) {
    PlaceButton(bar, bar.zoomOut, bar.zoomOutRect, at.zoomOut, s, SkinIconPicture(kIconMinGlass), kZoomOut);
    PlaceButton(bar, bar.zoomIn, bar.zoomInRect, at.zoomIn, s, SkinIconPicture(kIconPlusGlass), kZoomIn);
  }
  bar.troughStart = ClampTo16(at.troughStart);
  bar.troughEnd = ClampTo16(at.troughEnd);
  bar.troughRect = AlongAxis(bar, at.troughStart, at.troughEnd - at.troughStart, s);
  // The whole range is in view at first, so the thumb fills the trough. The trough has to be set
  // before this, since ComputeScrollThumb measures it.
  bar.rangeMin = bar.viewStart = minimum;
  bar.rangeMax = bar.viewEnd = maximum;
  ComputeScrollThumb(bar);
  bar.code = code;
}

// Takes a new range and view, and moves the view inside the range, keeping its length if it fits.
// Limits must be in order, minimum first.
void SetScrollBar(ScrollBar& bar, std::int32_t minimum, std::int32_t start, std::int32_t end, std::int32_t maximum) {
  bool changed = minimum != bar.rangeMin || maximum != bar.rangeMax;
  bar.rangeMin = minimum;
  bar.rangeMax = maximum;
  // 64 bits keep the shifts below from overflowing near the ends of the 32-bit range.
  std::int64_t s = start, e = end;
  bool clamped = false;
  if (s < minimum || e < minimum) {
    // In a range of 0 to 100, a view of -10 to 20 becomes 0 to 30. The limit on e cuts a view
    // longer than the range.
    e = std::min<std::int64_t>(e + (minimum - s), maximum);
    s = minimum;
    clamped = true;
  } else if (s > maximum || e > maximum) {
    // In a range of 0 to 100, a view of 90 to 120 starts at 100 - 30 = 70 and ends at 100. A view
    // of 0 to 150 would start at -50, so it is held at 0 and cut to 100.
    const std::int64_t newStart = std::max<std::int64_t>(maximum - (e - s), minimum);
    e = std::min<std::int64_t>(e + (newStart - s), maximum);
    s = newStart;
    clamped = true;
  }
  changed = changed || s != bar.viewStart || e != bar.viewEnd;
  bar.viewStart = static_cast<std::int32_t>(s);
  bar.viewEnd = static_cast<std::int32_t>(e);
  ComputeScrollThumb(bar);
  if (changed && bar.IsShown()) InvalidateIactor(bar, false);
  // The parent hears of it just when the view differs from what was asked for; accepted values
  // bring no event.
  if (clamped && bar.IsOpen()) SendScroll(bar);
}

void SetScrollRange(ScrollBar& bar, std::int32_t minimum, std::int32_t maximum) {
  SetScrollBar(bar, minimum, bar.viewStart, bar.viewEnd, maximum);
}

void SetScrollView(ScrollBar& bar, std::int32_t start, std::int32_t end) {
  SetScrollBar(bar, bar.rangeMin, start, end, bar.rangeMax);
}

// Moves the view as far as the range allows without changing its length: 80 to 100 in a range
// ending at 105, asked for 20, moves 5. At the end of the range nothing is redrawn or sent.
void ScrollBy(ScrollBar& bar, std::int32_t n) {
  std::int64_t move = n;
  if (move < 0) move = std::max<std::int64_t>(move, std::int64_t{bar.rangeMin} - bar.viewStart);
  if (move > 0) move = std::min<std::int64_t>(move, std::int64_t{bar.rangeMax} - bar.viewEnd);
  if (move == 0) return;
  bar.viewStart = static_cast<std::int32_t>(bar.viewStart + move);
  bar.viewEnd = static_cast<std::int32_t>(bar.viewEnd + move);
  ComputeScrollThumb(bar);
  RedrawBar(bar);
  SendScroll(bar);
}

std::int32_t TroughLength(const ScrollBar& bar) {
  return bar.IsVertical() ? bar.troughRect.height : bar.troughRect.width;
}

void ComputeScrollThumb(ScrollBar& bar) {
  const double span = static_cast<double>(bar.rangeMax) - bar.rangeMin;
  // An empty range has nothing to scroll, so the thumb fills the trough and the divisions by the
  // span are avoided.
  if (span <= 0) {
    bar.thumbStart = bar.troughStart;
    bar.thumbEnd = bar.troughEnd;
    return;
  }
  const double view = static_cast<double>(bar.viewEnd) - bar.viewStart;
  const std::int32_t t = TroughLength(bar);
  // A view of 200 to 300 in 0 to 1000 on a trough of 200 gives a length of 20. The thumb stays at
  // least 8 pixels long so that it can still be grabbed.
  const std::int32_t length = std::max(static_cast<std::int32_t>(view / span * t), 8);
  std::int32_t start = bar.troughStart;
  if (view < span) {
    // The free trough is shared out over the free range: for the same view 200 * 180 / 900 = 40
    // pixels from the trough's start. Using the real thumb length makes the thumb meet the end of
    // the trough when the view reaches the maximum, even if it was widened to 8. The test above
    // keeps the divisor from being 0.
    start += static_cast<std::int32_t>((static_cast<double>(bar.viewStart) - bar.rangeMin) * (t - length) / (span - view));
  }
  bar.thumbStart = ClampTo16(start);
  bar.thumbEnd = ClampTo16(std::int64_t{start} + length);
}

}  // namespace velto
