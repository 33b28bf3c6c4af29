#include "arrange/parts/MergeSplit.h"

#include <algorithm>

#include "arrange/base/ArrangeRedraw.h"
#include "arrange/parts/PartCopies.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Undo.h"

namespace velto {
namespace {

// A sequence loops when it has a real, positive length; a length of 0 or
// less (a damaged file) plays once, like an endless one.
bool Loops(const Sequence* sequence) { return sequence->length > 0 && sequence->length < kEndless; }

Part* FirstMarked(Composition* composition) {
  Part* part = composition->parts;
  while (part != nullptr && !IsMarked(part)) part = part->Next();
  return part;
}

// The first pass whose events can reach `from`: earlier passes end before
// it (events lie at most at the last event's position into a pass).
std::int64_t FirstUsefulPass(const Part& part, const Sequence& sequence, Ticks from) {
  const std::int64_t lastPosition = sequence.LastEvent()->position;
  const std::int64_t gap = static_cast<std::int64_t>(from) - part.start - lastPosition;
  return gap > 0 ? gap / sequence.length : 0;
}

// Copies what `part` plays in [from, to) into `into`; false when memory ran out.
bool CollectPartEvents(const Part& part, Sequence* into, Ticks from, Ticks to) {
  const Sequence* sequence = part.sequence;
  if (sequence == nullptr || sequence->events == nullptr) return true;
  const bool loops = Loops(sequence);
  const std::int64_t length = loops ? sequence->length : 0;
  const int transpose = PartTranspose(&part);
  const int velocityOffset = PartVelocityOffset(&part);
  Event* last = nullptr;
  for (std::int64_t pass = loops ? FirstUsefulPass(part, *sequence, from) : 0;; ++pass) {
    const std::int64_t base = part.start + pass * length;
    for (const Event* event = sequence->events; event != nullptr; event = event->Next()) {
      const std::int64_t at = base + event->position;
      if (at >= to || at >= part.end) return true;
      if (at < from) continue;
      Event* copy = CopyEvent(event, nullptr);
      if (copy == nullptr) return false;
      copy->position = static_cast<Ticks>(at - from);
      // The new sequence plays through a part of its own: it carries the
      // transpose and velocity offset that this part gave its notes.
      if (copy->type == kNoteEvent) copy->data = ApplyKeyVelocityOffsets(copy->data, transpose, velocityOffset);
      InsertEvent(into, copy, last);
      last = copy;
    }
    if (!loops) return true;
  }
}

// Puts a copy of the split part in place (after `original`, which starts
// earlier), marked and changed.
void PlaceCopy(Part* original, Part* copy, Ticks start, Ticks end, Sequence* sequence) {
  copy->start = start;
  copy->end = end;
  copy->sequence = sequence;
  Mark(copy);
  InsertPart(original->composition, copy, original);
  MarkPartChanged(copy);
}

void FreeUnplaced(Part* part) {
  if (part != nullptr) FreePart(part);
}

// A sequence made by merge or split: unpooled, so the pool does not list it.
void Unpool(Sequence* sequence) { sequence->flags &= ~kInSequencePool; }

}  // namespace

Sequence* CollectMarkedPartEvents(Composition* composition, Ticks from, Ticks to) {
  const Part* first = FirstMarked(composition);
  if (first == nullptr) return nullptr;
  Project* project = composition->owner != nullptr ? composition->owner : CurrentProject();
  Sequence* collected = NewSequence(project, first->sequence != nullptr ? first->sequence->name : "");
  if (collected == nullptr) return nullptr;
  collected->length = kEndless;
  // A sequence with some of the events would lose the others where it
  // replaces the parts: all of them or none.
  for (const Part* part = first; part != nullptr; part = part->Next()) {
    if (IsMarked(part) && !CollectPartEvents(*part, collected, from, to)) {
      DeleteSequence(collected);
      return nullptr;
    }
  }
  return collected;
}

void MergeSelectedParts() {
  Composition* composition = CurrentComposition();
  if (composition == nullptr) return;
  UnmarkAllParts(composition);
  Ticks lo = kEndless;
  Ticks hi = 0;
  const Part* first = nullptr;
  for (Part* part = composition->parts; part != nullptr; part = part->Next()) {
    if (!part->IsSelected()) continue;
    Mark(part);
    if (first == nullptr) first = part;
    lo = std::min(lo, part->start);
    hi = std::max(hi, std::min(part->end, kEndless));
  }
  if (first == nullptr || lo >= hi || hi >= kEndless) return;
  TakeUndoSnapshot(CurrentProject(), composition, false, "Merge Parts");
  Sequence* merged = CollectMarkedPartEvents(composition, lo, hi);
  if (merged == nullptr) return;
  Unpool(merged);
  // The merged part is made before the originals go, so that running out of
  // memory leaves them as they were.
  Part* part = NewPart();
  if (part == nullptr) {
    DeleteSequence(merged);
    return;
  }
  part->track = first->track;
  part->start = lo;
  part->end = hi;
  part->sequence = merged;
  Part* next = nullptr;
  for (Part* old = composition->parts; old != nullptr; old = next) {
    next = old->Next();
    if (!IsMarked(old)) continue;
    RemovePart(old);
    FreePart(old);
  }
  Mark(part);
  InsertPart(composition, part, nullptr);
}

void SplitPart(Part* part, Ticks x) {
  Composition* composition = CurrentComposition();
  if (part == nullptr || composition == nullptr || part->composition != composition) return;
  const Sequence* sequence = part->sequence;
  const bool loops = sequence != nullptr && Loops(sequence);
  const std::int64_t offset = static_cast<std::int64_t>(x) - part->start;
  const Ticks d = static_cast<Ticks>(loops ? offset % sequence->length : offset);
  UnmarkAllParts(composition);
  if (!(part->start < x && x < part->end)) return;
  const Ticks oldEnd = part->end;
  Mark(part);
  // Every new part is made before the old one changes: out of memory, it
  // plays on as before.
  if (d == 0) {
    Part* rest = NewPartCopy(part);
    if (rest == nullptr) return;
    SetPartLength(part, x);
    MarkPartChanged(part);
    PlaceCopy(part, rest, x, oldEnd, part->sequence);
    return;
  }
  const Ticks passEnd = loops ? x - d + sequence->length : kEndless;
  Sequence* pass = CollectMarkedPartEvents(composition, x, passEnd);
  if (pass == nullptr) return;
  Unpool(pass);
  Part* middle = NewPartCopy(part);
  Part* tail = middle != nullptr && passEnd < oldEnd ? NewPartCopy(part) : nullptr;
  if (middle == nullptr || (passEnd < oldEnd && tail == nullptr)) {
    FreeUnplaced(middle);
    DeleteSequence(pass);
    return;
  }
  // The collected pass already carries the part's transpose and velocity offset.
  SetPartTranspose(middle, 0);
  SetPartVelocityOffset(middle, 0);
  SetPartLength(part, x);
  RequestLaneRedraw(part->track);
  PlaceCopy(part, middle, x, std::min(passEnd, oldEnd), pass);
  if (tail != nullptr) PlaceCopy(part, tail, passEnd, oldEnd, part->sequence);
}

}  // namespace velto
