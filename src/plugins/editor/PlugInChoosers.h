#pragma once
// The pop-up list that puts a plug-in into a mixing-desk insert slot (no
// effect, the built-in effects, the offered VST effects by group, the aux
// sends); it closes the plug-in editor before the slot changes. The Synth
// Rack's list is its own (SynthChooser.h).
#include <cstdint>

#include "kernel/bytes/FourCC.h"

namespace velto {

struct ChooserEntries;
struct MixingDeskSeams;

// Entry codes: the top byte names the kind, the rest the index.
inline constexpr std::uint32_t kBuiltInEntryCode = 0x49000000u;  // 'I' + catalogue index
inline constexpr std::uint32_t kVstEntryCode = 0x56000000u;      // 'V' + database index
inline constexpr std::uint32_t kAuxEntryCode = 0x41000000u;      // 'A' + aux group
inline constexpr std::uint32_t kNoPlugInCode = 0;

// What the slot chooser lists: 1 "No Effect", 2 the built-in effects, 4 the
// VST effects, 8 the aux sends.
inline constexpr std::int32_t kListNoEffect = 1;
inline constexpr std::int32_t kListBuiltIn = 2;
inline constexpr std::int32_t kListVst = 4;
inline constexpr std::int32_t kListSends = 8;
std::int32_t SlotChooserContent(std::int32_t section);

// The fill callbacks of a Chooser; the slot chooser's content flags are the
// std::int32_t its `user` word points at.
void FillSlotPlugInChooser(ChooserEntries& list);

// Applies a chosen entry code to the insert slot (section, strip, slot):
// -1 when the slot changed, else 0.
std::int32_t ApplySlotChoice(std::int32_t section, std::int32_t strip, std::int32_t slot, std::uint32_t code);

// The pop-ups at (y, x) (-1: at the mouse), then the choice applied.
std::int32_t ChooseSlotPlugIn(std::int32_t y, std::int32_t x, std::int32_t section, std::int32_t strip,
                              std::int32_t slot);

// Offers the slot chooser and the slot plug-ins' editors to the mixing desk.
void PlugInEditorsForMixingDesk(MixingDeskSeams& seams);

}  // namespace velto
