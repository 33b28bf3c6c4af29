#pragma once
// What the desk's strips do to the project, apart from the window: mute and
// solo by counts, the pad menu's resets and writes, moving a slot's entry.
// Every value is written whole, at once, without holding the engine.
#include <cstdint>
#include <vector>

#include "controls/menus/MenuRows.h"
#include "kernel/base/Outcome.h"
#include "model/objects/Project.h"

namespace velto {

// "on" adds one to the mute count, "off" takes one off (not below 0); a
// soloed strip is not muted. While recording a Player Mute is recorded.
void SetStripMute(Project& project, int section, int strip, bool on);
// "on" adds one to the strip's solo count and to the mute count of each
// other strip of the section, "off" takes them off again (not below 0);
// while recording every strip's resulting state is recorded.
void SetStripSolo(Project& project, int section, int strip, bool on);

// The pad menu of the strip (separators included), in menu order: resets,
// controller assignments, writes into the composition.
std::vector<MenuRow> PadMenuRows(Project& project, int section, int strip);
// The controllers "Write All into Composition" writes, in order.
inline constexpr std::int32_t kWriteAllControllers[6] = {7, 10, 20, 21, 22, 23};
float StripControllerValue(const Project& project, int section, int strip, std::int32_t controller);

// "Move to": the entry of slot `from` goes to slot `to` (with its send
// volume and spare value, which stay at the old place too); a plug-in that
// held the target is removed, never left without a slot. A send never goes
// into the Outputs section. Failed when nothing moved.
Outcome MoveMixerSlot(Project& project, int section, int strip, int slot, int toSection, int toStrip, int toSlot);

// The fader stage runs before slot k from now on.
void SetFaderPosition(Project& project, int section, int strip, int position);

}  // namespace velto
