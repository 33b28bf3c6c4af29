#pragma once
// The Sequence-menu functions that set note lengths: Legato Length lets
// each note last until the next one starts (plus an overlap), Quantize
// Length moves note ends onto the project's grid, Note-Off At ends every
// note at one song position. Only lengths change; every length stays at
// least one tick.
#include <cstdint>

#include "model/base/MusicalTime.h"

namespace velto {

struct Sequence;

struct NoteLengthOptions {
  std::int32_t overlap = -1;    // ticks, -960 to 960
  std::int32_t noteOffAt = 0;   // song position
};
NoteLengthOptions& TheNoteLengthOptions();
void ResetNoteLengthOptions();

inline constexpr std::int32_t kMostOverlap = 960;

// One sequence each, in place under the hold.
void LegatoLengthInSequence(Sequence* sequence, std::int32_t overlap);
void QuantizeLengthInSequence(Sequence* sequence, const Sequence* grid);
// `noteOff` is relative to the sequence's start.
void NoteOffAtInSequence(Sequence* sequence, std::int64_t noteOff);

// The commands, with their dialogs.
void LegatoLength();
void QuantizeLength();
void NoteOffAt();

}  // namespace velto
