/*
 * Swaps a rendered wave into the project in place of the edited one and keeps the old one for
 * undo. Patches are repointed one at a time, each under its own hold, both when a result is put in
 * place and through the callback given to the undo swap.
 */
#include "wavelabo/processing/WaveReplace.h"

#include "model/objects/CurrentObjects.h"
#include "model/objects/Patch.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"
#include "realtime/door/Holds.h"
#include "shell/sounds/WaveOverview.h"
#include "wavelabo/processing/WaveFunctions.h"

namespace velto {

void GivePatchWave(Patch* patch, Wave* wave) {
  const PatchHold hold(patch);
  patch->wave = wave;
}

void ReplaceEditedWave(Wave* old, Wave* result) {
  Project* project = old->owner;
  ForgetWaveOverview(old);
  if (project != nullptr) {
    UnlinkWave(old);
    // A result already in this project keeps its place in the list.
    if (result->owner != project) {
      UnlinkWave(result);
      LinkWave(project, result);
    }
    for (Patch* patch = project->patches; patch != nullptr; patch = patch->Next()) {
      if (patch->wave == old) GivePatchWave(patch, result);
    }
  }
  result->flags |= kWaveChanged;
  KeepWaveUndo(old, result);
}

Wave* PutResultInPlace(WaveResult& result, Wave* old) {
  Wave* made = result.Release();
  // Without a released wave, `old` stays linked and its patches untouched.
  if (made != nullptr) ReplaceEditedWave(old, made);
  return made;
}

Wave* CutWaveSelection(Wave* wave) {
  WaveResult result;
  if (RenderDeleted(wave, result) != WaveOutcome::kDone) return nullptr;
  return PutResultInPlace(result, wave);
}

WaveUndoResult UndoWaveChange(const Patch* watched, bool& shown) {
  // Copied before the swap, so both waves' overviews can be dropped afterwards.
  const WaveUndo undo = TheWaveUndo();
  const WaveUndoResult answer = SwapWaveUndo(CurrentProject(), GivePatchWave, watched, shown);
  if (answer == WaveUndoResult::Swapped) {
    ForgetWaveOverview(undo.copy);
    ForgetWaveOverview(undo.current);
  }
  return answer;
}

}  // namespace velto
