/*
 * Makes unattached part records from existing ones, shifts parts in time and keeps the mark flag
 * as a temporary working set. An operation clears old marks first, then marks the parts it works
 * on.
 */
#include "arrange/parts/PartCopies.h"

#include "model/objects/Composition.h"
#include "model/base/ObjectHeader.h"
#include "model/objects/Part.h"

namespace velto {

Part* NewPartCopy(const Part* source) {
  Part* copy = NewPart();
  if (copy == nullptr) return nullptr;
  *copy = *source;
  // The assignment also copied the source's list links, which would tie the copy to neighbours
  // that do not know it.
  copy->next = nullptr;
  copy->previous = nullptr;
  copy->composition = nullptr;
  copy->nextOfSequence = nullptr;
  // The engine's state of the source is not the copy's: it is in no wheel.
  copy->playCursor = nullptr;
  copy->playTime = kEndless;
  copy->loopBase = 0;
  copy->scheduled = 0;
  copy->holdCount = 0;
  copy->restartCursor = nullptr;
  copy->restartBase = 0;
  return copy;
}

void ShiftPart(Part* part, Ticks delta) {
  part->start += delta;
  if (part->end < kEndless) part->end += delta;
}

void UnmarkAllParts(Composition* composition) {
  for (Part* part = composition->parts; part != nullptr; part = part->Next()) part->flags &= ~kMarked;
}

bool IsMarked(const Part* part) { return (part->flags & kMarked) != 0; }
void Mark(Part* part) { part->flags |= kMarked; }

}  // namespace velto
