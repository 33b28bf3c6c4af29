#pragma once
// A new patch of the current project on an audio file: what a sound chosen
// from disk becomes (Choose-A-Sound, the Program Editor's "Add Waves").
namespace velto {

struct Patch;
struct SoundChoiceSeams;

// The file's wave (the one already loaded from it, else a new one named
// after the file) in a new linked patch that plays all of it, or the file's
// loop when it has one; null when the file is gone, does not load or no
// patch slot is free (the last two say why; a wave loaded for it then goes
// again).
Patch* NewPatchFromWaveFile(const char* path);

// The sound choice makes its patches from disk here.
void PatchesForSoundChoice(SoundChoiceSeams& seams);

}  // namespace velto
