/*
 * Keeps one pair of wave pointers in a function-local static and frees, forgets or exchanges them.
 * KeepWaveUndo empties the pair before filling it, so one unlinked copy at most is owned here.
 * SwapWaveUndo turns the pair round, which is why it can be repeated.
 */
#include "model/objects/WaveUndo.h"

#include "model/objects/ObjectTypes.h"
#include "model/objects/Patch.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"

namespace velto {
namespace {

WaveUndo& Undo() {
  static WaveUndo undo;
  return undo;
}

}  // namespace

const WaveUndo& TheWaveUndo() { return Undo(); }

void KeepWaveUndo(Wave* previous, Wave* current) {
  DiscardWaveLaboUndo();
  Undo() = WaveUndo{previous, current};
}

void DiscardWaveLaboUndo() {
  WaveUndo& undo = Undo();
  if (undo.copy != nullptr) FreeModelObject(undo.copy);
  undo = WaveUndo{};
}

void ForgetWaveUndoOf(const Wave* wave) {
  WaveUndo& undo = Undo();
  if (wave == nullptr) return;
  // Clearing the pair first leaves the next test comparing with null, so the caller's wave is not
  // freed here.
  if (undo.copy == wave) undo = WaveUndo{};
  if (undo.current == wave) DiscardWaveLaboUndo();
}

WaveUndoResult SwapWaveUndo(Project* project, PatchWaveGiver give, const Patch* watched, bool& shown) {
  WaveUndo& undo = Undo();
  shown = false;
  if (undo.copy == nullptr) return WaveUndoResult::NotSet;
  // Reads through undo.current, so a wave must be passed to ForgetWaveUndoOf before it is deleted.
  if (project == nullptr || undo.current->owner != project) return WaveUndoResult::OtherProject;
  Wave* restored = undo.copy;
  Wave* replaced = undo.current;
  // Linked first, so no patch is given a wave that is still outside the project.
  LinkWave(project, restored);
  for (Patch* patch = project->patches; patch != nullptr; patch = patch->Next()) {
    if (patch->wave != replaced) continue;
    give(patch, restored);
    if (patch == watched) shown = true;
  }
  UnlinkWave(replaced);
  undo = WaveUndo{replaced, restored};
  return WaveUndoResult::Swapped;
}

}  // namespace velto
