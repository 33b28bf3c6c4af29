// The file choosers' preview: a file the user asks to hear is loaded as a
// fresh wave with a patch on the monitor output and played once; the next
// request (another file, the same file again, or the chooser's close)
// stops it and takes the wave and the patch out of the project again.
#include "kernel/text/Text.h"
#include "model/objects/Patch.h"
#include "model/objects/Wave.h"
#include "realtime/door/Devices.h"
#include "realtime/door/Preview.h"
#include "shell/sounds/SoundChoice.h"
#include "sound/addasound/AddASound.h"

namespace velto {
namespace {

SoundFilePreview& Preview() { return TheAddASoundState().preview; }

// Stops and frees what plays; true when the voice was still playing the
// file at `path` (asking again for the file that plays stops it).
bool StopFilePreview(const char* path) {
  if (Preview().patch == nullptr) return false;
  const bool playing = PatchPreviewPlays(Preview().voice, Preview().patch);
  // The voice stops before its patch goes.
  if (playing) StopPatchPreview(Preview().voice);
  // File names keep their case on this system.
  const bool same = playing && path != nullptr && StrEqual(path, Preview().wave->sourcePath, 0);
  DeletePatch(Preview().patch, 0);
  DeleteWave(Preview().wave);
  Preview() = {};
  return same;
}

void PlayFile(const char* path) {
  if (!EngineOutputRunning()) return;
  Patch* patch = NewMonitorPatchFromFile(path);
  if (patch == nullptr) return;
  Preview() = {patch->wave, patch, StartPatchPreview(patch, 1.0, 1.0)};
}

}  // namespace

void PreviewWaveFile(FourCC code, const char* path) {
  if (code == MakeCode("SET!")) return;
  if (StopFilePreview(path)) return;
  if (code == MakeCode("PRVW") && path != nullptr) PlayFile(path);
}

Wave* PreviewedWave() { return Preview().wave; }
Patch* PreviewedPatch() { return Preview().patch; }

}  // namespace velto
