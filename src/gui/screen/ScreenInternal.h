#pragma once
// Shared pieces of the screen composition and the run loop.
#include <array>
#include <cstdint>

#include "gui/objects/Iactor.h"

namespace velto {

class Canvas;

namespace iactor_detail {
// Bumped by every rebuild of the OpenList (kept by the object tree).
extern std::uint32_t openListGeneration;
}  // namespace iactor_detail

namespace screen_detail {

// Sends a canvas rectangle to the window through the installed transfer.
void TransferToWindow(const Canvas& canvas, std::int32_t top, std::int32_t left, std::int32_t height,
                      std::int32_t width, std::int32_t dy, std::int32_t dx);

bool OnOpenList(const Iactor* object);
const Canvas* BackgroundTexture();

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

}  // namespace screen_detail
}  // namespace velto
