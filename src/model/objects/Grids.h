#pragma once
// The 17 built-in grid sequences shared by every project.
#include "model/objects/Sequence.h"

namespace velto {

inline constexpr int kBuiltInGridCount = 17;
inline constexpr int kNewProjectGrid = 3;  // " 1/16"

// Builds the grids (once; later calls do nothing).
void BuildGrids();
// Built-in grid 0..16 (built on first use), null outside.
Sequence* BuiltInGrid(int index);
// The index of a built-in grid, or -1.
int BuiltInGridIndex(const Sequence* grid);

}  // namespace velto
