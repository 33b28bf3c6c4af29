// "Delete Unused Patches & Waves": a patch stays when anything of the
// project can still play it (a track, a part or its events, the keyboard
// map, a program zone, the MIDI input and its routing, the metronome, the
// events of a sequence no part plays yet); a wave stays while a remaining
// patch plays it.
#include "kernel/messages/Message.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/objects/Part.h"
#include "model/objects/Patch.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "model/objects/Reorganise.h"
#include "model/objects/Sequence.h"
#include "model/objects/Wave.h"
#include "sound/wavemanager/WaveManager.h"

namespace velto {
namespace {

template <class T>
void ClearMarks(T* first) {
  for (T* object = first; object != nullptr; object = object->Next()) {
    object->flags = static_cast<std::uint16_t>(object->flags & ~kMarked);
  }
}

void MarkPlayer(const Project& project, PlayerId id) {
  if (Patch* patch = PatchOf(&project, id)) patch->flags |= kMarked;
}

void MarkEvents(const Project& project, const Sequence* sequence) {
  if (sequence == nullptr) return;
  for (const Event* event = sequence->events; event != nullptr; event = event->Next()) {
    if (EventHasPlayer(event)) MarkPlayer(project, event->player);
  }
}

void MarkPart(const Project& project, const Part& part) {
  const PlayerId player = PartPlayer(&part);
  if (player == OwnPlayerId) {
    MarkEvents(project, part.sequence);
  } else {
    MarkPlayer(project, player);
  }
}

void MarkComposition(const Project& project, const Composition& composition) {
  for (const PlayerId player : composition.trackPlayers) MarkPlayer(project, player);
  for (const Part* part = composition.parts; part != nullptr; part = part->Next()) MarkPart(project, *part);
  MarkEvents(project, &composition.initialEvents);
}

void MarkReachedPatches(const Project& project) {
  for (const Composition* c = project.compositions; c != nullptr; c = c->Next()) MarkComposition(project, *c);
  for (const PlayerId player : project.keyMap.trackPlayers) MarkPlayer(project, player);
  for (const Part& part : project.keyMapParts) {
    if (part.sequence != nullptr) MarkPart(project, part);
  }
  // Every zone record of a program, however it is laid out: never past its 128.
  for (const Program* program = project.programs; program != nullptr; program = program->Next()) {
    for (const ProgramZone& zone : program->zones) MarkPlayer(project, zone.destination);
  }
  // What the user plays live and what a sequence not yet placed would play.
  MarkPlayer(project, project.midiInputPlayer);
  for (const PlayerId player : project.midiInputRouting) MarkPlayer(project, player);
  MarkPlayer(project, project.metronomeEvent.player);
  for (const Sequence* s = project.sequences; s != nullptr; s = s->Next()) {
    if (s->parts == nullptr) MarkEvents(project, s);
  }
}

}  // namespace

DeletedSounds DeleteUnusedPatchesAndWaves() {
  DeletedSounds deleted;
  Project* project = CurrentProject();
  if (project == nullptr) return deleted;
  ClearMarks(project->patches);
  MarkReachedPatches(*project);
  ClearMarks(project->waves);
  for (Patch* p = project->patches; p != nullptr; p = p->Next()) {
    if ((p->flags & kMarked) != 0 && p->wave != nullptr) p->wave->flags |= kMarked;
  }
  for (Patch *p = project->patches, *next = nullptr; p != nullptr; p = next) {
    next = p->Next();
    if ((p->flags & kMarked) != 0) continue;
    DeletePatch(p, 0);
    ++deleted.patches;
  }
  for (Wave *w = project->waves, *next = nullptr; w != nullptr; w = next) {
    next = w->Next();
    if ((w->flags & kMarked) != 0) continue;
    DeleteWave(w);
    ++deleted.waves;
  }
  ClearMarks(project->patches);
  ClearMarks(project->waves);
  Message("Deleted %i patch(es) and %i wave(s)", deleted.patches, deleted.waves);
  ReorganiseObjects();
  return deleted;
}

}  // namespace velto
