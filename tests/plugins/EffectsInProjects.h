#pragma once
// The effect catalogue wired as the program wires it for projects: into the
// sound objects and into the project files, with the engine at 44.1 kHz.
#include "files/FilesSeams.h"
#include "model/objects/SoundObjectSeams.h"
#include "plugins/PlugInOffers.h"
#include "realtime/mix/AudioEngine.h"

namespace velto::test {

inline void WireEffectsIntoProjects() {
  EffectsForSoundObjects(TheSoundObjectSeams());
  FilesSeams seams = TheFilesSeams();
  EffectsForFiles(seams);
  InstallFilesSeams(seams);
  SetEngineRate(44100);
}

}  // namespace velto::test
