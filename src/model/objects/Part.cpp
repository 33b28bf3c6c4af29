/*
 * Keeps each part consistent in the places that refer to it: the composition's sorted list, the
 * chain of its sequence, the playback state and the edit session. Inserting, removing and moving
 * go through EnterComposition and LeaveComposition, which change the list and then repair the next
 * part to start, the first part after the left locator and the schedule. These changes run while
 * real time is held, because the player reads the same links. GUI updates follow once the hold is
 * released. The relocation callback repairs the same references when the object memory moves a
 * part.
 */
#include "model/objects/Part.h"

#include <algorithm>

#include "model/objects/Clipboards.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/ModelSeams.h"
#include "model/base/MuteBytes.h"
#include "model/objects/ObjectTypes.h"
#include "model/base/PartListStamp.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

bool IsCurrent(const Composition* composition) {
  return composition != nullptr && composition == CurrentComposition();
}

// Whether `part`, at the same start time as `other`, goes before it: it has
// no predecessor in the list or its predecessor starts earlier.
bool LeadsItsStart(const Part& part) {
  const Part* before = part.Previous();
  return before == nullptr || PartStart(before) < PartStart(&part);
}

// Makes the part the next to start if it begins at or after the song position and before the
// recorded next part. With origin 0, song position 1000 and a next part at 1920, a part at 960 is
// ignored and one at 1440 takes over. On a tie the part must come first in the list at that time,
// so it has to be inserted before this call.
void OfferAsNextToStart(Part& part) {
  PlayerPartState& player = ThePlayerPartState();
  const std::int64_t time = static_cast<std::int64_t>(PartStart(&part)) + player.compositionOrigin;
  if (time < player.songPosition) return;
  if (time < player.nextPartTime || (time == player.nextPartTime && LeadsItsStart(part))) {
    player.nextPart = &part;
    player.nextPartTime = static_cast<Ticks>(time);
  }
}

// The part may begin before the left locator as long as it ends after it; ends are exclusive, so a
// part ending exactly on the locator does not count.
void OfferAsFirstAfterLeft(Composition& composition, Part& part) {
  if (PartEnd(&part) <= composition.leftLocator) return;
  const Part* first = composition.firstPartAfterLeft;
  if (first == nullptr || PartStart(&part) < PartStart(first) ||
      (PartStart(&part) == PartStart(first) && LeadsItsStart(part))) {
    composition.firstPartAfterLeft = &part;
  }
}

// After the next part to start left the list: the first following part not held.
void FindNextToStart(Part* after) {
  PlayerPartState& player = ThePlayerPartState();
  player.nextPart = nullptr;
  // If no part qualifies, this endless time stays, so that OfferAsNextToStart accepts a part
  // inserted later at any finite time not yet passed.
  player.nextPartTime = kEndless;
  for (Part* p = after; p != nullptr; p = p->Next()) {
    if (p->holdCount == 0) {
      player.nextPart = p;
      player.nextPartTime = PartStart(p) + player.compositionOrigin;
      return;
    }
  }
}

// The neighbours in the sequence's chain point at the part's new place
// (a part outside the chain may carry a copied record's stale links).
void RelinkMovedChainMember(Part* part, const void* oldData) {
  // Finds the one pointer that should name this part, either the predecessor's forward link or the
  // head of the sequence's chain. It is rewritten only if it still holds the old address, which
  // leaves the chain alone when the part was never in it.
  Part* before = part->previousOfSequence;
  Part** link = before != nullptr ? &before->nextOfSequence : part->sequence != nullptr ? &part->sequence->parts : nullptr;
  if (link == nullptr || *link != oldData) return;
  *link = part;
  if (Part* after = part->nextOfSequence) after->previousOfSequence = part;
}

// Takes a 64-bit sum, so that adding a shift cannot wrap before the test: start 10 with shift -30
// gives 0.
Ticks ClampedAtZero(std::int64_t value) { return static_cast<Ticks>(std::max<std::int64_t>(value, 0)); }

}  // namespace

Part* NewPart() {
  Part* part = NewModelObject<Part>(kPartCode);
  if (part == nullptr) {
    ReportOutOfMemory();
    return nullptr;
  }
  InitPart(part);
  return part;
}

void InitPart(Part* part) {
  *part = Part{};
  part->tag = kPartCode;
  part->player = OwnPlayerId;
  part->end = kTicksPerBeat;
  part->playTime = kEndless;
  part->options = kNotesStopAtPartEnd;
}

namespace {

// The composition's list and playback; the caller holds the real time.
void EnterComposition(Composition* composition, Part* part, Part* start) {
  // The owner is set first because UpdatePartCursor reads the left locator through it. The list
  // insertion precedes both offers, since they look at the part's predecessor to settle ties.
  part->composition = composition;
  ObjectListInsert<Part>(&composition->parts, part, start, CompareParts);
  StampPartListChange();
  if (IsCurrent(composition)) OfferAsNextToStart(*part);
  OfferAsFirstAfterLeft(*composition, *part);
  UpdatePartCursor(part);
  TheModelSeams().realTime.schedulePart(part);
}

void LeaveComposition(Part* part) {
  Composition* composition = part->composition;
  // Read before the removal, while the part's link still names its follower; both playback
  // references below fall back to it.
  Part* successor = part->Next();
  if (composition != nullptr) ObjectListRemove(&composition->parts, part);
  StampPartListChange();
  if (ThePlayerPartState().nextPart == part) FindNextToStart(successor);
  if (composition != nullptr && composition->firstPartAfterLeft == part) composition->firstPartAfterLeft = successor;
  TheModelSeams().realTime.unschedulePart(part);
}

}  // namespace

// The part's sequence must be set beforehand, as it decides which chain the part joins; with a
// null sequence the part joins only the composition. The composition must not be null.
void InsertPart(Composition* composition, Part* part, Part* start) {
  // The player walks these lists while it plays, so they change under the hold.
  ModelRealTimeSeams& realTime = TheModelSeams().realTime;
  realTime.holdRealTime(true);
  LinkPartToSequence(part);
  EnterComposition(composition, part, start);
  realTime.holdRealTime(false);
  TheModelSeams().gui.markObjectChanged(part);
}

void RemovePart(Part* part) {
  // Holding a sequence's parts walks its chain under the hold, so the
  // chain changes under it too, like the composition's list.
  ModelRealTimeSeams& realTime = TheModelSeams().realTime;
  realTime.holdRealTime(true);
  UnlinkPartFromSequence(part);
  LeaveComposition(part);
  realTime.holdRealTime(false);
  // The project's current part must not go on naming a part that is no longer in the composition.
  if (CurrentPart() == part) SetCurrentPart(nullptr, false);
  TheModelSeams().gui.redrawLanes(RedrawWhile::kArrangementHosted, part->track);
}

void MovePartInTime(Part* part, Ticks delta, Part* start) {
  Composition* composition = part->composition;
  if (composition == nullptr) return;
  ModelRealTimeSeams& realTime = TheModelSeams().realTime;
  realTime.holdRealTime(true);
  LeaveComposition(part);
  // The times change only while the part is out of the list, because the list is sorted by start.
  // With delta 480, a part from 960 to 1920 becomes 1440 to 2400, while an endless end stays as it
  // is.
  part->start += delta;
  if (part->end < kEndless) part->end += delta;
  EnterComposition(composition, part, start);
  realTime.holdRealTime(false);
  TheModelSeams().gui.redrawLanes(RedrawWhile::kArrangementHosted, part->track);
  TheModelSeams().gui.markObjectChanged(part);
}

// Releases only the memory and the edit session's reference. A part still in a composition or a
// chain has to go through RemovePart first, or its neighbours would keep pointing at it.
void FreePart(Part* part) {
  // The edit session must not keep a part that is gone: the sequence
  // editors and the model's own checks would read freed memory.
  if (Part** edited = TheModelSeams().gui.editSessionPart(); edited != nullptr && *edited == part) *edited = nullptr;
  StampPartListChange();
  FreeModelObject(part);
}

// Puts the part at the head of the chain, so no walk is needed and the latest linked part comes
// first. It must not be in the chain already: linking the head again would make it its own
// successor.
void LinkPartToSequence(Part* part) {
  Sequence* sequence = part->sequence;
  if (sequence == nullptr) return;
  part->previousOfSequence = nullptr;
  part->nextOfSequence = sequence->parts;
  if (sequence->parts != nullptr) sequence->parts->previousOfSequence = part;
  sequence->parts = part;
}

void UnlinkPartFromSequence(Part* part) {
  Sequence* sequence = part->sequence;
  if (sequence == nullptr) return;
  // A copied record may carry its source's links; only a part that its
  // neighbour really names is in the chain.
  Part* before = part->previousOfSequence;
  Part** link = before != nullptr ? &before->nextOfSequence : &sequence->parts;
  if (*link == part) {
    *link = part->nextOfSequence;
    if (part->nextOfSequence != nullptr) part->nextOfSequence->previousOfSequence = before;
  }
  // Cleared even when the part was not in the chain, so stale links from a copied record do not
  // survive.
  part->nextOfSequence = nullptr;
  part->previousOfSequence = nullptr;
}

// The old sequence is needed to unlink and the new one to link, so the assignment sits between the
// two. The cursor is then worked out again because it pointed at an event of the old sequence. A
// null sequence leaves the part in no chain.
void SetPartSequence(Part* part, Sequence* sequence) {
  ModelRealTimeSeams& realTime = TheModelSeams().realTime;
  realTime.holdPart(part, true);
  UnlinkPartFromSequence(part);
  part->sequence = sequence;
  LinkPartToSequence(part);
  UpdatePartCursor(part);
  realTime.holdPart(part, false);
  TheModelSeams().gui.markObjectChanged(part);
}

// The value is the new end tick before the shift, not a duration. The list needs no re-sorting,
// because CompareParts ignores the end, but the first part after the left locator is searched
// afresh since the part may now end on the other side of it.
void SetPartLength(Part* part, Ticks end) {
  ModelRealTimeSeams& realTime = TheModelSeams().realTime;
  realTime.holdPart(part, true);
  const bool longer = end > part->end;
  part->end = end;
  StampPartListChange();
  if (part->composition != nullptr) part->composition->firstPartAfterLeft = FindFirstPartAfterLeft(part->composition);
  UpdatePartCursor(part);
  realTime.holdPart(part, false);
  if (longer) {
    TheModelSeams().gui.markObjectChanged(part);
  } else {
    TheModelSeams().gui.redrawLanes(RedrawWhile::kArrangementHosted, part->track);
  }
}

Ticks PartStart(const Part* part) { return ClampedAtZero(static_cast<std::int64_t>(part->start) + part->shift); }

Ticks PartEnd(const Part* part) {
  // Tested before the shift is added, so a negative shift cannot turn an endless part into a
  // finite one.
  if (part->end >= kEndless) return kEndless;
  return ClampedAtZero(static_cast<std::int64_t>(part->end) + part->shift);
}

// Outside a composition the part's own player counts, and the composition's initial part uses
// OwnPlayerId. Otherwise the track's player decides, except that in a song composition a track set
// to OwnPlayerId leaves the choice to the part.
PlayerId PartPlayer(const Part* part) {
  const Composition* composition = part->composition;
  if (composition == nullptr) return part->player;
  if (part == &composition->initialPart) return OwnPlayerId;
  const PlayerId trackPlayer = composition->trackPlayers[part->track & 0x7F];
  if (composition->type == kSongComposition && trackPlayer == OwnPlayerId) return part->player;
  return trackPlayer;
}

// Finds the first event to play from the left locator, and the tick at which that event's pass of
// the sequence begins. For a part from 0 to 4000 with length 960 and locator 2500, the offset
// within the pass is 580 and the base 1920, so an event at position 600 sounds at 2520. The cursor
// stays null if nothing is left to play.
void UpdatePartCursor(Part* part) {
  part->restartCursor = nullptr;
  part->restartBase = 0;
  const Sequence* sequence = part->sequence;
  if (sequence == nullptr || sequence->events == nullptr || part->composition == nullptr) return;
  const Ticks left = part->composition->leftLocator;
  const Ticks start = PartStart(part);
  const Ticks end = PartEnd(part);
  if (left >= end) return;

  const Ticks length = sequence->length;
  // A sequence of length zero or endless length is played once and does not wrap.
  const bool loops = length > 0 && length < kEndless;
  Event* cursor = sequence->events;
  std::int64_t base = start;
  if (start < left) {
    const std::int64_t offset = static_cast<std::int64_t>(left) - start;
    const Ticks inPass = loops ? WrapTicks(offset, length) : static_cast<Ticks>(std::min<std::int64_t>(offset, kEndless));
    base = loops ? offset - inPass + start : start;
    while (cursor != nullptr && cursor->position < inPass) cursor = cursor->Next();
    // No event is left in this pass. A looping part goes on with the first event of the next one:
    // in the example the base becomes 2880.
    if (cursor == nullptr) {
      if (!loops) return;
      cursor = sequence->events;
      base += length;
    }
  }
  // The end is exclusive, so an event falling exactly on it is not played.
  if (base + cursor->position >= end) return;
  part->restartCursor = cursor;
  part->restartBase = static_cast<Ticks>(base);
}

// Sorts by effective start, shift included, then by track. Changing a start, shift or track of a
// listed part can therefore break the list's order unless the part is taken out and inserted
// again.
int CompareParts(const Part* a, const Part* b) {
  const Ticks startA = PartStart(a);
  const Ticks startB = PartStart(b);
  if (startA != startB) return startA < startB ? -1 : 1;
  if (a->track != b->track) return a->track < b->track ? -1 : 1;
  return 0;
}

bool IsKeyMapPart(const Part* part) {
  return part->composition != nullptr && part->composition->type == kKeyMapComposition;
}

void DetachKeyMapPart(Part* part) {
  // The engine may be playing the key while its sequence goes, and holding a
  // sequence walks its chain: both change under the hold.
  ModelRealTimeSeams& realTime = TheModelSeams().realTime;
  realTime.holdRealTime(true);
  realTime.unschedulePart(part);
  // Has to run before the sequence is cleared, because the chain is found through it.
  UnlinkPartFromSequence(part);
  part->sequence = nullptr;
  part->playCursor = nullptr;
  part->restartCursor = nullptr;
  part->restartBase = 0;
  realTime.holdRealTime(false);
}

std::int8_t PartMuteCount(const Part* part) { return LoadSharedByte(part->muteCount); }
void SetPartMuteCount(Part* part, int count) { StoreSharedByte(part->muteCount, count); }
std::int8_t PartTranspose(const Part* part) { return LoadSharedByte(part->transpose); }
void SetPartTranspose(Part* part, int semitones) { StoreSharedByte(part->transpose, semitones); }
std::int8_t PartVelocityOffset(const Part* part) { return LoadSharedByte(part->velocityOffset); }
void SetPartVelocityOffset(Part* part, int offset) { StoreSharedByte(part->velocityOffset, offset); }

void RelocatePart(ObjectMemory&, const void* oldData, void* newData) {
  auto* part = static_cast<Part*>(newData);
  // The old address is only compared, never read through; the record's contents are already at the
  // new place.
  for (Project* project = ProjectList(); project != nullptr; project = project->Next()) {
    if (project->currentPart == oldData) project->currentPart = part;
  }
  RelinkMovedChainMember(part, oldData);
  // The previous link counts as the owning composition only if its tag says so; otherwise no list
  // head is passed on for repair.
  Composition* owner = part->previous != nullptr && part->previous->tag == kCompositionCode
                           ? static_cast<Composition*>(part->previous)
                           : nullptr;
  RelinkMovedMember<Part>(part, owner != nullptr ? &owner->parts : nullptr);
  StampPartListChange();
  if (Part** edited = TheModelSeams().gui.editSessionPart(); edited != nullptr && *edited == oldData) *edited = part;
}

bool CheckPart(const void* data) {
  const auto* part = static_cast<const Part*>(data);
  if (part->tag != kPartCode) return false;
  if (!IsNullOrLive(part->next, kPartCode) || !IsNullOrLive(part->previous, kPartCode)) return false;
  // The part clipboard is accepted by its address, without asking the object memory about it.
  if (part->composition != &PartClipboard() && !IsLive(part->composition, kCompositionCode)) {
    return false;
  }
  if (!IsNullOrLive(part->sequence, kSequenceCode)) return false;
  for (const Part* chained : {part->nextOfSequence, part->previousOfSequence}) {
    if (chained != nullptr && !IsKeyMapPart(chained) && !IsLive(chained, kPartCode)) return false;
  }
  if (part->nextOfSequence != nullptr && part->nextOfSequence->previousOfSequence != part) return false;
  if (!IsNullOrLive(part->restartCursor, kEventCode)) return false;
  return part->track < kTrackCount;
}

}  // namespace velto
