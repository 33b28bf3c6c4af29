/*
 * Creates, links, clears, deletes and relocates compositions and answers questions about their
 * parts, tracks and locators. Creation fills the object in and, given a name, enters it in its
 * project's sorted list. Deletion moves the project's current pointer away, clears the contents,
 * unlinks and then frees. Clearing takes the parts from the player under the real-time hold before
 * it frees them. The initial part and its sequence are embedded, so pointers to them aim into the
 * composition itself and have to be mended whenever it moves in memory.
 */
#include "model/objects/Composition.h"

#include <algorithm>
#include <bitset>

#include "model/objects/CurrentObjects.h"
#include "model/objects/ModelSeams.h"
#include "model/base/MuteBytes.h"
#include "model/objects/ObjectNotice.h"
#include "model/objects/Undo.h"
#include "model/objects/ObjectNames.h"
#include "model/objects/ObjectTypes.h"
#include "model/base/PartListStamp.h"
#include "model/objects/Project.h"

namespace velto {
namespace {


int CompareByName(const Composition* a, const Composition* b) { return CompareObjectNames(a->name, b->name); }

// The mask keeps the index between 0 and 127, inside the set; bitset::set throws on a larger one.
std::bitset<kTrackCount> UsedTracks(const Composition& composition) {
  std::bitset<kTrackCount> used;
  for (const Part* part = composition.parts; part != nullptr; part = part->Next()) used.set(part->track & 0x7F);
  return used;
}

// Playback never follows a part of a composition that is going away.
void ForgetPlayerPart(const Part* part) {
  PlayerPartState& player = ThePlayerPartState();
  if (player.nextPart == part) {
    player.nextPart = nullptr;
    player.nextPartTime = kEndless;
  }
}

// Another composition becomes current when the current one goes: the next
// one when it is first, else the first one.
void ReplaceCurrent(Project& project, Composition& going) {
  // Has to run while the list links are still good, so before the unlinking. When the going
  // composition is the only one, Next() is null and the project is left without a current
  // composition.
  Composition* replacement = project.compositions == &going ? going.Next() : project.compositions;
  project.currentComposition = replacement;
}

}  // namespace

// Without a name the composition enters no list and its owner stays null, so linking or freeing it
// is left to the caller.
Composition* NewComposition(Project* project, char type, const char* name) {
  Composition* composition = NewModelObject<Composition>(kCompositionCode);
  if (composition == nullptr) {
    ReportOutOfMemory();
    return nullptr;
  }
  InitComposition(composition, type);
  if (name != nullptr) {
    SetObjectName(composition->name, name);
    LinkComposition(project, composition);
  }
  return composition;
}

// Overwrites the whole object and frees nothing: parts and events it still holds must be cleared
// first, or they are lost.
void InitComposition(Composition* composition, char type) {
  *composition = Composition{};
  composition->tag = kCompositionCode;
  composition->type = type;
  composition->beatsPerBar = static_cast<std::uint8_t>(TheModelSeams().shell.currentBeatsPerBar());
  composition->leftLocator = 0;
  composition->rightLocator = type == kSongComposition ? kNewSongRightLocator : kEndless;

  // The embedded part plays the embedded sequence from 0 without end and is the only entry in that
  // sequence's part list. These pointers aim into this very object, so a plain copy of its bytes
  // would still point at the source.
  Part& part = composition->initialPart;
  Sequence& sequence = composition->initialEvents;
  InitPart(&part);
  InitSequence(&sequence);
  part.composition = composition;
  part.sequence = &sequence;
  part.start = 0;
  part.end = kEndless;
  SetObjectName(sequence.name, "Initial Events");
  sequence.length = kEndless;
  sequence.parts = &part;

  composition->arrangeValues[0] = 12;
  composition->arrangeValues[1] = 128;
  composition->arrangeValues[2] = 16;
  std::fill(std::begin(composition->trackPlayers), std::end(composition->trackPlayers), NoPlayerId);
}

void LinkComposition(Project* project, Composition* composition) {
  // Done before the insert, because the list is sorted by name and a later change could leave the
  // entry in the wrong place.
  FixObjectName(composition->name);
  ObjectListInsert<Composition>(&project->compositions, composition, nullptr, CompareByName);
  composition->owner = project;
  NotifyObjectChange(project, kInsertNotice, kCompositionCode, composition);
}

void UnlinkComposition(Composition* composition) {
  Project* project = composition->owner;
  // No owner means it is in no project list, as with an unnamed new composition or a clipboard.
  if (project == nullptr) return;
  ObjectListRemove(&project->compositions, composition);
  NotifyObjectChange(project, kDeleteNotice, kCompositionCode, composition);
  composition->owner = nullptr;
}

// Pending switches are dropped first so that none can lead to the freed block. The replacement is
// chosen before the unlinking, and the contents go before the object that holds them.
void DeleteComposition(Composition* composition) {
  TheModelSeams().gui.cancelCompositionSwitch();
  if (ThePlayerPartState().pendingSwitch == composition) ThePlayerPartState().pendingSwitch = nullptr;
  Project* project = composition->owner;
  if (project != nullptr && project->currentComposition == composition) {
    // Only the loss of the current composition stops playback and returns to zero; deleting
    // another one leaves the transport alone.
    if (TheModelSeams().realTime.isPlaying()) TheModelSeams().realTime.stopPlayback();
    TheModelSeams().realTime.locateToZero();
    ReplaceCurrent(*project, *composition);
  }
  // An undo copy has copiedFrom set and skips this, so throwing a copy away does not drop the
  // project's undo.
  if (project != nullptr && composition->copiedFrom == nullptr) DropUndoHolding(project, kCompositionCode);
  ClearComposition(composition);
  UnlinkComposition(composition);
  FreeModelObject(composition);
}

void ClearComposition(Composition* composition) {
  const Part* current = CurrentPart();
  if (current != nullptr && current->composition == composition) SetCurrentPart(nullptr, false);
  // Taken before anything is cleared; it decides at the end whether the editor is redrawn.
  const bool isCurrent = composition == CurrentComposition();
  ModelRealTimeSeams& realTime = TheModelSeams().realTime;
  realTime.holdRealTime(true);
  // First of two passes: under the hold each part leaves the schedule, the player's next-part slot
  // and its sequence's part list. The second pass can then free the parts outside the hold.
  for (Part* part = composition->parts; part != nullptr; part = part->Next()) {
    realTime.unschedulePart(part);
    ForgetPlayerPart(part);
    UnlinkPartFromSequence(part);
  }
  composition->firstPartAfterLeft = nullptr;
  realTime.holdRealTime(false);

  Part* next = nullptr;
  for (Part* part = composition->parts; part != nullptr; part = next) {
    // Read before the part is freed, since its link goes with it.
    next = part->Next();
    FreePart(part);
  }
  composition->parts = nullptr;
  StampPartListChange();
  ClearSequence(&composition->initialEvents);
  if (isCurrent) TheModelSeams().gui.redrawEditor(RedrawWhile::kArrangementHosted);
}

Composition* NthComposition(int n) {
  const Project* project = CurrentProject();
  if (project == nullptr || n < 0) return nullptr;
  for (Composition* c = project->compositions; c != nullptr; c = c->Next()) {
    // Undo copies do not use up a number: in a list of A, a copy of A, and B, n = 1 passes over
    // the copy and gives B.
    if (c->copiedFrom != nullptr) continue;
    if (n-- == 0) return c;
  }
  return nullptr;
}

bool HasSelectedParts(const Composition* composition) {
  for (const Part* p = composition->parts; p != nullptr; p = p->Next()) {
    if (p->IsSelected()) return true;
  }
  return false;
}

bool HasSeveralSelectedParts(const Composition* composition) {
  int count = 0;
  for (const Part* p = composition->parts; p != nullptr; p = p->Next()) {
    // Stops at the second selected part instead of counting them all.
    if (p->IsSelected() && ++count > 1) return true;
  }
  return false;
}

// A negative `from` starts at 0. With tracks 0, 1 and 3 in use, `from` 1 gives 2 and `from` 3
// gives 4.
int FirstFreeTrack(const Composition* composition, int from) {
  const std::bitset<kTrackCount> used = UsedTracks(*composition);
  for (int track = std::max(from, 0); track < kTrackCount; ++track) {
    if (!used.test(static_cast<std::size_t>(track))) return track;
  }
  return -1;
}

int HighestTrack(const Composition* composition) {
  int highest = -1;
  for (const Part* p = composition->parts; p != nullptr; p = p->Next()) highest = std::max<int>(highest, p->track);
  return highest;
}

// With nothing selected this passes null, which leaves the project without a current part. The
// selection itself is not changed.
void MakeFirstSelectedPartCurrent(Composition* composition) {
  Part* selected = composition->parts;
  while (selected != nullptr && !selected->IsSelected()) selected = selected->Next();
  SetCurrentPart(selected, false);
}

void SelectAllParts(Composition* composition, int how) {
  for (Part* p = composition->parts; p != nullptr; p = p->Next()) {
    const bool on = how == -1 ? true : how == 0 ? false : !p->IsSelected();
    p->flags = static_cast<std::uint16_t>(on ? p->flags | kSelected : p->flags & ~kSelected);
    // Marked even when the selection bit stays as it was.
    TheModelSeams().gui.markObjectChanged(p);
  }
}

Part* FindFirstPartAfterLeft(const Composition* composition) {
  for (Part* p = composition->parts; p != nullptr; p = p->Next()) {
    // The comparison is strict: with the left locator at 3840, a part ending at 3840 is passed
    // over and one ending at 3841 is taken.
    if (PartEnd(p) > composition->leftLocator) return p;
  }
  return nullptr;
}

void RecomputeCompositionCursors(Composition* composition) {
  composition->firstPartAfterLeft = FindFirstPartAfterLeft(composition);
  for (Part* p = composition->parts; p != nullptr; p = p->Next()) UpdatePartCursor(p);
  // The embedded initial part is in no list, so the loop above does not reach it.
  UpdatePartCursor(&composition->initialPart);
}

std::int8_t TrackMuteCount(const Composition* composition, int track) {
  // Each track's row holds the mute count at 0 and the solo count at 1. The mask keeps the row
  // within the 128 tracks.
  return LoadSharedByte(composition->muteSolo[track & 0x7F][0]);
}
std::int8_t TrackSoloCount(const Composition* composition, int track) {
  return LoadSharedByte(composition->muteSolo[track & 0x7F][1]);
}
void SetTrackMuteCount(Composition* composition, int track, int count) {
  StoreSharedByte(composition->muteSolo[track & 0x7F][0], count);
}
void SetTrackSoloCount(Composition* composition, int track, int count) {
  StoreSharedByte(composition->muteSolo[track & 0x7F][1], count);
}

void SetPartListBackLink(Composition* composition) {
  if (composition->parts != nullptr) composition->parts->previous = composition;
}

void ClearPartListBackLink(Composition* composition) {
  if (composition->parts != nullptr) composition->parts->previous = nullptr;
  if (composition->initialEvents.events != nullptr) composition->initialEvents.events->previous = nullptr;
}

// Works on the block at its new address; the old address serves to recognise and shift pointers
// that still aim at the old place. Each pointer to the composition or into it that is known here
// is mended.
void RelocateComposition(ObjectMemory&, const void* oldData, void* newData) {
  auto* composition = static_cast<Composition*>(newData);
  StampPartListChange();
  Project* project = composition->owner;
  if (project != nullptr) {
    if (project->currentComposition == oldData) project->currentComposition = composition;
    // The current part may be the embedded initial part. A pointer into the old block keeps its
    // offset within the new one.
    project->currentPart = Shifted(project->currentPart, oldData, sizeof(Composition), newData);
  }
  PlayerPartState& player = ThePlayerPartState();
  if (player.pendingSwitch == oldData) player.pendingSwitch = composition;
  RelinkMovedMember<Composition>(composition, project != nullptr ? &project->compositions : nullptr);

  for (Part* p = composition->parts; p != nullptr; p = p->Next()) p->composition = composition;
  // Rewritten only where a back-link was set: a null one stays null, here and for the initial
  // events below.
  if (composition->parts != nullptr && composition->parts->previous != nullptr) composition->parts->previous = composition;

  Sequence& initial = composition->initialEvents;
  composition->initialPart.composition = composition;
  composition->initialPart.sequence = &initial;
  initial.parts = &composition->initialPart;
  if (initial.events != nullptr && initial.events->previous != nullptr) initial.events->previous = &initial;
  // An edit session can have the embedded initial part open, so its pointer is shifted in the same
  // way.
  if (Part** edited = TheModelSeams().gui.editSessionPart(); edited != nullptr) {
    *edited = Shifted(*edited, oldData, sizeof(Composition), newData);
  }
}

// Looks at the tag and at the object's own pointers, each of which must be null or a live object
// of the expected type. It does not walk the lists.
bool CheckComposition(const void* data) {
  const auto* composition = static_cast<const Composition*>(data);
  if (composition->tag != kCompositionCode) return false;
  if (!IsNullOrLive(composition->next, kCompositionCode) || !IsNullOrLive(composition->previous, kCompositionCode)) {
    return false;
  }
  if (!IsNullOrLive(composition->parts, kPartCode) || !IsNullOrLive(composition->firstPartAfterLeft, kPartCode)) {
    return false;
  }
  return IsNullOrLive(composition->initialEvents.events, kEventCode);
}

}  // namespace velto
