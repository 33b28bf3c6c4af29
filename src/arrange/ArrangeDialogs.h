#pragma once
// The small dialogs of the arrangement's commands.
#include <cstdint>

#include "model/MusicalTime.h"

namespace velto {

struct Project;
struct Sequence;

// A dialog of one song position field (bar.beat.tick); false on Cancel.
bool AskPosition(const char* title, Ticks& position);
// A dialog of one length field (bars from 0, at least one tick); false on
// Cancel.
bool AskLength(const char* title, Ticks& length);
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

// A recording's dialogs: "New Sequence" for a take that goes into a new
// part (null on Cancel), and "New Length ..." when the take is longer than
// its sequence (false on Cancel).
Sequence* NewTakeSequence(Project* project);
bool AskTakeLength(Sequence* sequence, Ticks* length);

}  // namespace velto
