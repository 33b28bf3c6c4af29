#include "gui/window/MouseFormHotSpots.h"

#include <array>

#include "gui/skin/SkinResources.h"

namespace velto {
namespace {

// Where a user expects each form to act.
constexpr std::array<HotSpot, kMouseFormCount> kHotSpots{{
    {7, 7},   // cross hair: its centre
    {0, 0},   // arrow: the tip
    {0, 6},   // pointing hand: the finger tip
    {8, 8},   // grabbing hand: the palm
    {15, 0},  // pencil: the point, lower left
    {13, 2},  // eraser: its lower-left end
    {7, 7},   // scissors: where the blades meet
    {1, 1},   // glue: the nozzle
    {6, 6},   // magnifier: the glass's centre
    {8, 8},   // disk: its centre
    {7, 0},   // arrow left: the left tip
    {7, 15},  // arrow right: the right tip
    {8, 8},   // mute: its centre
    {7, 7},   // four arrows: the centre
    {0, 0},   // help: the arrow's tip
}};

}  // namespace

HotSpot MouseFormHotSpot(std::int32_t index) {
  if (index < 0 || index >= kMouseFormCount) return {};
  return kHotSpots[static_cast<std::size_t>(index)];
}

}  // namespace velto
