#pragma once
// What is heard of a composition: the mute and solo counts of its tracks,
// the mute counts of its parts and the mute groups, twelve of which the
// commands recall and store. The player reads the counts as it plays, so a
// change is heard from the next event on; none of this takes the hold or an
// undo snapshot.
#include <cstdint>
#include <span>

#include "kernel/bytes/FourCC.h"

namespace velto {

struct Composition;
struct Part;

inline constexpr FourCC kStoreMuteGroup = MakeCode("STOR");
inline constexpr FourCC kRecallMuteGroup = MakeCode("RCAL");
inline constexpr int kMuteGroupBytes = 16;

// The twelve mute-group commands ARM1..ARM9, ARMA..ARMC.
std::span<const FourCC> MuteGroupCommandCodes();
// The slot of a mute-group command ARM1..ARM9, ARMA..ARMC (0-8, 16-18), or -1.
int MuteGroupSlotOf(FourCC code);

// Toggles the mute of every track from `first` to `last` (limited to 0..127).
void ToggleTrackMutes(Composition* composition, int first, int last);
// Solos or unsolos in turn every track from `first` to `last` that has a
// player: its solo count goes up (or, when soloed, down) and the mute count
// of every other track with it, never below 0.
void ToggleTrackSolos(Composition* composition, int first, int last);
// Stores the tracks' mutes into the slot, or recalls them from it.
void StoreOrRecallMuteGroup(FourCC mode, Composition* composition, int slot);
// Whether the slot mutes the track (most significant bit first).
bool MuteGroupHasTrack(const Composition* composition, int slot, int track);

// Flag set: one more mute; flag clear: audible. The part is marked changed
// when it went from audible to muted or back.
void SetPartMute(Part* part, bool flag);
// The part commands on the current composition.
void SoloSelectedParts();
void UnsoloSelectedParts();
void ClearAllPartMutes();
// how: -1 mute, 0 unmute, 'I' invert.
void MuteSelectedParts(int how);

}  // namespace velto
