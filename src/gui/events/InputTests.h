#pragma once
// The tests handlers ask of CurrentEvent. Each answers -1 for yes and 0 for
// no (or returns the value named). Coordinates are vertical first.
#include <cstdint>
#include <initializer_list>

#include "gui/events/InputEvent.h"
#include "gui/regions/Rect.h"

namespace velto {

// The upper-cased key code of a KEYB event, else 0.
std::int32_t CurrentKey();
std::int32_t IsKey(std::int32_t code);
// KEYB and the key equals one of the codes; a 0 ends the list.
std::int32_t IsOneOfKeys(std::initializer_list<std::int32_t> codes);
template <class... Codes>
std::int32_t IsOneOfKeys(std::int32_t first, Codes... more) {
  return IsOneOfKeys({first, static_cast<std::int32_t>(more)...});
}

// The event's position: global for 'G', or for 0 when the marker is 'G';
// local otherwise.
std::int32_t MouseY(std::int32_t which = 0);
std::int32_t MouseX(std::int32_t which = 0);

// The mouse tests, and where each may be asked.
enum class MouseTest { LeftClick, RightClick, Click, LeftButton, RightButton, AnyButton, Hold, Move };
std::int32_t PassesMouseTest(MouseTest test);
// The same, and the event's position (by its marker) in the rectangle.
std::int32_t PassesMouseTestIn(MouseTest test, std::int32_t top, std::int32_t left, std::int32_t height,
                               std::int32_t width);

inline std::int32_t IsLeftClick() { return PassesMouseTest(MouseTest::LeftClick); }
inline std::int32_t IsRightClick() { return PassesMouseTest(MouseTest::RightClick); }
inline std::int32_t IsClick() { return PassesMouseTest(MouseTest::Click); }
inline std::int32_t IsLeftButtonDown() { return PassesMouseTest(MouseTest::LeftButton); }
inline std::int32_t IsRightButtonDown() { return PassesMouseTest(MouseTest::RightButton); }
inline std::int32_t IsMouseDown() { return PassesMouseTest(MouseTest::AnyButton); }
inline std::int32_t IsHold() { return PassesMouseTest(MouseTest::Hold); }
inline std::int32_t IsMouseMove() { return PassesMouseTest(MouseTest::Move); }

inline std::int32_t PassesMouseTestInRect(MouseTest test, const Rect& r) {
  return PassesMouseTestIn(test, r.top, r.left, r.height, r.width);
}
inline std::int32_t IsLeftClickInRect(const Rect& r) { return PassesMouseTestInRect(MouseTest::LeftClick, r); }
inline std::int32_t IsRightClickInRect(const Rect& r) { return PassesMouseTestInRect(MouseTest::RightClick, r); }
inline std::int32_t IsClickInRect(const Rect& r) { return PassesMouseTestInRect(MouseTest::Click, r); }
inline std::int32_t IsLeftButtonDownInRect(const Rect& r) { return PassesMouseTestInRect(MouseTest::LeftButton, r); }
inline std::int32_t IsRightButtonDownInRect(const Rect& r) {
  return PassesMouseTestInRect(MouseTest::RightButton, r);
}
inline std::int32_t IsMouseDownInRect(const Rect& r) { return PassesMouseTestInRect(MouseTest::AnyButton, r); }
inline std::int32_t IsHoldInRect(const Rect& r) { return PassesMouseTestInRect(MouseTest::Hold, r); }

inline std::int32_t IsLeftClickIn(std::int32_t t, std::int32_t l, std::int32_t h, std::int32_t w) {
  return PassesMouseTestIn(MouseTest::LeftClick, t, l, h, w);
}
inline std::int32_t IsRightClickIn(std::int32_t t, std::int32_t l, std::int32_t h, std::int32_t w) {
  return PassesMouseTestIn(MouseTest::RightClick, t, l, h, w);
}
inline std::int32_t IsClickIn(std::int32_t t, std::int32_t l, std::int32_t h, std::int32_t w) {
  return PassesMouseTestIn(MouseTest::Click, t, l, h, w);
}
inline std::int32_t IsLeftButtonDownIn(std::int32_t t, std::int32_t l, std::int32_t h, std::int32_t w) {
  return PassesMouseTestIn(MouseTest::LeftButton, t, l, h, w);
}
inline std::int32_t IsRightButtonDownIn(std::int32_t t, std::int32_t l, std::int32_t h, std::int32_t w) {
  return PassesMouseTestIn(MouseTest::RightButton, t, l, h, w);
}
inline std::int32_t IsMouseDownIn(std::int32_t t, std::int32_t l, std::int32_t h, std::int32_t w) {
  return PassesMouseTestIn(MouseTest::AnyButton, t, l, h, w);
}
inline std::int32_t IsHoldIn(std::int32_t t, std::int32_t l, std::int32_t h, std::int32_t w) {
  return PassesMouseTestIn(MouseTest::Hold, t, l, h, w);
}

// Widget messages.
std::int32_t IsButtonEvent(std::int32_t value);
// i (0 <= i < count) for BUTN with value first + i, else -1.
std::int32_t ButtonEventIndex(std::int32_t first, std::int32_t count);
std::int32_t IsScrollEvent(std::int32_t code);
std::int32_t IsZoomInEvent(std::int32_t code);
std::int32_t IsZoomOutEvent(std::int32_t code);
std::int32_t IsFaderEvent(FourCC subKind, std::int32_t code);
// i for FADR/MOVE (or FADR/MCLK) with fader code first + i, else -1.
std::int32_t FaderMoveIndex(std::int32_t first, std::int32_t count);
std::int32_t FaderClickIndex(std::int32_t first, std::int32_t count);
std::int32_t IsChooseEvent(FourCC subKind, std::int32_t code);
std::int32_t IsMenuEvent(std::int32_t value);

// Each modifier byte equals its value (0 or -1), or the value is '*'.
inline constexpr std::int32_t kAnyModifier = '*';
std::int32_t ModifiersMatch(std::int32_t shift, std::int32_t control, std::int32_t alt, std::int32_t cmd);

}  // namespace velto
