/*
 * Keeps the list of open projects and the current one, and builds, switches, deletes and relocates
 * them. A project owns its compositions, sequences, patches, programs, waves and plug-ins through
 * lists, and embeds the key map, its parts and the undo sequence by value. Embedded parts are
 * pointed at from inside and outside the object, so a move has to rewrite those pointers.
 * Switching stops playback and closes views first, and deletion switches away before it frees
 * anything.
 */
#include "model/objects/Project.h"

#include <algorithm>

#include "kernel/text/Format.h"
#include "kernel/base/OsClock.h"
#include "kernel/system/ProjectFileLocks.h"
#include "kernel/text/Text.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/AudioPlugIn.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Grids.h"
#include "model/objects/ModelSeams.h"
#include "model/base/ModelSettings.h"
#include "model/objects/Undo.h"
#include "model/objects/ObjectNames.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Patch.h"
#include "model/objects/Program.h"
#include "model/objects/SoundObjectSeams.h"
#include "model/objects/Wave.h"
#include "model/objects/WaveUndo.h"

namespace velto {
namespace {

Project* projects = nullptr;
Project* current = nullptr;

// The first eight desk controllers; InitMidiInput continues with 12, 13 and so on from index 8.
constexpr std::uint8_t kFirstDeskControllers[] = {1, 7, 10, 11, 91, 93, 64, 0};
constexpr const char* kStripNameFormats[kMixerSectionCount] = {"Ch %i", "Aux %i", "Out %i"};
constexpr MixerStripPad kDefaultPad = {kUnityFader, 0.0f, kUnityFader, 1.0f, kUnityFader, 0.5f};

template <class T>
void SetOwners(T* first, Project* project) {
  for (T* object = first; object != nullptr; object = object->Next()) object->owner = project;
}

template <class T>
void FreeList(T*& head) {
  while (T* object = head) {
    // The head moves on before the object is freed, since its link cannot be read afterwards.
    // Single objects are not unlinked, which is enough only because the whole list goes.
    head = object->Next();
    FreeModelObject(object);
  }
}

// For sequences embedded in the project: the events are freed, but the sequence itself is part of
// the project's memory.
void FreeEventsOf(Sequence& sequence) {
  Event* next = nullptr;
  for (Event* event = sequence.events; event != nullptr; event = next) {
    next = event->Next();
    FreeEvent(event);
  }
  sequence.events = nullptr;
}

void InitTransport(Project& project) {
  project.metronomeOn = -1;
  InitEvent(&project.metronomeEvent);
  // A note-on on MIDI channel 10, key 37, at full velocity.
  project.metronomeEvent.data = MidiWord(0x99, 37, 127);
  project.countIn = kDefaultCountIn;
  project.grid = BuiltInGrid(kNewProjectGrid);
  project.swing = kDefaultSwing;
  project.tempo = kDefaultTempo;
  project.playSnap = kDefaultPlaySnap;
  // The cleared project would otherwise name MIDI player 0 here, because that is what id 0 means.
  project.clockPlayer = NoPlayerId;
  // The division comes first, so the entries lie in equal steps of whole ticks, starting at 0.
  for (int k = 0; k < kClockTableSize; ++k) project.clockTable[k] = k * (kTicksPerBeat / kClockTableSize);
  project.txStartDelay = kDefaultStartDelay;
  project.mtcPlayer = NoPlayerId;
  project.smpteFrameRate = kDefaultFrameRate;
}

void InitMixer(MixerStripSettings& mixer) {
  for (int section = 0; section < kMixerSectionCount; ++section) {
    for (int strip = 0; strip < kMixerStripCount; ++strip) {
      // Strips are numbered from 1 for display: strip 0 of section 1 becomes "Aux 1".
      Format(kStripNameFormats[section], mixer.names[section][strip], strip + 1);
      mixer.pads[section][strip] = kDefaultPad;
    }
  }
}

void InitSynthRouting(SynthOutputRouting& routing) {
  for (int pair = 0; pair < 16; ++pair) {
    // Pairs beyond the number of strips share the last strip, so the index stays within the mixer.
    // Both sides of a pair go to the same strip, panned to 0 and 127.
    const auto strip = static_cast<std::uint8_t>(std::min(pair, kMixerStripCount - 1));
    routing.strips[pair][0] = strip;
    routing.strips[pair][1] = strip;
    routing.pans[pair][0] = 0;
    routing.pans[pair][1] = 127;
  }
}

void InitMidiInput(Project& project) {
  project.midiInputPlayer = MakePlayerId(kMidiPlayerKind, 0);
  std::fill(std::begin(project.midiInputRouting), std::end(project.midiInputRouting), MidiInputPlayerId);
  std::copy(std::begin(kFirstDeskControllers), std::end(kFirstDeskControllers), project.mixingDeskControllers);
  for (int k = 0; k < kMixingDeskControllerCount - 8; ++k) {
    project.mixingDeskControllers[8 + k] = static_cast<std::uint8_t>(12 + k);
  }
}

// Every link of a sequence's chain of parts that points into `oldProject`'s
// embedded key-map parts moves with the project.
void ShiftKeyMapChainLinks(Project& project, const void* oldProject) {
  for (Sequence* s = project.sequences; s != nullptr; s = s->Next()) {
    // Walks by the address of each link, so that a link is corrected before it is followed; the
    // old address may no longer hold a part.
    for (Part** link = &s->parts; *link != nullptr; link = &(*link)->nextOfSequence) {
      *link = Shifted(*link, oldProject, sizeof(Project), &project);
      (*link)->previousOfSequence = Shifted((*link)->previousOfSequence, oldProject, sizeof(Project), &project);
    }
  }
}

// The embedded key-map composition and its parts point at each other again.
void RelinkKeyMap(Project& project) {
  Composition& keyMap = project.keyMap;
  keyMap.owner = &project;
  keyMap.parts = &project.keyMapParts[0];
  for (int key = 0; key < kKeyCount; ++key) {
    Part& part = project.keyMapParts[key];
    part.composition = &keyMap;
    part.previous = key > 0 ? &project.keyMapParts[key - 1] : nullptr;
    // The first part has no previous and the last no next, so the chain stays inside the array.
    part.next = key + 1 < kKeyCount ? &project.keyMapParts[key + 1] : nullptr;
  }
  keyMap.initialPart.composition = &keyMap;
  keyMap.initialPart.sequence = &keyMap.initialEvents;
  keyMap.initialEvents.parts = &keyMap.initialPart;
  keyMap.firstPartAfterLeft = nullptr;
}

// Back-links of embedded sequences exist only while a reorganisation runs.
void RepairEmbeddedBackLink(Sequence& sequence) {
  // Changed only where a back-link already exists; setting one otherwise would create a link that
  // normal operation does not have.
  if (sequence.events != nullptr && sequence.events->previous != nullptr) sequence.events->previous = &sequence;
}

}  // namespace

Project* ProjectList() { return projects; }
Project* CurrentProject() { return current; }
// The timer's pass reads the current project (for a plug-in's time info):
// the pointer changes only while no pass is inside, so none goes on with a
// project that is then deleted.
void SetCurrentProjectPointer(Project* project) {
  ModelRealTimeSeams& realTime = TheModelSeams().realTime;
  realTime.holdRealTime(true);
  current = project;
  realTime.holdRealTime(false);
}

// The new project is in the list but not current. It is initialised before insertion because
// InitProject clears the list links too. Gives null after reporting when memory runs out.
Project* NewProjectObject() {
  Project* project = NewModelObject<Project>(kProjectCode);
  if (project == nullptr) {
    ReportOutOfMemory();
    return nullptr;
  }
  InitProject(project);
  ObjectListInsert<Project>(&projects, project, nullptr, nullptr);
  return project;
}

void CreateKeyMapParts(Project* project) {
  Composition& keyMap = project->keyMap;
  InitComposition(&keyMap, kKeyMapComposition);
  for (int key = 0; key < kKeyCount; ++key) {
    Part& part = project->keyMapParts[key];
    InitPart(&part);
    // Each key has one part, which carries its key number as the track.
    part.track = static_cast<std::uint8_t>(key);
    part.mode = 'C';
    part.start = 0;
    part.end = kEndless;
  }
  // Comes last, after InitComposition and InitPart have run on the objects it links together.
  RelinkKeyMap(*project);
}

// Overwrites the whole object without freeing anything, so it is only for a project that owns
// nothing and is in no list yet.
void InitProject(Project* project) {
  *project = Project{};
  project->tag = kProjectCode;
  InitTransport(*project);
  InitMixer(project->mixer);
  for (SynthOutputRouting& routing : project->synthRouting) InitSynthRouting(routing);
  InitMidiInput(*project);
  CreateKeyMapParts(project);
  for (int k = 0; k < kStoredControllerPairCount; ++k) {
    // Pairs alternate between controller 7 at even and 10 at odd indices, with no player assigned.
    project->storedControllerPairs[k] = {NoPlayerId, static_cast<std::uint8_t>(k % 2 == 0 ? 7 : 10)};
  }
  // A new project counts as saved at the moment it is made.
  project->lastSaveTime = TickCount();
  InitSequence(&project->undo.sequence);
}

void DeleteProject(Project* project) {
  if (project == current) {
    // The first project in the list other than this one, or null if it is the only one.
    Project* other = projects != project ? projects : project->Next();
    SetCurrentProject(other);
    // Sets the pointer directly if the project is still current after the switch; it must not be
    // current while its contents are freed.
    if (current == project) SetCurrentProjectPointer(other);
  }
  // The loop reads the head anew each time and ends because UnlinkComposition takes the
  // composition out of the list.
  while (Composition* composition = project->compositions) {
    ClearComposition(composition);
    UnlinkComposition(composition);
    FreeModelObject(composition);
  }
  FreeEventsOf(project->keyMap.initialEvents);
  while (Sequence* sequence = project->sequences) {
    // Undo and the key-map parts can still refer to the sequence, so both let go of it before it
    // is cleared and freed.
    ForgetSequenceInUndo(sequence);
    for (Part& part : project->keyMapParts) {
      if (part.sequence == sequence) TheModelSeams().realTime.releaseKeyMapPart(&part);
    }
    ClearSequence(sequence);
    UnlinkSequence(sequence);
    FreeModelObject(sequence);
  }
  FreeList(project->mfdrs);
  FreeList(project->patches);
  FreeList(project->programs);
  if (project->waves != nullptr) {
    DiscardWaveLaboUndo();  // model state: freed even where no window is wired
    TheModelSeams().gui.discardWaveLaboUndo();
  }
  FreeList(project->waves);
  StampWaveListChange();
  for (int slot = 0; slot < kPlugInSlotCount; ++slot) RemovePlugIn(project, slot);
  Event& undoEvent = project->undo.eventCopy;
  // The undo copy owns sysex data only when an event was saved and that event is a sysex; other
  // kinds leave the pointer unread.
  if (project->undo.kind == kEventCode && undoEvent.type == kSysexEvent && undoEvent.sysex != nullptr) {
    FreeSysexData(undoEvent.sysex);
    undoEvent.sysex = nullptr;
  }
  FreeEventsOf(project->undo.sequence);
  // The project leaves the list only now, because its memory, including the list links, goes next.
  ObjectListRemove(&projects, project);
  FreeModelObject(project);
}

// Returns a static buffer that the next call overwrites, so copy the text to keep it. The name is
// whatever follows the last backslash: "C:\Songs\Demo" gives "Demo". An empty path gives
// "Unnamed".
const char* ProjectDisplayName(const Project* project) {
  static char text[kFormatCapacity];
  const char* path = project->path;
  const char* name = path;
  for (const char* c = path; *c != '\0'; ++c) {
    if (*c == '\\') name = c + 1;
  }
  StrCopy(path[0] == '\0' ? "Unnamed" : name, text, kMaxTextLength);
  return text;
}

// Null is allowed and leaves no project current. The previous project is not freed. MIDI input
// stays blocked for the whole switch, so both ends of the function must be reached.
void SetCurrentProject(Project* project) {
  if (project == current) return;
  ModelRealTimeSeams& realTime = TheModelSeams().realTime;
  SoundShellSeams& shell = TheSoundObjectSeams().shell;
  realTime.blockMidiInput(true);
  // Remembered before stopping, because playback resumes in the new project, from position zero,
  // only if it was running.
  const bool playing = realTime.isPlaying();
  if (playing) {
    realTime.stopPlayback();
    realTime.resetAudioEngine();
  }
  // The plug-in editor and both frames are cleared while the old project is still current, so
  // nothing on screen outlasts the pointer change.
  TheModelSeams().gui.closePlugInEditor();
  shell.clearSoundFrame();
  shell.clearStructureFrame();
  SetCurrentProjectPointer(project);
  if (project != nullptr) {
    realTime.locateToZero();
    if (playing) shell.startPlaying();
  }
  realTime.blockMidiInput(false);
}

// Replaces the current project. The new one is made first, so running out of memory leaves the old
// one in place. A composition type of 0 starts without a composition; any type other than song is
// named as a loop.
void NewProject(char compositionType) {
  Project* project = NewProjectObject();
  if (project == nullptr) return;
  Project* previous = current;
  SetCurrentProject(project);
  // By now the old project is no longer current, so DeleteProject does not switch to yet another
  // one.
  if (previous != nullptr) DeleteProject(previous);
  SoundShellSeams& shell = TheSoundObjectSeams().shell;
  SetLastProjectFile("");
  LetGoOfProjectFile();  // another instance may save the file now
  if (compositionType != 0) {
    const char* name = compositionType == kSongComposition ? "Unnamed Song" : "Unnamed Loop";
    if (Composition* composition = NewComposition(project, compositionType, name)) {
      shell.makeCompositionCurrent(composition);
      shell.waitCompositionSwitch();
    }
  }
  TheModelSeams().gui.redrawEditor(RedrawWhile::kAlways);
  shell.doUserFunc(kAudioMixingDeskCode);
  shell.doUserFunc(kArrangeEditorCode);
}

// Called after the memory has moved; oldData is compared and used for offsets, not read as a
// project. Every pointer to the project or into its embedded parts has to be renewed here, so a
// new embedded object that others point at needs a line here too.
void RelocateProject(ObjectMemory&, const void* oldData, void* newData) {
  auto* project = static_cast<Project*>(newData);
  if (current == oldData) current = project;
  RelinkMovedMember<Project>(project, &projects);
  SetOwners(project->compositions, project);
  SetOwners(project->sequences, project);
  SetOwners(project->mfdrs, project);
  SetOwners(project->patches, project);
  SetOwners(project->programs, project);
  SetOwners(project->waves, project);
  SetOwners(project->plugIns, project);
  RelinkKeyMap(*project);
  ShiftKeyMapChainLinks(*project, oldData);
  // The current part may be one of the embedded key-map parts, which moved along with the project.
  project->currentPart = Shifted(project->currentPart, oldData, sizeof(Project), project);
  if (Part** edited = TheModelSeams().gui.editSessionPart(); edited != nullptr) {
    *edited = Shifted(*edited, oldData, sizeof(Project), project);
  }
  RepairEmbeddedBackLink(project->keyMap.initialEvents);
  RepairEmbeddedBackLink(project->undo.sequence);
  UndoSnapshot& undo = project->undo;
  // The sysex data points back at the event that holds it, and that event is embedded in the
  // project.
  if (undo.eventCopy.sysex != nullptr) undo.eventCopy.sysex->owner = &undo.eventCopy;
  // The sequence noted for undo may itself be embedded in the project, such as the key map's
  // initial events.
  undo.eventSequence = Shifted(undo.eventSequence, oldData, sizeof(Project), project);
}

bool CheckProject(const void* data) {
  const auto* project = static_cast<const Project*>(data);
  return project->tag == kProjectCode && IsNullOrLive(project->next, kProjectCode) &&
         IsNullOrLive(project->previous, kProjectCode);
}

void RelocateMfdr(ObjectMemory&, const void*, void* newData) {
  auto* mfdr = static_cast<Mfdr*>(newData);
  // An Mfdr without an owner is in no project's list, so there is no head to correct.
  RelinkMovedMember<Mfdr>(mfdr, mfdr->owner != nullptr ? &mfdr->owner->mfdrs : nullptr);
}

bool CheckMfdr(const void* data) {
  const auto* mfdr = static_cast<const Mfdr*>(data);
  return mfdr->tag == kMfdrCode && IsNullOrLive(mfdr->next, kMfdrCode) && IsNullOrLive(mfdr->previous, kMfdrCode);
}

}  // namespace velto
