#pragma once
// The two clipboards of the whole program: the parts copied in the
// composers and the events copied in the sequence editors (positions
// relative to the first copied event). Both live outside every project.
#include "model/objects/Composition.h"
#include "model/objects/Sequence.h"

namespace velto {

Composition& PartClipboard();
Sequence& EventClipboard();

// Deletes every part and initial event and makes it an empty composition.
void ClearPartClipboard();
// Frees every event and makes it an empty sequence.
void ClearEventClipboard();
// Both, when the object memory is reorganised.
void ClearClipboards();

// Makes both empty without freeing anything (the module's start).
void InitClipboards();

}  // namespace velto
