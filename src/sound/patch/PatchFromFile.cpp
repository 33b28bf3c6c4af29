#include "sound/patch/PatchFromFile.h"

#include <cstring>

#include "files/audio/AudioFiles.h"
#include "kernel/files/OsFind.h"
#include "kernel/files/Path.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Patch.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"
#include "model/sound/WaveSearch.h"
#include "shell/sounds/SoundChoice.h"
#include "sound/patch/PatchEditor.h"

namespace velto {
namespace {

// The wave the loader would reuse for the path, if any.
const Wave* WaveFromPath(const Project& project, const char* path) {
  for (const Wave* w = project.waves; w != nullptr; w = w->Next()) {
    if (std::strncmp(w->sourcePath, path, kWavePathSize - 1) == 0) return w;
  }
  return nullptr;
}

// The file's loop, read into the locators "LpStart" and "LpEnd", becomes
// the patch's loop and end.
void TakeFileLoop(Patch& patch, const Wave& wave) {
  if (const int loop = FindLocator(&wave, "LpStart"); loop >= 0) patch.loopStart = loop;
  if (const int end = FindLocator(&wave, "LpEnd"); end >= 0) patch.loopEnd = end;
}

}  // namespace

Patch* NewPatchFromWaveFile(const char* path) {
  Project* project = CurrentProject();
  // A chosen file that is gone is not looked for: the user chose it just now.
  if (project == nullptr || path == nullptr || !FileExists(path)) return nullptr;
  char name[256];
  NameOf(path, name, 15, 0);  // without folder and extension
  const Wave* before = WaveFromPath(*project, path);
  Wave* wave = LoadAudioFile(project, path, name, false);
  if (wave == nullptr) return nullptr;
  Patch* patch = NewPatch(project, false);
  if (patch == nullptr) {
    // A wave loaded for nothing would stay in the project unseen.
    if (wave != before) DeleteWave(wave);
    return nullptr;
  }
  patch->wave = wave;
  LinkPatch(project, patch);
  SetPatchWave(patch, wave, true);
  TakeFileLoop(*patch, *wave);
  return patch;
}

void PatchesForSoundChoice(SoundChoiceSeams& seams) { seams.newPatchFromWaveFile = NewPatchFromWaveFile; }

}  // namespace velto
