#pragma once
// Walking the OpenList (kept by the object tree), front to back, while the
// handlers called may open or close objects.
#include <array>
#include <cstdint>

#include "gui/objects/Iactor.h"

namespace velto {

namespace iactor_detail {
// Bumped by every rebuild of the OpenList.
extern std::uint32_t openListGeneration;
}  // namespace iactor_detail

// Whether the object is on the OpenList now.
bool OnOpenList(const Iactor* object);

// Calls visit(object) for every object of the OpenList, front to back, from
// a snapshot: a handler may open or close objects, and members that left
// the list since are skipped.
template <class Visit>
void ForEachOpenObject(Visit&& visit) {
  // Each walk has its own copy: a handler may run a nested loop.
  std::array<Iactor*, kMaxOpenObjects> local;
  std::size_t total = 0;
  for (Iactor* o = OpenList; o != nullptr && total < local.size(); o = o->openListNext) local[total++] = o;
  const std::uint32_t generation = iactor_detail::openListGeneration;
  for (std::size_t i = 0; i < total; ++i) {
    if (generation != iactor_detail::openListGeneration && !OnOpenList(local[i])) continue;
    visit(*local[i]);
  }
}

}  // namespace velto
