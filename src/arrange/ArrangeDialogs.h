#pragma once
// The small dialogs of the arrangement's commands.
#include <cstdint>

#include "model/MusicalTime.h"

namespace velto {

// A dialog of one song position field (bar.beat.tick); false on Cancel.
bool AskPosition(const char* title, Ticks& position);
// The position inside the current composition the player's copies for the
// GUI show (song position less play offset).
Ticks PositionInComposition();

}  // namespace velto
