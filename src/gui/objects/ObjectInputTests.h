#pragma once
// The mouse tests of gui/events/InputTests.h asked of one object: each
// answers -1 when the event passes the test and lies on the object (HitTest
// at the event's global position), else 0.
#include <cstdint>

#include "gui/events/InputTests.h"

namespace velto {

class Iactor;

std::int32_t PassesMouseTestOn(MouseTest test, const Iactor& object);

inline std::int32_t IsLeftClickOnIactor(const Iactor& o) { return PassesMouseTestOn(MouseTest::LeftClick, o); }
inline std::int32_t IsRightClickOnIactor(const Iactor& o) { return PassesMouseTestOn(MouseTest::RightClick, o); }
inline std::int32_t IsClickOnIactor(const Iactor& o) { return PassesMouseTestOn(MouseTest::Click, o); }
inline std::int32_t IsLeftButtonDownOnIactor(const Iactor& o) { return PassesMouseTestOn(MouseTest::LeftButton, o); }
inline std::int32_t IsRightButtonDownOnIactor(const Iactor& o) {
  return PassesMouseTestOn(MouseTest::RightButton, o);
}
inline std::int32_t IsMouseDownOnIactor(const Iactor& o) { return PassesMouseTestOn(MouseTest::AnyButton, o); }
inline std::int32_t IsHoldOnIactor(const Iactor& o) { return PassesMouseTestOn(MouseTest::Hold, o); }

}  // namespace velto
