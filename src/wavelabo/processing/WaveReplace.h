#pragma once
// How a changed wave takes the place of the one the sample editor edits:
// every patch of the project that played the old wave plays the new one
// (its voices held meanwhile, its locator references kept), the old wave
// leaves the project's list and stays as the one-level undo copy; undo
// swaps the two back.
#include <cstdint>

#include "model/objects/WaveUndo.h"
#include "wavelabo/processing/WaveResult.h"

namespace velto {

struct Patch;
struct Wave;

// Gives the patch the wave while its voices are held.
void GivePatchWave(Patch* patch, Wave* wave);
// `result` replaces `old` (linked) in old's project and is marked changed;
// old becomes the undo copy.
void ReplaceEditedWave(Wave* old, Wave* result);
// The finished result replaces `old` so; the target lets go of it.
Wave* PutResultInPlace(WaveResult& result, Wave* old);
// Cuts the selection out of the wave and puts the result in its place:
// locators after the selection move back by its length, the selection is
// cleared. Null (nothing changed, nothing said) without a selection or when
// memory is short.
Wave* CutWaveSelection(Wave* wave);
// The undo of the current project, as SwapWaveUndo answers it.
WaveUndoResult UndoWaveChange(const Patch* watched, bool& shown);

}  // namespace velto
