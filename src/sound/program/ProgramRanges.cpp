/*
 * Edits runs of a program's zones, with the key number as the index into the zone array. Each
 * range function limits the caller's keys before touching a zone, so out-of-range input shortens
 * the work or gives 0. The assigning functions set a zone's destination first and then name the
 * zone after it. SelectedPatchSounds delivers its list in the form AssignSoundsFromKey takes.
 */
#include "sound/program/ProgramRanges.h"

#include <algorithm>
#include <cstring>

#include "model/objects/CurrentObjects.h"
#include "model/objects/Patch.h"
#include "model/objects/Program.h"

namespace velto {

std::int32_t KeyStripFirstKey(std::int32_t key) {
  const std::int32_t held = std::clamp(key, 0, kZoneRecordCount - 1);
  // Key 40 gives 40 - 4 = 36. Key 110 gives 108, held at 92 so that 36 keys still follow.
  return std::min(held - held % kStripKeys, kZoneRecordCount - kStripKeys);
}

std::int32_t AssignRange(Program& program, const RangeAssignment& range) {
  const std::int32_t from = std::clamp(range.fromKey, 0, kZoneRecordCount);
  const std::int32_t to = std::clamp(range.toKey, 0, kZoneRecordCount);
  std::int32_t x = std::clamp(range.xposeStart, 0, 127);
  std::int32_t changed = 0;
  for (std::int32_t key = from; key < to; ++key, ++changed) {
    ProgramZone& zone = program.zones[key];
    zone.destination = range.player;
    zone.baseKey = static_cast<std::int8_t>(x);
    zone.defaultLength = range.defaultLength;
    NameProgramZone(&program, &zone);
    // A start of 120 with increment 5 gives 120, 125, 127, 127. A negative increment counts as 0.
    x = std::min(x + std::max(range.xposeIncrement, 0), 127);
  }
  return changed;
}

std::int32_t CopyRange(const Program& source, Program& target, std::int32_t fromKey, std::int32_t count,
                       std::int32_t toKey) {
  if (fromKey < 0 || toKey < 0 || fromKey >= kZoneRecordCount || toKey >= kZoneRecordCount || count <= 0) return 0;
  // From key 100 to key 120 with count 20, the limits are 20, 28 and 8, so 8 zones are copied.
  const std::int32_t cut = std::min({count, kZoneRecordCount - fromKey, kZoneRecordCount - toKey});
  // memmove copies as if through a buffer: an overlap inside one program
  // repeats no zone.
  std::memmove(&target.zones[toKey], &source.zones[fromKey], sizeof(ProgramZone) * static_cast<std::size_t>(cut));
  return cut;
}

bool RangeHasSound(const Program& program, std::int32_t toKey, std::int32_t count) {
  const std::int32_t from = std::clamp(toKey, 0, kZoneRecordCount);
  const std::int32_t end = std::clamp(toKey + std::max(count, 0), 0, kZoneRecordCount);
  for (std::int32_t key = from; key < end; ++key) {
    if (program.zones[key].destination != NoPlayerId) return true;
  }
  return false;
}

// A negative first key starts at 0, and sounds left over after the last key are ignored.
std::int32_t AssignSoundsFromKey(Program& program, std::int32_t firstKey, std::span<const PlayerId> sounds) {
  std::int32_t key = std::max(firstKey, 0);
  std::int32_t assigned = 0;
  for (const PlayerId sound : sounds) {
    if (key >= kZoneRecordCount) break;
    ProgramZone& zone = program.zones[key++];
    zone.destination = sound;
    zone.baseKey = 64;
    zone.defaultLength = 0;
    NameProgramZone(&program, &zone);
    ++assigned;
  }
  return assigned;
}

std::vector<PlayerId> SelectedPatchSounds() {
  std::vector<PlayerId> sounds;
  for (const Patch* p = PatchList(); p != nullptr; p = p->Next()) {
    if (p->IsSelected()) sounds.push_back(MakePlayerId(kPatchKind, p->word));
  }
  return sounds;
}

void DeselectAllPatches() {
  // The cast is needed because the bit operation widens the flags to int.
  for (Patch* p = PatchList(); p != nullptr; p = p->Next()) p->flags = static_cast<std::uint16_t>(p->flags & ~kSelected);
}

void ClearMutesAndSolos(Program& program) {
  for (ProgramZone& zone : program.zones) zone.muteCount = zone.soloCount = 0;
}

}  // namespace velto
