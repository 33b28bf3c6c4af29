#pragma once
// Small helpers every control shares.
#include <algorithm>
#include <cstdint>

#include "gui/objects/Iactor.h"
#include "gui/events/EventQueue.h"
#include "gui/objects/IactorSeams.h"
#include "gui/screen/Screen.h"
#include "gui/skin/Icon.h"
#include "gui/skin/Layout.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/text/Text.h"

namespace velto {

inline void SetClassName(Iactor& object, const char* name) {
  StrCopy(name, object.className.data(), static_cast<int>(object.className.size() - 1));
}

// The variable of a layout-id interface setting; controls keep it and look
// the layout up at every use, so a changed skin shows at the next draw.
inline const std::int32_t* LayoutSetting(LayoutSetting which) { return &LayoutSettings[which]; }

// 8, 12 or 16 pixels for the size classes 0, 1 and 2 (others held to them).
inline std::int32_t IconSideOf(std::int32_t sizeClass) { return SizeClassHeight(std::clamp(sizeClass, 0, 2)); }

// A layout's colour of a state: state modulo the state count, within the
// eight colour slots.
inline std::int32_t ColourSlot(const Layout& layout, std::int32_t state) {
  const std::int32_t count = layout.stateCount > 0 ? layout.stateCount : 1;
  return ((state % count) + count) % count % kLayoutColourStates;
}
inline ColourWord LayoutFore(const Layout& layout, std::int32_t state) {
  return layout.foreColours[ColourSlot(layout, state)];
}
inline ColourWord LayoutBack(const Layout& layout, std::int32_t state) {
  return layout.backColours[ColourSlot(layout, state)];
}

// Where an operation wants its boxes and its progress centred; zero (the
// default) centres them between the mouse and the middle of the screen.
extern Rect MessageArea;

// Whether the object is open now; safe on a pointer kept from before a run,
// whose object may have been closed meanwhile (the pointer is only compared).
bool IsStillOpen(const Iactor* object);

// Polls the mouse until no button is held.
void WaitMouseReleased();

// Auto-repeat while a mouse button is held: acts at once, again after 350 ms
// and then every 20 ms (the input layer's RepeatWait) for as long as
// still() answers true, updating the screen each round.
template <class Still, class Act>
void RepeatWhileHeld(Still still, Act act) {
  act();
  RepeatWait(RepeatStep::kStart, 0);
  for (;;) {
    UpdateScreen();
    RepeatWait(RepeatStep::kWait, 0);
    if (!still()) break;
    act();
  }
}

// Where an object's client area begins in window coordinates: the corner
// of an ordinary object, the client corner of a Frame.
std::int32_t ClientOriginY(const Iactor& object);
std::int32_t ClientOriginX(const Iactor& object);

}  // namespace velto
