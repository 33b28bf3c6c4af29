#pragma once
// The sorted list of sounds every "what does this play through" choice
// offers: MIDI players, patches, programs, mixing-desk strips and insert
// slots, Synth Rack instruments and the special players, chosen by flags.
#include <cstdint>
#include <span>

#include "kernel/bytes/FourCC.h"
#include "model/objects/PlayerId.h"

namespace velto {

// What BuildSoundList puts in.
inline constexpr std::uint32_t kListMidiPlayers = 0x1;
inline constexpr std::uint32_t kListPatches = 0x2;
inline constexpr std::uint32_t kListPrograms = 0x4;
inline constexpr std::uint32_t kListMixingDesk = 0x8;
inline constexpr std::uint32_t kListSynthRack = 0x10;
inline constexpr std::uint32_t kListMidiInputPlayer = 0x10000;
inline constexpr std::uint32_t kListOwnPlayer = 0x20000;
inline constexpr std::uint32_t kListKeyMapPlayer = 0x40000;
inline constexpr std::uint32_t kListNoPlayer = 0x80000000u;

// Refills the program-wide list (kept in the BASX module's memory) and
// sorts it; returns the ids in list order.
std::span<const PlayerId> BuildSoundList(std::uint32_t flags);
// The list as the last BuildSoundList left it.
std::span<const PlayerId> CurrentSoundList();
// The id's position in the current list, or -1.
std::int32_t SoundListPosition(PlayerId id);

// Special ids first, then patches, Synth Rack instruments, programs, MIDI
// players and the mixing desk; within a kind by name, case-sensitively.
int CompareSounds(PlayerId a, PlayerId b);

}  // namespace velto
