/*
 * Fills a fixed table of sequences once, each with evenly spaced events, and translates between
 * table index and sequence pointer. The first valid lookup by index triggers the build; the
 * reverse lookup only compares addresses.
 */
#include "model/objects/Grids.h"

#include "model/objects/ObjectNames.h"

namespace velto {
namespace {

struct GridShape {
  const char* name;
  Ticks length;
  int points;
};

constexpr GridShape kGridShapes[kBuiltInGridCount] = {
    {"  1/4", 960, 1}, {"  1/8", 480, 1}, {" 1/12", 320, 1}, {" 1/16", 240, 1}, {" 1/24", 160, 1},
    {" 1/32", 120, 1}, {" 1/48", 80, 1},  {" 1/64", 60, 1},  {"1/128", 30, 1},  {"1/256", 15, 1},
    {"1/512", 7, 1},   {" OFF ", 1, 1},   {"S-16 ", 480, 2}, {"S-24 ", 480, 3}, {"S-32 ", 480, 4},
    {"S-48 ", 480, 6}, {"S-64 ", 480, 8},
};
// The sum of the points column: twelve grids of 1, then 2 + 3 + 4 + 6 + 8. It must follow any
// changed row, as BuildGrids takes its events from one shared array.
constexpr int kGridEventCount = 35;

// Program-wide records outside the object memory: they belong to no project,
// never move and are never freed.
struct GridTable {
  Sequence grids[kBuiltInGridCount];
  Event points[kGridEventCount];
  bool built = false;
};

GridTable& Table() {
  static GridTable table;
  return table;
}

}  // namespace

void BuildGrids() {
  GridTable& table = Table();
  // A second build would reset sequences whose pointers callers already hold.
  if (table.built) return;
  int used = 0;
  for (int g = 0; g < kBuiltInGridCount; ++g) {
    const GridShape& shape = kGridShapes[g];
    Sequence& grid = table.grids[g];
    InitSequence(&grid);
    SetObjectName(grid.name, shape.name);
    grid.length = shape.length;
    Event* last = nullptr;
    for (int k = 0; k < shape.points; ++k) {
      Event& point = table.points[used++];
      InitEvent(&point);
      // S-24 steps by 480 / 3 = 160, giving 0, 160 and 320.
      point.position = k * (shape.length / shape.points);
      ObjectListAppend<Event>(&grid.events, last, &point);
      last = &point;
    }
  }
  table.built = true;
}

Sequence* BuiltInGrid(int index) {
  if (index < 0 || index >= kBuiltInGridCount) return nullptr;
  BuildGrids();
  return &Table().grids[index];
}

// Identity decides, not content: a copy of a grid gives -1, as null does.
int BuiltInGridIndex(const Sequence* grid) {
  const GridTable& table = Table();
  for (int g = 0; g < kBuiltInGridCount; ++g) {
    if (grid == &table.grids[g]) return g;
  }
  return -1;
}

}  // namespace velto
