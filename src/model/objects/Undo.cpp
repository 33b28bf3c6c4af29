/*
 * Keeps one undo step per project, and beside it a copy of the sequence being edited, used for a
 * full undo and for detecting changes. Snapshots of compositions and sequences are records in the
 * project's own lists, marked by copiedFrom; an event snapshot lies inside the undo record.
 * Undoing exchanges contents between the live object and its snapshot and keeps the snapshot, so
 * undoing again brings the exchanged contents back. The kind in the undo record selects which sort
 * is undone or cleared, and kinds are never mixed in one step. Exchanges happen while playback is
 * held, because the player reads the same lists.
 */
#include "model/objects/Undo.h"

#include <algorithm>
#include <utility>

#include "kernel/messages/Errors.h"
#include "kernel/text/Format.h"
#include "kernel/messages/Message.h"
#include "kernel/memory/ObjectMemory.h"
#include "kernel/text/Text.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/ModelSeams.h"
#include "model/base/ModelSettings.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Part.h"
#include "model/base/PartListStamp.h"
#include "model/objects/Project.h"
#include "model/objects/EventIndex.h"
#include "model/objects/EventMarks.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

bool ShowsArrangement() { return TheModelSeams().gui.structureFrameClient() == kArrangeEditorCode; }

void MarkUndonePartsChanged(const Sequence& sequence) {
  for (Part* part = sequence.parts; part != nullptr; part = part->nextOfSequence) {
    TheModelSeams().gui.markObjectChanged(part);
  }
}

// Appends copies of the source's events to the (empty) target, in order;
// stops at the first copy that cannot be made.
void AppendEventCopies(const Sequence& source, Sequence& target) {
  Event* last = nullptr;
  for (const Event* event = source.events; event != nullptr; event = event->Next()) {
    Event* copy = CopyEvent(event, nullptr);
    // Each copy is fully linked before the next is made, so the target is a valid, shorter list at
    // this point.
    if (copy == nullptr) return;
    copy->next = nullptr;
    copy->previous = last;
    if (last != nullptr) {
      last->next = copy;
    } else {
      target.events = copy;
    }
    last = copy;
  }
}

// ---- taking snapshots

void CopyComposition(Project& project, const Composition& live) {
  Composition* copy = NewModelObject<Composition>(kCompositionCode);
  if (copy == nullptr) return ReportOutOfMemory();
  *copy = live;
  // The assignment also copied the live composition's pointers. Each one that refers to its lists
  // or its place in the project is cut or redirected before the copy is linked, so that the two do
  // not share parts.
  copy->next = nullptr;
  copy->previous = nullptr;
  copy->owner = nullptr;
  copy->copiedFrom = const_cast<Composition*>(&live);
  copy->parts = nullptr;
  copy->firstPartAfterLeft = nullptr;
  // The initial part and initial events are embedded in the record, so they have to point at each
  // other within the copy and not back into the live composition. The initial events themselves
  // are not part of the snapshot.
  copy->initialPart.composition = copy;
  copy->initialPart.sequence = &copy->initialEvents;
  copy->initialEvents.events = nullptr;
  copy->initialEvents.parts = &copy->initialPart;
  copy->initialPart.nextOfSequence = nullptr;
  LinkComposition(&project, copy);
  Part* previous = nullptr;
  for (const Part* part = live.parts; part != nullptr; part = part->Next()) {
    Part* partCopy = NewPart();
    if (partCopy == nullptr) return;
    *partCopy = *part;
    // The copied record still carries the live part's links in both chains, which must go before
    // InsertPart enters it. Its sequence pointer is kept: a composition snapshot duplicates parts,
    // not the events they play.
    partCopy->next = nullptr;
    partCopy->previous = nullptr;
    partCopy->nextOfSequence = nullptr;
    partCopy->previousOfSequence = nullptr;
    // Schedule state and hold count belong to the live part, since the copy is not being played.
    partCopy->scheduled = 0;
    partCopy->holdCount = 0;
    InsertPart(copy, partCopy, previous);
    previous = partCopy;
  }
}

// The player writes the play cursors of the parts it plays: the records are
// copied while it is held.
void SnapshotComposition(Project& project, const Composition& live) {
  ModelRealTimeSeams& realTime = TheModelSeams().realTime;
  realTime.holdRealTime(true);
  CopyComposition(project, live);
  realTime.holdRealTime(false);
}

void SnapshotSequence(Project& project, const Sequence& live) {
  // Created without a name so that it stays unlinked; name, number and events come from the record
  // copy that follows.
  Sequence* copy = NewSequence(&project, nullptr);
  if (copy == nullptr) return;
  CopySequenceRecord(&live, copy);
  // Linking comes last because copiedFrom is set by then: LinkSequence keeps the copied duplicate
  // number and does not treat the snapshot as a new namesake.
  LinkSequence(&project, copy);
}

// The sequence of the project whose event list holds the event, or null.
Sequence* SequenceHolding(Project& project, const Event* event) {
  const auto holds = [event](const Sequence& sequence) {
    for (const Event* e = sequence.events; e != nullptr; e = e->Next()) {
      if (e == event) return true;
    }
    return false;
  };
  for (Sequence* s = project.sequences; s != nullptr; s = s->Next()) {
    if (holds(*s)) return s;
  }
  // The initial events of compositions and of the key map are sequences too, but embedded ones
  // that do not stand in the project's sequence list, so they are searched separately.
  for (Composition* c = project.compositions; c != nullptr; c = c->Next()) {
    if (holds(c->initialEvents)) return &c->initialEvents;
  }
  if (holds(project.keyMap.initialEvents)) return &project.keyMap.initialEvents;
  return nullptr;
}

// Reads the header of the memory block around the event, so the event must be a live block of the
// object memory, not the copy embedded in the undo record.
std::uint32_t SerialOf(const Event* event) { return MemoryBlock::Of(event)->serial; }

void SnapshotEvent(Project& project, Event& live) {
  UndoSnapshot& undo = project.undo;
  CopyEvent(&live, &undo.eventCopy);
  // The copy is in no list, so its links are free to remember the address of the live event;
  // SnapshotEventIfStillThere reads it back from next.
  undo.eventCopy.next = &live;
  undo.eventCopy.previous = &live;
  undo.eventSequence = SequenceHolding(project, &live);
  undo.eventSerial = SerialOf(&live);
}

// ---- undoing

// Puts the parts sounding at the song position back into the player's
// schedule and makes the next one to start the player's next part.
void RescheduleAfterExchange(Composition& live) {
  ModelRealTimeSeams& realTime = TheModelSeams().realTime;
  PlayerPartState& player = ThePlayerPartState();
  // Part times count from the composition's start, the song position does not, so the origin is
  // taken off here and added again for nextPartTime.
  const Ticks now = player.songPosition - player.compositionOrigin;
  Part* part = live.parts;
  // Relies on the parts being in order of start. With now at 100 and parts at 0 to 50, 80 to 120
  // and 150 to 200, the first is over, the second is scheduled and the third becomes the next
  // part. A part starting exactly at 100 ends the loop and becomes the next part itself.
  for (; part != nullptr && PartStart(part) < now; part = part->Next()) {
    if (PartEnd(part) > now) realTime.schedulePart(part);
  }
  player.nextPart = part;
  player.nextPartTime = part != nullptr ? PartStart(part) + player.compositionOrigin : kEndless;
}

// The hold stands for the whole exchange, also for a composition that is
// not current: a queued composition switch reads its parts.
void UndoCompositionCopy(Composition& copy) {
  Composition& live = *copy.copiedFrom;
  ModelRealTimeSeams& realTime = TheModelSeams().realTime;
  const bool current = CurrentComposition() == &live;
  realTime.holdRealTime(true);
  // Track players and mute and solo states are copied one way, not exchanged: the snapshot keeps
  // its values, and undoing again brings back only the parts.
  std::copy(std::begin(copy.trackPlayers), std::end(copy.trackPlayers), std::begin(live.trackPlayers));
  // The size in bytes serves as the element count, which holds only while an element is one byte.
  std::copy(&copy.muteSolo[0][0], &copy.muteSolo[0][0] + sizeof copy.muteSolo, &live.muteSolo[0][0]);
  if (current) {
    // This has to come before the swap, while the parts known to the schedule are still reachable
    // through the live composition.
    for (Part* part = live.parts; part != nullptr; part = part->Next()) realTime.unschedulePart(part);
  }
  // Only the list heads change places; the links between the parts stay valid, but each part's
  // composition pointer has to be set again below.
  std::swap(live.parts, copy.parts);
  StampPartListChange();
  for (Part* part = live.parts; part != nullptr; part = part->Next()) part->composition = &live;
  for (Part* part = copy.parts; part != nullptr; part = part->Next()) part->composition = &copy;
  realTime.setCycle(&live);
  realTime.setCycle(&copy);
  if (current) RescheduleAfterExchange(live);
  realTime.holdRealTime(false);
  if (current) TheModelSeams().gui.redrawLanes(RedrawWhile::kArrangementHosted, -1);
}

bool UndoCompositions(Project& project) {
  // Refused with nothing changed unless the arrangement is on screen; the false result also keeps
  // Undo from announcing success.
  if (!ShowsArrangement()) {
    ShowBriefMessage("Undo contains parts ...");
    return false;
  }
  for (Composition* c = project.compositions; c != nullptr; c = c->Next()) {
    if (c->copiedFrom != nullptr) UndoCompositionCopy(*c);
  }
  return true;
}

void UndoSequenceCopy(Sequence& copy) {
  Sequence& live = *copy.copiedFrom;
  const bool sameLength = live.length == copy.length;
  HoldSequencePlay(&live, true);
  // Only events and length are exchanged, so a rename since the snapshot is not undone.
  std::swap(live.events, copy.events);
  // Each index was made for the list that has just moved to the other sequence, so both are
  // dropped.
  ForgetEventIndex(live);
  ForgetEventIndex(copy);
  std::swap(live.length, copy.length);
  HoldSequencePlay(&live, false);
  ModelGuiSeams& gui = TheModelSeams().gui;
  if (ShowsArrangement()) {
    // In the arrangement the parts need marking only when the length changed.
    if (!sameLength) MarkUndonePartsChanged(live);
    return;
  }
  const Part* current = CurrentPart();
  if (current != nullptr && current->sequence == &live) {
    if (sameLength) {
      gui.redrawLanes(RedrawWhile::kOtherHosted, -1);
    } else {
      gui.recomputeEventFlags();
    }
  }
  // Asked after the exchange, so the answer reflects the events that are now live.
  gui.setOnlySelected(SequenceHasSelection(&live));
}

void UndoSequences(Project& project) {
  for (Sequence* s = project.sequences; s != nullptr; s = s->Next()) {
    if (s->copiedFrom != nullptr) UndoSequenceCopy(*s);
  }
}

// The live event of an event snapshot when it is still held by the sequence
// it was in, is still the block the snapshot copied (same serial, so not
// freed and handed out again) and still at the same time; else null. The
// remembered pointers are only compared until the event is found in a list:
// the memory behind them may be free, or in the real-time side's hands.
Event* SnapshotEventIfStillThere(Project& project, const UndoSnapshot& undo) {
  const auto* remembered = static_cast<const Event*>(undo.eventCopy.next);
  if (remembered == nullptr) return nullptr;
  Sequence* holder = SequenceHolding(project, remembered);
  if (holder == nullptr || holder != undo.eventSequence) return nullptr;
  auto* live = const_cast<Event*>(remembered);
  if (SerialOf(live) != undo.eventSerial || live->position != undo.eventCopy.position) return nullptr;
  return live;
}

// Everything from the flag word to the end of the record changes places but
// the index mark, which belongs to the list member; the sysex bytes follow
// their event.
void ExchangeEventContents(Event& a, Event& b) {
  const std::uint16_t flags = a.flags;
  // The two arguments are not interchangeable: a is the member of a live list and its flags go
  // through SetEventFlags, while b is the copy in the undo record and takes a plain assignment.
  SetEventFlags(a, b.flags);
  b.flags = flags;
  std::swap(a.type, b.type);
  std::swap(a.player, b.player);
  std::swap(a.position, b.position);
  std::swap(a.quantizeShift, b.quantizeShift);
  std::swap(a.data, b.data);
  std::swap(a.length, b.length);
  std::swap(a.sysex, b.sysex);
  if (a.sysex != nullptr) a.sysex->owner = &a;
  if (b.sysex != nullptr) b.sysex->owner = &b;
}

// The player never sees a half-exchanged event: the check and the exchange
// happen while the player is held, with the sequence's parts out of play.
bool UndoEvent(Project& project) {
  UndoSnapshot& undo = project.undo;
  ModelRealTimeSeams& realTime = TheModelSeams().realTime;
  realTime.holdRealTime(true);
  Event* live = SnapshotEventIfStillThere(project, undo);
  if (live != nullptr) {
    HoldSequencePlay(undo.eventSequence, true);
    ExchangeEventContents(*live, undo.eventCopy);
    HoldSequencePlay(undo.eventSequence, false);
    StampEventListChange();  // a member of the list changed as a whole
  }
  // The player is released before the outcome is looked at, so it is not held while the error is
  // reported.
  realTime.holdRealTime(false);
  if (live == nullptr) {
    ReportError(1, kUndoModule, kUndoEventMoved);
    return false;
  }
  TheModelSeams().gui.redrawLanes(RedrawWhile::kOtherHosted, -1);
  return true;
}

void ClearUndoCompositions(Project& project) {
  Composition* next = nullptr;
  for (Composition* c = project.compositions; c != nullptr; c = next) {
    // Deleting frees the record, so its successor is fetched first.
    next = c->Next();
    if (c->copiedFrom != nullptr) DeleteComposition(c);
  }
}

void ClearUndoSequences(Project& project) {
  Sequence* next = nullptr;
  for (Sequence* s = project.sequences; s != nullptr; s = next) {
    next = s->Next();
    if (s->copiedFrom != nullptr) DeleteSequence(s);
  }
}

void ClearUndoEvent(UndoSnapshot& undo) {
  Event& copy = undo.eventCopy;
  // The data must be released before InitEvent resets the record and the pointer to it is lost.
  if (copy.type == kSysexEvent && copy.sysex != nullptr) FreeSysexData(copy.sysex);
  InitEvent(&copy);
  copy.next = nullptr;
  copy.previous = nullptr;
  copy.sysex = nullptr;
  undo.eventSequence = nullptr;
  undo.eventSerial = 0;
}

}  // namespace

void CopySequenceRecord(const Sequence* source, Sequence* target) {
  // Overwriting the record would lose the only pointer to events already in the target, so a
  // target that is not empty is refused and left as it was.
  if (target->events != nullptr) {
    ReportError(1, kUndoModule, kUndoCopyNotEmpty);
    return;
  }
  *target = *source;
  // The target ends up outside any list, without owner or parts, whatever the source had. The
  // caller links it, or keeps it embedded as the edit-session copy does.
  target->next = nullptr;
  target->previous = nullptr;
  target->owner = nullptr;
  target->copiedFrom = const_cast<Sequence*>(source);
  target->events = nullptr;
  target->parts = nullptr;
  target->holdCount = 0;
  AppendEventCopies(*source, *target);
}

void TakeUndoSnapshot(Project* project, void* object, bool add, const char* text) {
  if (AutoUndo == 0 || project == nullptr || object == nullptr) return;
  // Without add the old step is dropped here, before the object's type is looked at, so an object
  // of another type still clears the undo.
  if (!add) ClearUndo(project);
  UndoSnapshot& undo = project->undo;
  const FourCC tag = static_cast<const ObjectHeader*>(object)->tag;
  if (tag != kCompositionCode && tag != kSequenceCode && tag != kEventCode) return;
  // With add, an object may only join a step of its own kind; otherwise the existing step stays as
  // it is.
  if (undo.kind != 0 && undo.kind != tag) return;
  if (tag == kEventCode && undo.kind == kEventCode) ClearUndoEvent(undo);  // one event at a time
  undo.kind = tag;
  if (tag == kCompositionCode) SnapshotComposition(*project, *static_cast<Composition*>(object));
  if (tag == kSequenceCode) SnapshotSequence(*project, *static_cast<Sequence*>(object));
  if (tag == kEventCode) SnapshotEvent(*project, *static_cast<Event*>(object));
  // A null text leaves the present description in place, which suits objects added to a step that
  // already has one.
  if (text != nullptr) StrCopy(text, undo.text, kMaxTextLength);
}

void ClearUndo(Project* project) {
  if (project == nullptr) return;
  UndoSnapshot& undo = project->undo;
  const FourCC kind = undo.kind;
  if (kind == 0) return;
  // Cleared first, so that the deletions below do not come back here.
  undo.kind = 0;
  undo.text[0] = '\0';
  // The saved kind decides, since the one in the record is already 0.
  if (kind == kCompositionCode) ClearUndoCompositions(*project);
  if (kind == kSequenceCode) ClearUndoSequences(*project);
  if (kind == kEventCode) ClearUndoEvent(undo);
}

void Undo(Project* project) {
  if (project == nullptr) return;
  const UndoSnapshot& undo = project->undo;
  bool done = false;
  // The kind is not reset after an undo, so the next call exchanges the same contents back.
  switch (undo.kind) {
    case kCompositionCode: done = UndoCompositions(*project); break;
    case kSequenceCode:
      UndoSequences(*project);
      done = true;
      break;
    case kEventCode: done = UndoEvent(*project); break;
    default: ShowBriefMessage("Undo not set"); return;
  }
  if (done && GiveUndoMessage != 0) {
    char text[kFormatCapacity];
    Format("%s undone", text, undo.text);
    ShowBriefMessage(text);
  }
}

void FullUndo(Project* project) {
  if (project == nullptr) return;
  Sequence* live = project->undo.sequence.copiedFrom;
  if (live == nullptr) return;
  // The state before the full undo becomes an ordinary undo step, so Undo can bring it back. With
  // AutoUndo off no such step is taken.
  TakeUndoSnapshot(project, live, false, "Full Undo");
  const Ticks oldLength = live->length;
  // This outer hold spans clearing and refilling. ClearSequence lowers only its own hold, so the
  // parts do not return to play with an empty list in between.
  HoldSequencePlay(live, true);
  ClearSequence(live);
  live->length = project->undo.sequence.length;
  // The events are copied out of the session copy, not moved, so the full undo can be repeated
  // during the same session.
  AppendEventCopies(project->undo.sequence, *live);
  HoldSequencePlay(live, false);
  if (!ShowsArrangement()) {
    TheModelSeams().gui.recomputeEventFlags();
  } else if (live->length != oldLength) {
    MarkUndonePartsChanged(*live);
  }
}

void ShowCurrentUndo() {
  const Project* project = CurrentProject();
  if (project == nullptr) return CommonMessage(kNoCurrentProject);
  char text[kFormatCapacity];
  Format("Current undo = %s", text, project->undo.text);
  ShowMessage(text);
}

void BeginEditSessionCopy(Project* project, Part* part) {
  if (project == nullptr || part == nullptr || part->sequence == nullptr) return;
  // The session copy must be empty first, or CopySequenceRecord would refuse it and the old
  // session's events would remain.
  ClearEditSessionCopy(project);
  CopySequenceRecord(part->sequence, &project->undo.sequence);
}

void ClearEditSessionCopy(Project* project) {
  if (project == nullptr) return;
  Sequence& copy = project->undo.sequence;
  Event* next = nullptr;
  for (Event* event = copy.events; event != nullptr; event = next) {
    next = event->Next();
    FreeEvent(event);
  }
  // The sequence is embedded in the undo record, so it is reset and not freed. This also nulls
  // copiedFrom, which FullUndo and EditSessionChanged take to mean that no session is open.
  InitSequence(&copy);
}

bool EditSessionChanged(Project* project) {
  if (project == nullptr) return false;
  const Sequence& copy = project->undo.sequence;
  const Sequence* live = copy.copiedFrom;
  if (live == nullptr) return false;
  const Event* a = live->events;
  const Event* b = copy.events;
  // Both lists are walked in step and compared pair by pair, so the order counts too. Flags are
  // not compared, so merely selecting an event is no change.
  for (; a != nullptr && b != nullptr; a = a->Next(), b = b->Next()) {
    if (a->type != b->type || a->player != b->player || a->position != b->position ||
        a->quantizeShift != b->quantizeShift || a->data != b->data || a->length != b->length) {
      return true;
    }
  }
  // After equal pairs, a list that still has events is the longer one: four live events against
  // three copied leave a on the fourth, which counts as a change. Two lists that end together are
  // equal.
  return a != nullptr || b != nullptr;
}

}  // namespace velto
