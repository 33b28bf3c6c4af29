// What the rest of the model tells the undo and the clipboards when objects
// go away or the object memory is about to move, and the check of what
// they hold.
#include "model/objects/Clipboards.h"
#include "model/objects/Event.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Project.h"
#include "model/objects/Reorganise.h"
#include "model/objects/Undo.h"
#include "model/objects/Wave.h"
#include "model/objects/WaveUndo.h"

namespace velto {
namespace {

bool ClipboardPlays(const Sequence& sequence) {
  for (const Part* part = PartClipboard().parts; part != nullptr; part = part->Next()) {
    if (part->sequence == &sequence) return true;
  }
  return false;
}

// Counts the events of a list held outside every project; false at a dead one.
bool CountHeldEvents(const Sequence& sequence, ObjectCensus& census) {
  for (const Event* event = sequence.events; event != nullptr; event = event->Next()) {
    if (!IsLive(event, kEventCode)) return false;
    ++census.events;
    if (event->type == kSysexEvent && event->sysex != nullptr) {
      if (!IsLive(event->sysex, kSysexCode)) return false;
      ++census.sysex;
    }
  }
  return true;
}

// Fault numbers of the held objects, after those of the project lists.
constexpr int kBadUndoSequence = 30;
constexpr int kBadUndoEvent = 31;
constexpr int kBadClipboardPart = 32;
constexpr int kBadClipboardEvents = 33;
constexpr int kBadWaveUndo = 34;

int CheckProjectUndo(const Project& project, ObjectCensus& census) {
  if (!CountHeldEvents(project.undo.sequence, census)) return kBadUndoSequence;
  const Event& copy = project.undo.eventCopy;
  if (project.undo.kind == kEventCode && copy.type == kSysexEvent && copy.sysex != nullptr) {
    if (!IsLive(copy.sysex, kSysexCode) || copy.sysex->owner != &copy) return kBadUndoEvent;
    ++census.sysex;
  }
  return 0;
}

int CheckClipboards(ObjectCensus& census) {
  const Composition& parts = PartClipboard();
  for (const Part* part = parts.parts; part != nullptr; part = part->Next()) {
    if (!IsLive(part, kPartCode) || part->composition != &parts) return kBadClipboardPart;
    ++census.parts;
  }
  if (!CountHeldEvents(parts.initialEvents, census)) return kBadClipboardEvents;
  if (!CountHeldEvents(EventClipboard(), census)) return kBadClipboardEvents;
  return 0;
}

// The sample editor's undo keeps the version an edit replaced outside every
// wave list: a wave the memory holds all the same.
int CheckWaveUndo(ObjectCensus& census) {
  const Wave* copy = TheWaveUndo().copy;
  if (copy == nullptr) return 0;
  if (!IsLive(copy, kWaveCode) || !CheckWave(copy)) return kBadWaveUndo;
  ++census.waves;
  return 0;
}

}  // namespace

void DropUndoHolding(Project* project, FourCC kind) {
  if (project != nullptr && project->undo.kind == kind) ClearUndo(project);
}

void ForgetSequenceInUndo(Sequence* sequence) {
  Project* project = sequence->owner;
  if (project != nullptr && sequence->copiedFrom == nullptr) {
    DropUndoHolding(project, kSequenceCode);
    if (project->undo.sequence.copiedFrom == sequence) ClearEditSessionCopy(project);
  }
  if (ClipboardPlays(*sequence)) ClearPartClipboard();
}

void DropAllUndoAndClipboards() {
  for (Project* project = ProjectList(); project != nullptr; project = project->Next()) {
    ClearUndo(project);
    ClearEditSessionCopy(project);
  }
  ClearClipboards();
}

int CheckHeldObjects(ObjectCensus& census) {
  for (const Project* project = ProjectList(); project != nullptr; project = project->Next()) {
    if (const int fault = CheckProjectUndo(*project, census)) return fault;
  }
  if (const int fault = CheckClipboards(census)) return fault;
  return CheckWaveUndo(census);
}

}  // namespace velto
