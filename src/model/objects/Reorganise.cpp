/*
 * Checks that the objects in the project lists are sound and agree with the object memory's
 * counts, and prepares and finishes a reorganise, in which that memory moves its objects. The
 * checks walk the projects from the top down, add up a census and stop at the first fault with a
 * numbered code, 0 meaning none. OnReorganise handles the two phases: the first silences the
 * engine, drops undo and clipboards, checks everything and sets temporary back-links from first
 * members to their holders. The second clears those links, checks again and lets the engine
 * resume. The back-links may exist only between the two phases.
 */
#include "model/objects/Reorganise.h"

#include "kernel/messages/Errors.h"
#include "kernel/text/Format.h"
#include "kernel/messages/Message.h"
#include "kernel/memory/ObjectMemory.h"
#include "model/objects/AudioPlugIn.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/objects/EventIndex.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Part.h"
#include "model/objects/Patch.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Undo.h"
#include "model/objects/Wave.h"
#include "model/objects/WaveUndo.h"

namespace velto {
namespace {

constexpr FourCC kModule = MakeCode("OBJX");
constexpr FourCC kBroadcastKind = MakeCode("VLT!");
constexpr FourCC kReorganisedNotice = MakeCode("RORG");

// Result of the last check that really ran. The census beside it is replaced only when that check
// found no fault, so after a failure it still shows the last sound state.
int lastFault = 0;
ObjectCensus lastCensus;

void ShowCountMessage(const char* format, int count) {
  char text[kFormatCapacity];
  Format(format, text, count);
  ShowBriefMessage(text);
}

// Checks the events of one list (and their sysex data) with the two codes
// given; 0 when sound.
int CheckEventList(const Sequence& sequence, int eventCode, int sysexCode, ObjectCensus& census) {
  if (!EventIndexIsSound(sequence)) return eventCode;
  for (const Event* event = sequence.events; event != nullptr; event = event->Next()) {
    if (!CheckEvent(event)) return eventCode;
    ++census.events;
    // A sysex event without data passes here and adds nothing to the sysex count;
    // PrepareSequenceLinks deletes such events during a reorganise.
    if (event->type == kSysexEvent && event->sysex != nullptr) {
      if (!IsLive(event->sysex, kSysexCode) || !CheckSysexData(event->sysex)) return sysexCode;
      ++census.sysex;
    }
  }
  return 0;
}

int CheckCompositionObjects(const Composition& composition, ObjectCensus& census) {
  // Each kind of object has its own code, so the number shown to the user tells which list was at
  // fault.
  if (!CheckComposition(&composition)) return 2;
  ++census.compositions;
  for (const Part* part = composition.parts; part != nullptr; part = part->Next()) {
    if (!CheckPart(part)) return 3;
    ++census.parts;
  }
  return CheckEventList(composition.initialEvents, 4, 5, census);
}

// Counts the members of one list, each checked by `check`; false at the
// first unsound member.
template <class T>
bool CheckList(const T* first, bool (*check)(const void*), std::int32_t& count) {
  // A member is checked before its link to the next is followed. The count is added to the census,
  // so the totals run on over several projects.
  for (const T* member = first; member != nullptr; member = member->Next()) {
    if (!check(member)) return false;
    ++count;
  }
  return true;
}

// A slot entry is null or a member of the project's list of its type.
template <class T>
bool InList(const T* first, const T* entry) {
  if (entry == nullptr) return true;
  // Compares addresses only and never reads through `entry`, so even a pointer to a freed object
  // is simply reported as not found.
  for (const T* member = first; member != nullptr; member = member->Next()) {
    if (member == entry) return true;
  }
  return false;
}

int CheckSlots(const Project& project) {
  for (const AudioPlugIn* instance : project.slots.plugIns) {
    if (!InList(project.plugIns, instance)) return 14;
  }
  for (const Patch* patch : project.slots.patches) {
    // IsLive must come first: the owner may be read only from an object that still exists.
    if (patch != nullptr && (!IsLive(patch, kPatchCode) || patch->owner != &project)) return 15;
  }
  for (const Program* program : project.slots.programs) {
    if (program != nullptr && (!IsLive(program, kProgramCode) || program->owner != &project)) return 16;
  }
  for (const Part& part : project.keyMapParts) {
    // These parts lie inside the project record, so they aren't counted as live parts; they must
    // point back to this very project's keyboard map, and a key may have no sequence.
    if (part.composition != &project.keyMap || !IsNullOrLive(part.sequence, kSequenceCode)) return 17;
  }
  return 0;
}

// Patches, programs, waves, plug-in instances, the slots and the keyboard map.
int CheckSoundObjects(const Project& project, ObjectCensus& census) {
  if (!CheckList(project.patches, CheckPatch, census.patches)) return 10;
  if (!CheckList(project.programs, CheckProgram, census.programs)) return 11;
  if (!CheckList(project.waves, CheckWave, census.waves)) return 12;
  if (!CheckList(project.plugIns, CheckAudioPlugIn, census.plugIns)) return 13;
  if (const int fault = CheckSlots(project)) return fault;
  // The undo area is checked and counted by the undo's own hook.
  return CheckEventList(project.keyMap.initialEvents, 18, 19, census);
}

// Codes 1 to 19 come from this walk. It ends at the first fault, so the census is complete only
// when 0 is returned.
int CheckProjectObjects(const Project& project, ObjectCensus& census) {
  if (!CheckProject(&project)) return 1;
  ++census.projects;
  for (const Composition* c = project.compositions; c != nullptr; c = c->Next()) {
    if (const int fault = CheckCompositionObjects(*c, census)) return fault;
  }
  for (const Sequence* s = project.sequences; s != nullptr; s = s->Next()) {
    if (!CheckSequence(s)) return 6;
    ++census.sequences;
    if (const int fault = CheckEventList(*s, 7, 8, census)) return fault;
  }
  for (const Mfdr* m = project.mfdrs; m != nullptr; m = m->Next()) {
    if (!CheckMfdr(m)) return 9;
    ++census.mfdrs;
  }
  return CheckSoundObjects(project, census);
}

// Compares what the lists hold with what the object memory handed out.
int CompareLiveCounts(const ObjectCensus& census) {
  struct Expected {
    FourCC code;
    std::int32_t count;
    int fault;
  };
  // Finds objects that are live but reachable from no list, and the reverse. With 40 events in the
  // census but 41 live, the result is 105.
  const Expected expected[] = {
      {kProjectCode, census.projects, 101},   {kCompositionCode, census.compositions, 102},
      {kPartCode, census.parts, 103},         {kSequenceCode, census.sequences, 104},
      {kEventCode, census.events, 105},       {kSysexCode, census.sysex, 106},
      {kMfdrCode, census.mfdrs, 107},         {kPatchCode, census.patches, 108},
      {kProgramCode, census.programs, 109},   {kWaveCode, census.waves, 110},
      {kPlugInCode, census.plugIns, 111},
  };
  const ObjectMemory& heap = TheObjectMemory();
  for (const Expected& type : expected) {
    if (heap.FindType(type.code) == nullptr) {
      // An unregistered type has no live count to compare; it is reported and skipped rather than
      // made a fault.
      ReportError(1, kModule, 2249);
      continue;
    }
    if (static_cast<std::int64_t>(heap.LiveCount(type.code)) != type.count) return type.fault;
  }
  return 0;
}

// Outside a recording the real-time thread takes objects from the object
// memory only to fill its pools. With the pools paused it takes none, so
// the memory, the lists and the pool counts hold still while they are
// walked and compared.
class PausedRealTimePools {
 public:
  // The earlier state is remembered, not assumed: inside a reorganise the pools are already off,
  // and the check must leave them off when it ends.
  PausedRealTimePools() : wereEnabled_(realTime().poolsEnabled()) { realTime().setPoolsEnabled(false); }
  ~PausedRealTimePools() { realTime().setPoolsEnabled(wereEnabled_); }
  PausedRealTimePools(const PausedRealTimePools&) = delete;
  PausedRealTimePools& operator=(const PausedRealTimePools&) = delete;

 private:
  static ModelRealTimeSeams& realTime() { return TheModelSeams().realTime; }
  bool wereEnabled_;
};

int FindFault(ObjectCensus& census) {
  const PausedRealTimePools paused;
  // The heap is checked before any list in it is followed.
  if (!TheObjectMemory().CheckHeap()) return 200;
  for (const Project* p = ProjectList(); p != nullptr; p = p->Next()) {
    if (const int fault = CheckProjectObjects(*p, census)) return fault;
  }
  if (const int fault = CheckHeldObjects(census)) return fault;

  std::int32_t pooledEvents = 0;
  std::int32_t pooledSysex = 0;
  TheModelSeams().realTime.poolCounts(&pooledEvents, &pooledSysex);
  // Pooled events and sysex blocks are live but belong to no project list; without them the
  // comparison would report 105 or 106 for a sound project.
  census.events += pooledEvents;
  census.sysex += pooledSysex;
  return CompareLiveCounts(census);
}

// Before anything moves: nothing may play, record or hold a pointer.
void QuietEverything() {
  ModelRealTimeSeams& realTime = TheModelSeams().realTime;
  realTime.blockMidiInput(true);
  if (realTime.isPlaying()) {
    realTime.stopPlayback();
    if (realTime.isRecording()) realTime.dropRecording();
  }
  realTime.resetAudioEngine();
  realTime.waitSysexOutput();
  // Disabled before being released, since the real-time thread would otherwise fill them again.
  realTime.setPoolsEnabled(false);
  realTime.releasePools();
  TheModelSeams().gui.closePlugInEditor();
  DropAllUndoAndClipboards();
  DiscardWaveLaboUndo();
  TheModelSeams().gui.discardWaveLaboUndo();
}

void SetBackLinks(Project& project) {
  PrepareSequenceLinks(&project.keyMap.initialEvents);
  PrepareSequenceLinks(&project.undo.sequence);
  for (Composition* c = project.compositions; c != nullptr; c = c->Next()) {
    SetPartListBackLink(c);
    PrepareSequenceLinks(&c->initialEvents);
  }
  Sequence* next = nullptr;
  for (Sequence* s = project.sequences; s != nullptr; s = next) {
    // Read in advance, because the sequence may be deleted below.
    next = s->Next();
    // A sequence that is neither in the sequence pool nor used by a part is deleted here rather
    // than moved.
    if ((s->flags & kInSequencePool) != 0 || s->parts != nullptr) {
      PrepareSequenceLinks(s);
    } else {
      DeleteSequence(s);
    }
  }
}

void ClearBackLinks(Project& project) {
  ClearSequenceBackLink(&project.keyMap.initialEvents);
  ClearSequenceBackLink(&project.undo.sequence);
  for (Composition* c = project.compositions; c != nullptr; c = c->Next()) {
    ClearPartListBackLink(c);
    TheModelSeams().realTime.setCycle(c);
  }
  for (Sequence* s = project.sequences; s != nullptr; s = s->Next()) ClearSequenceBackLink(s);
}

bool BeginReorganise() {
  // The indexes hold event addresses; they are rebuilt when next needed.
  ForgetAllEventIndexes();
  QuietEverything();
  // Runs before the back-links are set, so the check sees the lists in their ordinary form. On a
  // fault nothing has been moved yet, and false refuses the reorganise.
  if (!CheckAllObjects()) {
    ShowMessage("Reorganize aborted");
    return false;
  }
  // The timer's pass reads the current project and composition even while
  // nothing plays: it stays out while they move (released at the end).
  TheModelSeams().realTime.holdRealTime(true);
  for (Project* p = ProjectList(); p != nullptr; p = p->Next()) SetBackLinks(*p);
  return true;
}

void EndReorganise() {
  // Undone before the hold is released and the check runs, so that neither meets a first member
  // whose `previous` names its holder.
  for (Project* p = ProjectList(); p != nullptr; p = p->Next()) ClearBackLinks(*p);
  TheModelSeams().realTime.holdRealTime(false);
  // A fault here only shows a message, as the objects have already moved; the engine is started
  // again either way.
  if (!CheckAllObjects()) ShowMessage("Reorganize failed");
  TheModelSeams().gui.broadcast(kBroadcastKind, kReorganisedNotice);
  ModelRealTimeSeams& realTime = TheModelSeams().realTime;
  realTime.setPoolsEnabled(true);
  realTime.locateToZero();
  realTime.blockMidiInput(false);
}

}  // namespace

bool ReorganiseObjects() { return TheObjectMemory().Reorganize(); }

bool MoveAllProjectObjects() { return TheObjectMemory().MoveAllObjects(); }

bool OnReorganise(ObjectMemory& heap, FourCC phase) {
  // Another object memory holds none of these objects, so it may go ahead without preparation.
  if (&heap != &TheObjectMemory()) return true;
  if (phase == kReorganizeInit) return BeginReorganise();
  // Whatever phase is not the first is taken as the end.
  EndReorganise();
  return true;
}

int FindObjectFault() {
  // A recording takes objects while it runs, so the counts wouldn't hold still. The 0 then means
  // not checked, and the last fault keeps its earlier value.
  if (TheModelSeams().realTime.isRecording()) return 0;
  ObjectCensus census;
  lastFault = FindFault(census);
  if (lastFault == 0) lastCensus = census;
  return lastFault;
}

// The argument has no effect. During a recording this returns true without having checked.
bool CheckAllObjects(bool /*infoDesk*/) {
  if (FindObjectFault() == 0) return true;
  char text[kFormatCapacity];
  Format("Internal error, code %i\nIt's best that you try to save with another filename, and restart",
         text, lastFault);
  ShowMessage(text);
  return false;
}

// Checks one project's own lists without the live counts, which cover all projects together, and
// leaves the last fault and census alone.
bool ProjectObjectsAreSound(const Project& project) {
  ObjectCensus census;
  return CheckProjectObjects(project, census) == 0;
}

int LastObjectCheckFault() { return lastFault; }
const ObjectCensus& LastObjectCensus() { return lastCensus; }

// Makes the first event's `previous` name the sequence and each sysex block name its event, so the
// holder of a moved object can be found from the object itself. Returns how many sysex events
// without data were deleted.
int PrepareSequenceLinks(Sequence* sequence) {
  if (sequence->events != nullptr) sequence->events->previous = sequence;
  int deleted = 0;
  Event* next = nullptr;
  for (Event* event = sequence->events; event != nullptr; event = next) {
    // Taken before the event may be freed.
    next = event->Next();
    if (event->type != kSysexEvent) continue;
    if (event->sysex != nullptr) {
      event->sysex->owner = event;
      continue;
    }
    ObjectListRemove(&sequence->events, event);
    FreeEvent(event);
    ++deleted;
  }
  // Set a second time because deleting the first event brings another to the head, and that one
  // must name the sequence too.
  if (sequence->events != nullptr) sequence->events->previous = sequence;
  if (deleted != 0) ShowCountMessage("%i empty-sysex events deleted", deleted);
  return deleted;
}

// Must follow each PrepareSequenceLinks before ordinary list code runs again: to that code
// `previous` is an event, not a sequence.
void ClearSequenceBackLink(Sequence* sequence) {
  if (sequence->events != nullptr) sequence->events->previous = nullptr;
}

}  // namespace velto
