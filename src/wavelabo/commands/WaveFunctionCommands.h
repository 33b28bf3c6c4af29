#pragma once
// The sample editor's "DSP Funx" menu and the wave functions it runs on the
// wave of the window's patch: each asks its values (kept for the program
// run), renders through the processing frame and puts the result in place
// of the wave in every patch that plays it, the old wave kept for the
// one-level undo; Copy To makes a new wave and patch instead.
#include <cstdint>

namespace velto {

class WaveResult;

// The pop-up of the menu title "DSP Funx" and the key D.
void ShowDspMenu();

void NormalizeWave();
void MuteWave();
void ReverseWave();
void GainFadeWave();
void CrossFadeLoop();
void CopyWaveTo();
void MixWaveWith();
void CropToPlayed();
void CropToSelection();
void CropWave(std::int32_t a, std::int32_t b);
// Also the keys Delete and Backspace while the wave has a selection.
void DeleteWaveSelection();
void RepeatWaveSelection();
void TimeStretchWave();
void CreateWaveForm();
void ProcessThroughPlugIn();

// Puts a wave function's result in place: with a name as a new wave played
// by a new patch (its name asked in "New Name"), without one in place of
// the window's wave. False when it was refused and deleted, or dropped
// because the program is asked to end.
bool AcceptResult(WaveResult& result, const char* newName);

}  // namespace velto
