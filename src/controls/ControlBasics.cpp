/*
 * Tells whether an object is still on the open list, waits for the mouse buttons to be let go, and
 * finds where an object's client area begins.
 */
#include "controls/ControlBasics.h"

#include "gui/events/EventQueue.h"

namespace velto {

Rect MessageArea{};

bool IsStillOpen(const Iactor* object) {
  for (const Iactor* o = OpenList; o != nullptr; o = o->openListNext) {
    if (o == object) return true;
  }
  return false;
}

void WaitMouseReleased() {
  // Polls before the first test, so a button state from before the call isn't trusted.
  do {
    PollMouse();
  } while (CurrentEvent.mouse.buttons != 0);
}

std::int32_t ClientOriginY(const Iactor& object) {
  const std::int32_t offset = object.isFrame != 0 ? object.ClientOffsetY() : 0;
  return object.Bounds().top + offset;
}

std::int32_t ClientOriginX(const Iactor& object) {
  const std::int32_t offset = object.isFrame != 0 ? object.ClientOffsetX() : 0;
  return object.Bounds().left + offset;
}

}  // namespace velto
