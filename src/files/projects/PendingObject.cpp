#include "files/projects/PendingObject.h"

#include "files/streams/LoadSave.h"
#include "model/Composition.h"
#include "model/Event.h"
#include "model/ObjectTypes.h"
#include "model/Part.h"
#include "model/Patch.h"
#include "model/Program.h"
#include "model/Project.h"
#include "model/Sequence.h"
#include "model/Wave.h"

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
