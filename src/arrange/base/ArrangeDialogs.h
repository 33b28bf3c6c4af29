#pragma once
// The small dialogs of the arrangement's commands.
#include <cstdint>

#include "editing/session/PositionDialogs.h"
#include "model/base/MusicalTime.h"

namespace velto {

struct Sequence;

// A bare one-field pop-up of the sequence's length at (y, x) on the screen;
// a changed length takes its undo snapshot and goes to ChangeSequenceLength,
// which asks how. True when the length changed.
bool EditSequenceLengthAt(Sequence* sequence, std::int32_t y, std::int32_t x);
// A bare one-field pop-up of a signed byte from -range to range at (y, x);
// false when it was left with Escape (the value is then as it was).
bool AskSignedByteAt(std::int8_t& value, std::int32_t range, std::int32_t y, std::int32_t x);
// The position inside the current composition the player's copies for the
// GUI show (song position less play offset).
Ticks PositionInComposition();

}  // namespace velto
