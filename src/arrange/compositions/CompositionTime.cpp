/*
 * Opens or closes a stretch of time by splitting parts at its edges, then moving or removing whole
 * parts. After the splits no affected part runs across an edge, so comparing its start and end is
 * enough to decide what happens to it. Moving re-inserts a part into the very list being walked,
 * which is why visited parts are marked. The cycle commands check the locators and take the undo
 * snapshot before they call these operations.
 */
#include "arrange/compositions/CompositionTime.h"

#include "arrange/base/ArrangeDialogs.h"
#include "arrange/base/ArrangeRedraw.h"
#include "arrange/parts/MergeSplit.h"
#include "arrange/parts/PartCopies.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "model/objects/Undo.h"

namespace velto {
namespace {

Composition* CurrentSong() {
  Composition* composition = CurrentComposition();
  return composition != nullptr && composition->type == kSongComposition ? composition : nullptr;
}

// Moves a part by `delta`, re-inserting it after the part moved before it.
// Moved parts are marked, so that the walk skips them when it meets them
// again further down the list.
void MovePart(Part* part, Ticks delta, Part*& lastMoved) {
  MovePartInTime(part, delta, lastMoved);
  lastMoved = part;
}

bool Skipped(const Part* part, bool selectedOnly) { return IsMarked(part) || (selectedOnly && !part->IsSelected()); }

// Visits each part the time operation deals with once, taking its successor
// first; `visit` answers false for a part it freed, else the part is marked.
template <class Visit>
void ForEachPartOnce(Composition* composition, bool selectedOnly, Visit visit) {
  // A mark left from earlier work would make the walk pass over a part.
  UnmarkAllParts(composition);
  Part* next = nullptr;
  for (Part* part = composition->parts; part != nullptr; part = next) {
    // Read before the visit, which may free the part or move it elsewhere in the list.
    next = part->Next();
    if (Skipped(part, selectedOnly)) continue;
    if (visit(part)) Mark(part);
  }
  if (composition == CurrentComposition()) RequestArrangementRedraw();
}

void ChangeCycle(const char* undoText, void (*change)(Composition*, Ticks, Ticks)) {
  Composition* composition = CurrentComposition();
  if (composition == nullptr || composition->type == kLoopComposition) return;
  const Ticks left = composition->leftLocator;
  const Ticks right = composition->rightLocator;
  // An empty or reversed range, or a right locator at kEndless, ends the command before an undo
  // snapshot is taken.
  if (!(left < right && right < kEndless)) return;
  TakeUndoSnapshot(CurrentProject(), composition, false, undoText);
  change(composition, left, right);
}

}  // namespace

bool AnyPartSelected(const Composition* composition) { return HasSelectedParts(composition); }

void SplitPartsAt(Composition* composition, Ticks x, bool selectedOnly) {
  for (Part* part = composition->parts; part != nullptr; part = part->Next()) {
    if (selectedOnly && !part->IsSelected()) continue;
    // Both comparisons are strict, so a part from 0 to 960 is split at 480 but not at 0 or 960,
    // and no empty part arises. The halves touch x only at an edge, so neither is split again.
    if (part->start < x && x < part->end) SplitPart(part, x);
  }
}

void InsertCompositionTime(Composition* composition, Ticks a, Ticks b) {
  const bool selectedOnly = AnyPartSelected(composition);
  SplitPartsAt(composition, a, selectedOnly);
  Part* lastMoved = nullptr;
  ForEachPartOnce(composition, selectedOnly, [&](Part* part) {
    // With a = 960 and b = 1920, a part from 0 to 1920 has become 0 to 960, which stays, and 960
    // to 1920, which moves to 1920 to 2880.
    if (part->start >= a) MovePart(part, b - a, lastMoved);
    return true;
  });
}

void DeleteCompositionTime(Composition* composition, Ticks a, Ticks b) {
  const bool selectedOnly = AnyPartSelected(composition);
  SplitPartsAt(composition, a, selectedOnly);
  // With a = 960 and b = 1920, a part from 480 to 2400 ends up in three pieces: 480 to 960 stays,
  // 960 to 1920 is removed, and 1920 to 2400 moves to 960 to 1440.
  SplitPartsAt(composition, b, selectedOnly);
  Part* lastMoved = nullptr;
  ForEachPartOnce(composition, selectedOnly, [&](Part* part) {
    if (part->start >= a && part->end <= b) {
      // Taken out of the list before it is freed; the false answer keeps the walk from marking
      // freed memory.
      RemovePart(part);
      FreePart(part);
      return false;
    }
    if (part->start >= b) MovePart(part, a - b, lastMoved);
    return true;
  });
}

void InsertCycle() { ChangeCycle("Insert cycle", InsertCompositionTime); }
void DeleteCycle() { ChangeCycle("Delete cycle", DeleteCompositionTime); }

void SplitComposition() {
  Composition* composition = CurrentSong();
  if (composition == nullptr) return;
  Ticks position = PositionInComposition();
  // The dialog starts at the play position; leaving it without an answer changes nothing and takes
  // no snapshot.
  if (!AskPosition("Split At ...", position)) return;
  TakeUndoSnapshot(CurrentProject(), composition, false, "Split Composition");
  SplitPartsAt(composition, position, AnyPartSelected(composition));
}

}  // namespace velto
