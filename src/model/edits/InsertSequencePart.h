#pragma once
// The command "Insert part": a new part playing a sequence on the first
// free track of the current composition.
#include "model/base/MusicalTime.h"
#include "model/objects/PlayerId.h"

namespace velto {

struct Part;
struct Sequence;

// Negative start: the song position, snapped; negative end: the sequence's
// end (or endless), snapped up. Player -1: the player the sequence's events
// agree on. The part becomes the current and only selected one; null when
// there is no current composition, no free track or no memory.
Part* InsertSequencePart(Sequence* sequence, Ticks start, Ticks end, PlayerId player);

}  // namespace velto
