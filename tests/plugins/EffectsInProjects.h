#pragma once
// The effect catalogue wired as the program wires it for projects: into the
// sound objects and into the project files, with the engine at 44.1 kHz.
#include "files/FilesFixture.h"
#include "files/FilesSeams.h"
#include "model/objects/SoundObjectSeams.h"
#include "plugins/PlugInOffers.h"
#include "plugins/vst/PlugInDatabase.h"
#include "realtime/mix/AudioEngine.h"

namespace velto::test {

inline void WireEffectsIntoProjects() {
  EffectsForSoundObjects(TheSoundObjectSeams());
  FilesSeams seams = TheFilesSeams();
  EffectsForFiles(seams);
  InstallFilesSeams(seams);
  SetEngineRate(44100);
}

// Project files with the effects wired in and no plug-in known yet.
class EffectsProjectTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    if (HasFatalFailure()) return;
    WireEffectsIntoProjects();
    ClearPlugInDatabase();
  }
};

}  // namespace velto::test
