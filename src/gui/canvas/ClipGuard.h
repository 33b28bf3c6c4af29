#pragma once
// Narrows the drawing context's clip rectangle for a scope and restores the
// one before when the scope ends, so a cell's text never spills into the
// next cell however the scope is left.
#include <cstdint>

#include "gui/canvas/DrawingContext.h"
#include "gui/regions/Rect.h"

namespace velto {

class ClipGuard {
 public:
  ClipGuard(std::int32_t y, std::int32_t x, std::int32_t height, std::int32_t width) {
    GetClipRect(saved_);
    ClipTo(y, x, height, width);
  }
  ~ClipGuard() { SetClipRect(saved_); }
  ClipGuard(const ClipGuard&) = delete;
  ClipGuard& operator=(const ClipGuard&) = delete;

 private:
  Rect saved_{};
};

}  // namespace velto
