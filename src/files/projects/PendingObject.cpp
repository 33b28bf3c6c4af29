/*
 * Frees objects that a load has made but not linked, mostly from the destructor of a PendingObject
 * while the load unwinds. Sequences and compositions are cleared of their contents before the
 * object itself is freed.
 */
#include "files/projects/PendingObject.h"
#include "files/projects/ProjectRecords.h"

#include "files/streams/LoadSave.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Part.h"
#include "model/objects/Patch.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Wave.h"

namespace velto {

void FreeUnlinkedEvent(Event* event) { FreeEvent(event); }

void FreeUnlinkedPart(Part* part) { FreePart(part); }

void FreeUnlinkedSequence(Sequence* sequence) {
  ClearSequence(sequence);
  FreeModelObject(sequence);
}

void FreeUnlinkedComposition(Composition* composition) {
  ClearComposition(composition);
  FreeModelObject(composition);
}

void FreeUnlinkedPatch(Patch* patch) {
  Project* project = TheLoadSave().target;
  // The slot may point to the patch before LinkPatch has run, so it is emptied before the free;
  // otherwise the project would keep a dangling pointer. The comparison spares a slot that holds
  // another patch.
  if (project != nullptr && project->slots.patches[patch->word] == patch) project->slots.patches[patch->word] = nullptr;
  FreeModelObject(patch);
}

void FreeUnlinkedProgram(Program* program) {
  Project* project = TheLoadSave().target;
  if (project != nullptr && project->slots.programs[program->word] == program) {
    project->slots.programs[program->word] = nullptr;
  }
  FreeModelObject(program);
}

void FreeUnlinkedWave(Wave* wave) { FreeModelObject(wave); }

}  // namespace velto
