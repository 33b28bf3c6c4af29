#pragma once
// What the Program Editor does to many zones of a "Split 128" program at
// once: the 36-key window of its key strip, assigning a range of keys,
// copying a range between or inside programs, giving selected patches one
// key each, and clearing every mute and solo. Every range stays inside the
// program's 128 zones.
#include <cstdint>
#include <span>
#include <vector>

#include "model/objects/PlayerId.h"

namespace velto {

struct Program;

inline constexpr std::int32_t kStripKeys = 36;

// The first key of the strip's window that holds `key`: key - key mod 36,
// or 92 when that window would pass key 127.
std::int32_t KeyStripFirstKey(std::int32_t key);

struct RangeAssignment {
  std::int32_t fromKey = 0;
  std::int32_t toKey = 0;  // not included
  PlayerId player = 0;
  std::int32_t xposeStart = 0;
  std::int32_t xposeIncrement = 0;
  std::int32_t defaultLength = 0;
};
// Keys fromKey up to (not including) toKey get the player, the key x (from
// xposeStart, raised by the increment after each key and held at 127) and
// the default length, each labelled after its sound. How many keys changed.
std::int32_t AssignRange(Program& program, const RangeAssignment& range);

// `count` zones of `source` from `fromKey` copied whole over the zones of
// `target` from `toKey`, cut where either range would pass key 127; inside
// one program no source zone is overwritten before it is copied. How many
// zones were copied.
std::int32_t CopyRange(const Program& source, Program& target, std::int32_t fromKey, std::int32_t count,
                       std::int32_t toKey);
// Whether any zone of the keys toKey .. toKey + count - 1 (cut at 127) has a sound.
bool RangeHasSound(const Program& program, std::int32_t toKey, std::int32_t count);

// Zone k from `firstKey` up gets the k-th sound, key 64 and the length 0,
// labelled after it; stops after key 127. How many were assigned.
std::int32_t AssignSoundsFromKey(Program& program, std::int32_t firstKey, std::span<const PlayerId> sounds);

// The selected patches of the current project as sounds, in list order.
std::vector<PlayerId> SelectedPatchSounds();
void DeselectAllPatches();

void ClearMutesAndSolos(Program& program);

}  // namespace velto
