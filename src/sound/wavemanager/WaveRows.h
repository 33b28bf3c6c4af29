#pragma once
// The current project's waves in list order, for the Wave Manager's rows:
// a table made again whenever the project or WaveListStamp() moved, so a
// row costs one look-up however long the list and wherever it is scrolled.
// GUI thread.
#include <cstdint>
#include <vector>

namespace velto {

struct Project;
struct Wave;

// The table of the rows, as last made.
struct WaveTable {
  const Project* project = nullptr;
  std::uint64_t stamp = 0;
  bool made = false;
  std::vector<Wave*> waves;
};

// The wave at `index` in the current project's list, or null (no project,
// or an index outside the list).
Wave* ListedWave(std::int32_t index);
std::int32_t ListedWaveCount();

}  // namespace velto
