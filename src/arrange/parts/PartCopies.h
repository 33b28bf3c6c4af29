#pragma once
// Parts made from the record of another part, and the marks that the part
// operations use as their working set.
#include "model/base/MusicalTime.h"

namespace velto {

struct Composition;
struct Part;

// A new part with every field of `source`, in no list, no chain and no
// wheel yet (InsertPart puts it in place); null when memory runs out.
Part* NewPartCopy(const Part* source);
// Moves start and end by `delta` (an endless end stays endless).
void ShiftPart(Part* part, Ticks delta);
void UnmarkAllParts(Composition* composition);
bool IsMarked(const Part* part);
void Mark(Part* part);

}  // namespace velto
