/*
 * Moves the selected objects of one project into another and deletes what is left of the source.
 * Waves go first, then patches, programs, and last sequences and compositions, so that each step
 * finds the objects it refers to already settled. Patches and programs get new slots on the way,
 * and the maps from old to new slot are used to rewrite player ids while the arrangement is still
 * in the source. MergeProjectFile reads a project file, selects everything in it and merges it
 * into the current project.
 */
#include <cstring>

#include "files/FilesSeams.h"
#include "files/streams/LoadSave.h"
#include "files/projects/ProjectFiles.h"
#include "kernel/files/Path.h"
#include "kernel/messages/Message.h"
#include "model/objects/Composition.h"
#include "model/objects/Part.h"
#include "model/objects/Patch.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"

namespace velto {
namespace {

Wave* WaveWithPath(const Project& project, const char* path) {
  for (Wave* w = project.waves; w != nullptr; w = w->Next()) {
    if (std::strcmp(w->sourcePath, path) == 0) return w;
  }
  return nullptr;
}

// The wave a moved patch plays in the destination: the destination's wave of
// the same file, else the wave itself moved along.
Wave* WaveForDestination(Wave* wave, Project& destination) {
  // A wave that has already moved is returned as it is, so several patches can share one wave and
  // ask for it in turn.
  if (wave == nullptr || wave->owner == &destination) return wave;
  // Waves without a path are not compared, or two unrelated ones would be taken for the same file.
  if (wave->sourcePath[0] != '\0') {
    if (Wave* same = WaveWithPath(destination, wave->sourcePath)) return same;
  }
  UnlinkWave(wave);
  LinkWave(&destination, wave);
  return wave;
}

void MergeWaves(Project& source, Project& destination) {
  Wave* next = nullptr;
  for (Wave* wave = source.waves; wave != nullptr; wave = next) {
    // The successor is fetched before the wave can change lists, because its link then belongs to
    // the destination. The loops over patches, programs, sequences and compositions do the same.
    next = wave->Next();
    if (!wave->IsSelected()) continue;
    Wave* moved = WaveForDestination(wave, destination);
    // Every source patch is redirected, selected or not. When the destination already had the
    // file, the source's own wave stays behind and is deleted with the source.
    for (Patch* p = source.patches; p != nullptr; p = p->Next()) {
      if (p->wave == wave) p->wave = moved;
    }
  }
}

// Gives the lowest empty index, or -1 when all slots are taken.
int FreeSlot(void* const* slots, int count) {
  for (int i = 0; i < count; ++i) {
    if (slots[i] == nullptr) return i;
  }
  return -1;
}

// Moves the selected patches; false when a patch found no free slot.
bool MergePatches(Project& source, Project& destination, std::int32_t* map) {
  // The map is indexed by old slot and holds the new one, with -1 for a patch that did not move. A
  // patch going from slot 3 to slot 7 gives map[3] = 7.
  for (int i = 0; i < kPatchSlotCount; ++i) map[i] = -1;
  Patch* next = nullptr;
  for (Patch* patch = source.patches; patch != nullptr; patch = next) {
    next = patch->Next();
    if (!patch->IsSelected()) continue;
    const int slot = FreeSlot(reinterpret_cast<void* const*>(destination.slots.patches), kPatchSlotCount);
    if (slot < 0) {
      Message("Not all patches could be merged");
      // Patches not reached yet stay in the source and are deleted with it.
      return false;
    }
    const auto old = static_cast<std::int32_t>(patch->word);
    UnlinkPatch(patch);
    source.slots.patches[old] = nullptr;
    // Covers a patch whose wave was not selected and so was not handled by MergeWaves.
    patch->wave = WaveForDestination(patch->wave, destination);
    destination.slots.patches[slot] = patch;
    // The word of a patch is its slot number and must match its place in the destination's table;
    // the same goes for programs.
    patch->word = static_cast<std::uint32_t>(slot);
    LinkPatch(&destination, patch);
    map[old] = slot;
  }
  return true;
}

void MergePrograms(Project& source, Project& destination, bool allPatchesMoved, std::int32_t* map) {
  for (int i = 0; i < kProgramSlotCount; ++i) map[i] = -1;
  Program* next = nullptr;
  for (Program* program = source.programs; program != nullptr; program = next) {
    next = program->Next();
    if (!program->IsSelected()) continue;
    const int slot = FreeSlot(reinterpret_cast<void* const*>(destination.slots.programs), kProgramSlotCount);
    if (slot < 0) {
      // After a message about patches the user is not given a second one about programs.
      if (allPatchesMoved) {
        Message("Not all programs could be merged");
        return;
      }
      continue;
    }
    const auto old = static_cast<std::int32_t>(program->word);
    UnlinkProgram(program);
    source.slots.programs[old] = nullptr;
    destination.slots.programs[slot] = program;
    program->word = static_cast<std::uint32_t>(slot);
    LinkProgram(&destination, program);
    map[old] = slot;
  }
}

void MoveSequence(Sequence* sequence, Project& destination) {
  UnlinkSequence(sequence);
  LinkSequence(&destination, sequence);
}

// Selected sequences and compositions move; a moved composition takes the
// sequences its parts play along, so no part is left pointing into the
// deleted source.
void MergeArrangement(Project& source, Project& destination) {
  Sequence* nextSequence = nullptr;
  for (Sequence* s = source.sequences; s != nullptr; s = nextSequence) {
    nextSequence = s->Next();
    if (s->IsSelected()) MoveSequence(s, destination);
  }
  Composition* nextComposition = nullptr;
  for (Composition* c = source.compositions; c != nullptr; c = nextComposition) {
    nextComposition = c->Next();
    if (!c->IsSelected()) continue;
    for (Part* part = c->parts; part != nullptr; part = part->Next()) {
      // The owner test also handles sequences used by several parts: the first part moves the
      // sequence, and the later ones find it in the destination.
      if (part->sequence != nullptr && part->sequence->owner == &source) MoveSequence(part->sequence, destination);
    }
    if (source.currentComposition == c) source.currentComposition = nullptr;
    UnlinkComposition(c);
    LinkComposition(&destination, c);
  }
  // Key map parts do not move. Those playing a sequence that did are detached, so the sequence
  // keeps no link to a part that is deleted with the source.
  for (Part& part : source.keyMapParts) {
    if (part.sequence != nullptr && part.sequence->owner == &destination) {
      UnlinkPartFromSequence(&part);
      part.sequence = nullptr;
    }
  }
}

void RebuildPartChains(Project& project) {
  // All chain heads are emptied before any part is linked again, so nothing from before the merge
  // remains in a chain.
  for (Sequence* s = project.sequences; s != nullptr; s = s->Next()) s->parts = nullptr;
  for (Composition* c = project.compositions; c != nullptr; c = c->Next()) {
    for (Part* part = c->parts; part != nullptr; part = part->Next()) {
      part->nextOfSequence = nullptr;
      LinkPartToSequence(part);
    }
  }
  for (Part& part : project.keyMapParts) {
    part.nextOfSequence = nullptr;
    LinkPartToSequence(&part);
  }
}

template <class T>
void SelectEvery(T* first) {
  for (T* object = first; object != nullptr; object = object->Next()) object->flags |= kSelected;
}

}  // namespace

void MergeProject(Project* source, Project* destination) {
  // The source is deleted at the end, so merging a project into itself would destroy it.
  if (source == nullptr || destination == nullptr || source == destination) return;
  std::int32_t patchMap[kPatchSlotCount];
  std::int32_t programMap[kProgramSlotCount];
  MergeWaves(*source, *destination);
  const bool allPatchesMoved = MergePatches(*source, *destination, patchMap);
  // Player ids are rewritten in two passes, one for each map, and both come before
  // MergeArrangement takes the sequences and compositions out of the source.
  RemapPlayerIds(source, nullptr, patchMap, nullptr);
  MergePrograms(*source, *destination, allPatchesMoved, programMap);
  RemapPlayerIds(source, nullptr, nullptr, programMap);
  MergeArrangement(*source, *destination);
  // The source is gone from here on; callers must not use their pointer again.
  DeleteProject(source);
  RebuildPartChains(*destination);
}

Outcome MergeProjectFile(const char* path) {
  Project* current = CurrentProject();
  if (current == nullptr) return Outcome::Failed;
  char chosen[256] = {};
  if (!ChooseProjectToRead(path, "Merge Velto Project", chosen)) return Outcome::Failed;
  Project* source = ReadProject(chosen);
  // Reading made no project current; the one the user works on stays so.
  SetCurrentProjectPointer(current);
  if (source == nullptr) {
    Message("Couldn't open project '%s'", ShownFileName(chosen).text);
    return Outcome::Failed;
  }
  // MergeProject moves only what is selected, so selecting everything takes over the whole file.
  SelectEvery(source->compositions);
  SelectEvery(source->sequences);
  SelectEvery(source->patches);
  SelectEvery(source->programs);
  SelectEvery(source->waves);
  MergeProject(source, current);
  TheFilesSeams().showOpenedProject();
  return Outcome::Done;
}

}  // namespace velto
