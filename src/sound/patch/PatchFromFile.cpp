#include "sound/patch/PatchFromFile.h"

#include <cstring>

#include "files/audio/AudioFiles.h"
#include "kernel/files/OsFind.h"
#include "kernel/text/Text.h"
#include "model/CurrentObjects.h"
#include "model/Patch.h"
#include "model/Project.h"
#include "model/Wave.h"
#include "shell/sounds/SoundChoice.h"

namespace velto {
namespace {

// The file's name without folder and extension, at most 15 characters.
void NameOfFile(const char* path, char* name) {
  const char* slash = std::strrchr(path, '/');
  StrCopy(slash != nullptr ? slash + 1 : path, name, 15);
  if (char* dot = std::strrchr(name, '.')) *dot = 0;
}

}  // namespace

Patch* NewPatchFromWaveFile(const char* path) {
  Project* project = CurrentProject();
  // A chosen file that is gone is not looked for: the user chose it just now.
  if (project == nullptr || path == nullptr || !FileExists(path)) return nullptr;
  char name[256];
  NameOfFile(path, name);
  Wave* wave = LoadAudioFile(project, path, name, false);
  if (wave == nullptr) return nullptr;
  Patch* patch = NewPatch(project, false);
  if (patch == nullptr) return nullptr;
  patch->wave = wave;
  LinkPatch(project, patch);
  return patch;
}

void PatchesForSoundChoice(SoundChoiceSeams& seams) { seams.newPatchFromWaveFile = NewPatchFromWaveFile; }

}  // namespace velto
