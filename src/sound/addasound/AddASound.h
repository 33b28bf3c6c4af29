#pragma once
// Add-A-Sound: audio files (WAVE, AIFF, REX, MP3) become waves with patches
// that play them, optionally placed into the composition as a part, built
// into a new program of one key per sound, or sliced as a loop; the sound
// files are chosen in the one sound-file chooser, which plays a file on
// request (PreviewWaveFile).
#include <cstdint>
#include <span>
#include <string>

#include "kernel/bytes/FourCC.h"
#include "model/base/MusicalTime.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/PlayerId.h"

namespace velto {

struct Patch;
struct Sequence;
struct Wave;

// The command: the pop-up list of the four ways to add sounds.
void DoAddASound();
// One file, one patch (made the edited and only selected one); with
// `offerPart` the question "Also create a Part for it ?" and, on Yes, a part
// playing it at the song position. The new patch, or null.
Patch* AddASound(bool offerPart);
// Several files: a patch for each audio file, programs loaded from program
// files; the last new patch is the edited one, all new ones selected. How
// many patches were made.
std::int32_t JustAddSounds();
// The same for files already chosen: `folder` and the names in it.
std::int32_t AddSoundFiles(const char* folder, std::span<const std::string> names);
// "Add some sound(s) into new Program": the "New Program" dialog, the
// files, a zone for each new patch from the first key, and a part.
void AddSoundsIntoNewProgram();
// "Add-A-Loop & create Part": a file chosen and made a patch, then sliced.
void AddALoop();
// The slicing lives with the sample editor, above this library: the program
// installs it (null: the loop stays one sound, with the notice that slicing
// is not there).
using LoopSlicer = void (*)(Patch* patch);
void SetLoopSlicer(LoopSlicer slice);

// A one-note sequence as long as the patch's sound at its pitch and the
// project's tempo (snapped to the project's grid), named after the patch;
// null without memory.
Sequence* NewPartForPatch(Patch* patch);
// The ticks the patch's sound lasts (before snapping): the region's frames
// at the patch's pitch and the wave's rate, at `tempo` (thousandths of a
// beat per minute); 0 without a wave.
Ticks PatchSoundTicks(const Patch& patch, std::int32_t tempo);
// The part for the sequence at the song position in the current
// composition, on `player`; the sequence's length becomes the part's.
bool PlaceAtSongPosition(Sequence* sequence, PlayerId player);

// The values "New Program" keeps for the run.
struct NewProgramValues {
  std::int8_t firstKey = 36;
  std::int8_t createPart = -1;  // a switch: on
};

// What the file choosers' preview plays now.
struct SoundFilePreview {
  Wave* wave = nullptr;
  Patch* patch = nullptr;
  std::int32_t voice = -1;
};

// What Add-A-Sound and the preview keep while the program runs (the
// slicer the program installed stays when the choices are forgotten).
struct AddASoundState {
  NewProgramValues newProgram;
  SoundFilePreview preview;
  LoopSlicer slicer = nullptr;
};
AddASoundState& TheAddASoundState();
inline NewProgramValues& TheNewProgramValues() { return TheAddASoundState().newProgram; }
// The values "New Program" keeps, as a new run starts them.
void ForgetAddASoundChoices();

// ---- the file choosers' preview
// PRVW with a path plays the file (a second request for the file that plays
// stops it); 0 stops and frees what plays; SET! does nothing.
void PreviewWaveFile(FourCC code, const char* path);
// What the preview holds now (null when nothing).
Wave* PreviewedWave();
Patch* PreviewedPatch();

// The user functions SDAS and XTAS (the Sound Frame's ADAS button runs SDAS).
void InstallAddASoundActions();

}  // namespace velto
