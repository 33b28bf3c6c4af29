#pragma once
// What every sample-editor command starts from: the window's patch and its
// wave, the values its dialogs remember, and the run of a titled dialog.
#include "controls/updaters/FramedUpdate.h"
#include "model/objects/Patch.h"
#include "wavelabo/window/WaveLaboWindow.h"

namespace velto {

inline Patch* WindowPatch() { return TheWaveLabo().patch; }
inline Wave* WindowWave() { return WindowPatch() != nullptr ? WindowPatch()->wave : nullptr; }
// The dialogs' values, kept by the window for the program run.
inline WaveLaboDialogValues& Remembered() { return TheWaveLabo().remembered; }

// Runs the dialog centred; true after OK.
inline bool Confirmed(FramedUpdate& dialog, const char* title) {
  RunFramedUpdate(dialog, -1, -1, title);
  return dialog.resultByte == kFramedUpdateOk;
}

}  // namespace velto
