// The program's wiring hands the built-in effects to the mixing desk, the
// object model, the project files, the engine's parameter events and the
// shell's controller names.
#include <gtest/gtest.h>

#include "app/ProgramSeams.h"
#include "files/FilesSeams.h"
#include "model/objects/SoundObjectSeams.h"
#include "realtime/core/AudioPlugIns.h"
#include "shell/PlugInParameterSeams.h"

namespace velto {
namespace {

// Compares the entries InstallProgramSeams leaves in each set of seams with those the set's own
// reset puts back, so an entry the wiring missed compares equal and fails. The effect catalogue is
// instead probed by code.
class EffectsWiringTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallProgramSeams(); }
  void TearDown() override { ResetProgramSeams(); }
};

TEST_F(EffectsWiringTest, TheEffectCatalogueAndItsCallbacksAreInstalled) {
  const PlugInSeams& host = TheSoundObjectSeams().plugIns;
  EXPECT_GT(host.instanceSize(MakeCode("Rvb3")), 0);
  EXPECT_GT(host.instanceSize(MakeCode("LoFi")), 0);
  // A code outside the catalogue answers 0, so the positive sizes above depend on the code asked
  // for.
  EXPECT_EQ(host.instanceSize(MakeCode("TstA")), 0);
  const AudioPlugInSeams standInDesk = [] {
    const AudioPlugInSeams now = TheAudioPlugInSeams();
    ResetAudioPlugInSeams();
    const AudioPlugInSeams standIns = TheAudioPlugInSeams();
    InstallAudioPlugInSeams(now);
    return standIns;
  }();
  EXPECT_NE(TheAudioPlugInSeams().processEffect, standInDesk.processEffect);
  EXPECT_NE(TheAudioPlugInSeams().setParameter, standInDesk.setParameter);
  EXPECT_NE(TheAudioPlugInSeams().fillTimeInfo, standInDesk.fillTimeInfo);
  // Held by value, so the wired entries outlast the reset on the next line.
  const FilesSeams files = TheFilesSeams();
  ResetFilesSeams();
  EXPECT_NE(files.readEffectState, TheFilesSeams().readEffectState);
  EXPECT_NE(files.writeEffectState, TheFilesSeams().writeEffectState);
  EXPECT_NE(files.effectParameterCount, TheFilesSeams().effectParameterCount);
  const PlugInParameterSeams names = ThePlugInParameterSeams();
  ResetPlugInParameterSeams();
  EXPECT_NE(names.parameterName, ThePlugInParameterSeams().parameterName);
}

}  // namespace
}  // namespace velto
