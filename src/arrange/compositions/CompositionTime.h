#pragma once
// Inserting and deleting time in a composition, and splitting its parts at
// a position. The time operations work on the selected parts only when any
// part is selected, and expect the composition to be the current one.
#include "model/base/MusicalTime.h"

namespace velto {

struct Composition;

// Whether any part of the composition is selected.
bool AnyPartSelected(const Composition* composition);
// Splits every part (or every selected part) running across `x`.
void SplitPartsAt(Composition* composition, Ticks x, bool selectedOnly);
// Inserts b - a ticks of empty time at a.
void InsertCompositionTime(Composition* composition, Ticks a, Ticks b);
// Removes the time from a to b.
void DeleteCompositionTime(Composition* composition, Ticks a, Ticks b);

// ARIC, ARDC: the time between the locators of the current song.
void InsertCycle();
void DeleteCycle();
// ARSA: asks the position, then splits the current song's parts there.
void SplitComposition();

}  // namespace velto
