#pragma once
// The point of each mouse form that the mouse position is: the cursors made
// from the skin's mouse-form pictures (16 x 16) take it as their hot spot.
#include <cstdint>

namespace velto {

struct HotSpot {
  std::int16_t y = 0;
  std::int16_t x = 0;
};

// The hot spot of mouse form 0 to 14; (0, 0) for any other index.
HotSpot MouseFormHotSpot(std::int32_t index);

}  // namespace velto
