#pragma once
// Stretches a grid sequence's events piecewise onto a target's own events.
#include "model/base/MusicalTime.h"

namespace velto {

struct Sequence;

// Adds copies of the grid's events to the target: between two own events
// (and up to the target's end) the grid's time from the first one's snapped
// time to the second's is stretched onto the time between them. A copied
// note gets `key` as its key when `key` is 0 or more.
void MatchToGrid(Sequence* target, const Sequence* grid, int key);

}  // namespace velto
