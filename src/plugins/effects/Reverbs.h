#pragma once
// The three reverbs' lengths, which the preset menu changes on the GUI
// thread while the render thread runs the network: new lengths wait in a
// pending slot that the render takes whole at its next block.
#include <cstdint>

#include "plugins/base/EffectInstance.h"
#include "plugins/effects/ReverbNetwork.h"

namespace velto {

bool IsReverb(const AudioPlugIn& instance);
// The instance's lengths as they are saved (GUI thread).
ReverbLengths GetReverbLengths(const AudioPlugIn& instance);
// New lengths (kept within 11 .. 4999): stored with the instance and handed
// to its network at the next block (ApplyReverbLengths).
void SetReverbLengths(AudioPlugIn& instance, const ReverbLengths& lengths);
// The lengths the instance's network runs with (render thread).
ReverbLengths RunningReverbLengths(const AudioPlugIn& instance);

// The preset menu: the variant's five presets, a separator, "Variation ...",
// "Another ...", "Previous ..." (rows 0 to 8).
inline constexpr std::int32_t kReverbPresetCount = 5;
inline constexpr std::int32_t kVariationRow = 6;
inline constexpr std::int32_t kAnotherRow = 7;
inline constexpr std::int32_t kPreviousRow = 8;
const char* const* ReverbMenuTexts(FourCC code);  // nine texts
// Carries out a row of the menu; -1 (closed) changes nothing.
void ChooseReverbMenuRow(AudioPlugIn& instance, std::int32_t row);
// The pop-up at a screen position, then the choice.
void ShowReverbPresetMenu(AudioPlugIn& instance, std::int32_t y, std::int32_t x);
// The program-wide previous lengths back to their values at the start.
void ResetPreviousReverbLengths();
ReverbLengths PreviousReverbLengths();

}  // namespace velto
