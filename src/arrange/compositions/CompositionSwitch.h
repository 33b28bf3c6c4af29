#pragma once
// Switching the composition the engine plays. While the player is stopped
// the switch is immediate; while it plays, the switch is queued with the
// engine for the next multiple of the project's play snap, counted from the
// start of the playing composition, so that compositions chain without a
// gap. Every caller makes a composition current and at once waits for the
// switch, before anything else reads the current composition.
#include <cstdint>

#include "model/base/MusicalTime.h"

namespace velto {

struct Composition;
struct ModelSeams;
struct SoundObjectSeams;

inline constexpr Ticks kShortestPlaySnap = 960;
inline constexpr Ticks kLongestPlaySnap = 61440;
// How long the wait trusts a stalled engine beyond the ticks it expects.
inline constexpr std::uint32_t kSwitchWaitMarginMs = 2000;

// Ticks from `inComposition` (song position less play offset) to the
// switch: 0 at the composition's start, else to the first multiple of the
// snap strictly after it. A snap outside 960..61440 is taken as its limit.
Ticks CompositionSwitchDelay(Ticks inComposition, Ticks playSnap);

void MakeCompositionCurrent(Composition* composition);
// Waits behind "Waiting ..." until a queued switch happened (or the player
// stopped, Escape was pressed, or the engine stalled well past the time the
// switch should take); drops the queued switch when the player does not
// run. Returns the current composition.
Composition* WaitCompositionSwitch();
// Forgets a queued switch.
void CancelCompositionSwitch();
// The switch time of the queued switch (kEndless when none), as queued.
Ticks QueuedSwitchTime();

// ARNW "New" and ARPL "Select Pool".
void AskNewComposition();
void ChooseCompositionFromPool();

// The model's need to forget a queued switch when a composition goes, and
// to make a new project's composition current.
void CompositionSwitchForModel(ModelSeams& seams);
void CompositionSwitchForSoundObjects(SoundObjectSeams& seams);

}  // namespace velto
