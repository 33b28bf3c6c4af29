/*
 * Follows a held mouse button and redraws the drawn button whenever the pointer crosses its edge.
 * TrackPress runs the loop and returns only once the mouse button is up; the two public functions
 * differ just in the drawing they pass to it.
 */
#include "gui/objects/PressTracking.h"

#include "gui/events/EventQueue.h"
#include "gui/events/InputTests.h"
#include "gui/objects/Iactor.h"
#include "gui/skin/Icon.h"
#include "gui/skin/Layout.h"

namespace velto {
namespace {

// The press loop shared by both trackers; draw(pressed) redraws the button.
template <class DrawButton>
bool TrackPress(Iactor& object, const Rect& rect, DrawButton&& draw) {
  // The distance between global and local coordinates, taken once: with a global Y of 300 and
  // MouseY(0) of 40 it is 260, so a later poll at 310 gives local 50.
  const std::int32_t offsetY = CurrentEvent.mouse.globalY - MouseY(0);
  const std::int32_t offsetX = CurrentEvent.mouse.globalX - MouseX(0);
  bool pressed = false;
  auto redraw = [&](bool on) {
    BeginIactorDraw(object, false);
    draw(on);
    EndIactorDraw(object);
    pressed = on;
  };
  while (IsMouseDown() != 0) {
    const bool inside = IsMouseDownInRect(rect) != 0;
    if (inside && !pressed) redraw(true);
    if (!inside && pressed) redraw(false);
    PollMouse();
    CurrentEvent.mouse.localY = static_cast<std::int16_t>(CurrentEvent.mouse.globalY - offsetY);
    CurrentEvent.mouse.localX = static_cast<std::int16_t>(CurrentEvent.mouse.globalX - offsetX);
    CurrentEvent.mouse.marker = kLocalMarker;
  }
  // Read before the last redraw, which sets pressed to false.
  const bool releasedInside = pressed;
  redraw(false);
  return releasedInside;
}

}  // namespace

bool TrackLayoutButton(Iactor& object, const Rect& rect, const Layout& layout, const char* text, FontSize font) {
  return TrackPress(object, rect, [&](bool on) { DrawLayoutBoxText(rect, font, text, layout, on); });
}

bool TrackIconButton(Iactor& object, const Rect& rect, IconPicture& icon) {
  return TrackPress(object, rect, [&](bool on) { DrawIconInRect(icon, rect, on ? 1 : 0); });
}

}  // namespace velto
