#pragma once
// The sample editor's one-level undo: the previous version of a wave that
// an edit replaced, kept outside every wave list, and the wave that
// replaced it (whose project the undo belongs to). Undoing swaps the two,
// so a second undo brings the change back.
#include "kernel/base/Outcome.h"

namespace velto {

struct Patch;
struct Project;
struct Wave;

struct WaveUndo {
  Wave* copy = nullptr;     // the previous version, unlinked
  Wave* current = nullptr;  // the version that replaced it
};
const WaveUndo& TheWaveUndo();

// Keeps `previous` (already unlinked) as the undo copy of `current`, after
// freeing an older copy.
void KeepWaveUndo(Wave* previous, Wave* current);
// Frees the copy, if one is held.
void DiscardWaveLaboUndo();
// Forgets the undo when `wave` is its copy or its current version (the
// wave is about to be deleted), freeing the copy in the second case.
void ForgetWaveUndoOf(const Wave* wave);

enum class WaveUndoResult { Swapped, NotSet, OtherProject };
// Links the copy into `project`, gives every patch that plays the current
// version the copy through `give` (which holds the patch's voices; locator
// references kept) and unlinks the current version, which becomes the copy.
// `shown` is set when `watched` was among the patches switched. Nothing
// changes unless the answer is Swapped.
using PatchWaveGiver = void (*)(Patch* patch, Wave* wave);
WaveUndoResult SwapWaveUndo(Project* project, PatchWaveGiver give, const Patch* watched, bool& shown);

}  // namespace velto
