#pragma once
// Small steps the shell's own value fields share while they edit.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "controls/updaters/Updater.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputTests.h"

namespace velto::field_editing {

// Sets the value (the field clamps it) and shows it.
inline void SetAndShow(Updater& field, std::int64_t value) {
  SetUpdaterValue(field, static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX)));
  if (field.IsShown()) DrawUpdaterValue(field, false);
}

inline bool NoModifier() {
  return CurrentEvent.shift == 0 && CurrentEvent.control == 0 && CurrentEvent.alt == 0 && CurrentEvent.cmd == 0;
}

inline bool MouseStillDown() {
  PollMouse();
  return IsMouseDown() != 0;
}

}  // namespace velto::field_editing
