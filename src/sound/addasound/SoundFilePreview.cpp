// The file choosers' preview: a file the user asks to hear is loaded as a
// fresh wave with a patch on the monitor output and played once; the next
// request (another file, the same file again, or the chooser's close)
// stops it and takes the wave and the patch out of the project again.
#include "files/audio/AudioFiles.h"
#include "kernel/files/OsFind.h"
#include "kernel/files/Path.h"
#include "kernel/text/Text.h"
#include "model/CurrentObjects.h"
#include "model/Patch.h"
#include "model/Project.h"
#include "model/Wave.h"
#include "realtime/EngineDoor.h"
#include "shell/ShellSettings.h"
#include "sound/addasound/AddASound.h"

namespace velto {
namespace {

struct FilePreview {
  Wave* wave = nullptr;
  Patch* patch = nullptr;
  std::int32_t voice = -1;
};
FilePreview Preview;

// Stops and frees what plays; true when the voice was still playing the
// file at `path` (asking again for the file that plays stops it).
bool StopFilePreview(const char* path) {
  if (Preview.patch == nullptr) return false;
  const bool playing = PatchPreviewPlays(Preview.voice, Preview.patch);
  // The voice stops before its patch goes.
  if (playing) StopPatchPreview(Preview.voice);
  // File names keep their case on this system.
  const bool same = playing && path != nullptr && StrEqual(path, Preview.wave->sourcePath, 0);
  DeletePatch(Preview.patch, 0);
  DeleteWave(Preview.wave);
  Preview = {};
  return same;
}

void PlayFile(const char* path) {
  Project* project = CurrentProject();
  if (project == nullptr || !FileExists(path) || !EngineOutputRunning()) return;
  char name[256];
  NameOf(path, name, 15, 0);
  // Always a fresh copy: a wave the project plays is not touched.
  Wave* wave = LoadAudioFile(project, path, name, true);
  if (wave == nullptr) return;
  Patch* patch = NewPatch(project, false);
  if (patch == nullptr) {
    DeleteWave(wave);
    return;
  }
  patch->wave = wave;
  patch->output = static_cast<std::uint8_t>(AudioMonitorChannel);
  LinkPatch(project, patch);  // linked before its voice starts
  Preview = {wave, patch, StartPatchPreview(patch, 1.0, 1.0)};
}

}  // namespace

void PreviewWaveFile(FourCC code, const char* path) {
  if (code == MakeCode("SET!")) return;
  if (StopFilePreview(path)) return;
  if (code == MakeCode("PRVW") && path != nullptr) PlayFile(path);
}

Wave* PreviewedWave() { return Preview.wave; }
Patch* PreviewedPatch() { return Preview.patch; }

}  // namespace velto
