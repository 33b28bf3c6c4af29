/*
 * Finds the wave of a row in a table of pointers kept in the Wave Manager's state, and walks the
 * linked list again when that table is stale. Both look-ups go through CurrentWaves, so neither
 * can miss the check.
 */
#include "sound/wavemanager/WaveRows.h"

#include <vector>

#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"
#include "sound/wavemanager/WaveManager.h"

namespace velto {
namespace {

const std::vector<Wave*>& CurrentWaves() {
  WaveTable& table = TheWaveManagerState().rows;
  const Project* project = CurrentProject();
  // Without the made flag, a fresh table could pass as current with no project and a stamp of 0.
  if (!table.made || table.project != project || table.stamp != WaveListStamp()) {
    table.waves.clear();
    for (Wave* wave = WaveList(); wave != nullptr; wave = wave->Next()) table.waves.push_back(wave);
    table.project = project;
    table.stamp = WaveListStamp();
    table.made = true;
  }
  return table.waves;
}

}  // namespace

Wave* ListedWave(std::int32_t index) {
  const std::vector<Wave*>& waves = CurrentWaves();
  const auto at = static_cast<std::size_t>(index);
  return index >= 0 && at < waves.size() ? waves[at] : nullptr;
}

std::int32_t ListedWaveCount() { return static_cast<std::int32_t>(CurrentWaves().size()); }

}  // namespace velto
