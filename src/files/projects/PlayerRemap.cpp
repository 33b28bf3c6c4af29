/*
 * Gives the MIDI player, patch and program ids in a project their new indices after a load.
 * ForEachPlayerId passes the ids it visits to RemapOne, which uses the map for the id's kind; the
 * MIDI input player and its routing are done separately.
 */
#include "files/projects/ProjectFiles.h"
#include "model/objects/Patch.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"

namespace velto {
namespace {

struct PlayerMaps {
  const std::int32_t* midiPlayers;
  const std::int32_t* patches;
  const std::int32_t* programs;
};

// The new index of `index` in a map of `size` entries; -1 when it stays.
std::int32_t Mapped(const std::int32_t* map, std::int32_t size, std::uint32_t index) {
  if (map == nullptr || index >= static_cast<std::uint32_t>(size)) return -1;
  return map[index];
}

void RemapOne(PlayerId& id, const PlayerMaps& maps) {
  const std::uint32_t kind = PlayerKindOf(id);
  std::int32_t index = -1;
  if (kind == kMidiPlayerKind) index = Mapped(maps.midiPlayers, 128, PlayerIndexOf(id));
  if (kind == kPatchKind) index = Mapped(maps.patches, kPatchSlotCount, PlayerIndexOf(id));
  if (kind == kProgramKind) index = Mapped(maps.programs, kProgramSlotCount, PlayerIndexOf(id));
  // The kind stays and only the index changes: with midiPlayers[3] at 7, MIDI player 3 becomes 7.
  // Other kinds still have -1 here and are left alone.
  if (index >= 0) id = MakePlayerId(kind, static_cast<std::uint32_t>(index));
}

bool RemapVisited(PlayerId* id, void* context) {
  RemapOne(*id, *static_cast<const PlayerMaps*>(context));
  return true;
}

}  // namespace

// Run this once per load: a second pass would take the new index 7 for an old one and map it
// again.
void RemapPlayerIds(Project* project, const std::int32_t* midiPlayerMap, const std::int32_t* patchMap,
                    const std::int32_t* programMap) {
  if (project == nullptr) return;
  PlayerMaps maps{midiPlayerMap, patchMap, programMap};
  ForEachPlayerId(project, RemapVisited, &maps);
  RemapOne(project->midiInputPlayer, maps);
  for (PlayerId& route : project->midiInputRouting) RemapOne(route, maps);
}

}  // namespace velto
