#pragma once
// Merging the selected parts into one part of a new sequence, and splitting
// a part at a position. Both leave the parts they made or kept marked.
#include "model/base/MusicalTime.h"

namespace velto {

struct Composition;
struct Part;
struct Sequence;

// A new endless sequence (named after the first marked part's sequence)
// holding what the composition's marked parts play from `from` to `to`,
// re-based to `from`; null without a marked part or without memory for all
// of it.
Sequence* CollectMarkedPartEvents(Composition* composition, Ticks from, Ticks to);
// ARXD: one part on the first selected part's track, from the earliest
// start to the latest end, playing what the selected parts played.
void MergeSelectedParts();
// Splits a part of the current composition at `x`, inside it: on a loop
// boundary into two parts of its sequence; else the loop pass around `x`
// becomes a part of its own sequence between the two.
void SplitPart(Part* part, Ticks x);

}  // namespace velto
