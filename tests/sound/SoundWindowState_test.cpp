#include "sound/frame/SoundWindowState.h"

#include <gtest/gtest.h>

#include "sound/addasound/AddASound.h"
#include "sound/fields/LengthUnits.h"
#include "sound/mixer/MixingDesk.h"
#include "sound/program/ProgramEditor.h"
#include "sound/record/RecordAudio.h"

namespace velto {
namespace {

// What the sound windows remember while the program runs, all forgotten by
// the one reset a new run (or a test) starts with.
TEST(SoundWindowState, OneResetForgetsWhatEveryWindowRemembers) {
  TheAudioMixingDesk().section = kOutputsSection;
  TheAudioMixingDesk().selectedStrip[kChannelsSection] = 5;
  ProgramCurrentKey() = 100;
  TheNewProgramValues().firstKey = 126;
  KeptRecordAudioOptions().timeShift = 400;
  TheLengthFieldChoices().unit = kUnitMusical;

  ForgetSoundWindowState();

  EXPECT_EQ(TheAudioMixingDesk().section, kChannelsSection);
  EXPECT_EQ(TheAudioMixingDesk().selectedStrip[kChannelsSection], 0);
  EXPECT_EQ(ProgramCurrentKey(), 60);
  EXPECT_EQ(TheNewProgramValues().firstKey, 36);
  EXPECT_EQ(KeptRecordAudioOptions().timeShift, 0);
  EXPECT_EQ(LengthUnit(), kUnitSamples);
}

TEST(SoundWindowState, TheInstalledLoopSlicerOutlivesTheReset) {
  const LoopSlicer slicer = [](Patch*) {};
  SetLoopSlicer(slicer);
  ForgetSoundWindowState();
  EXPECT_EQ(TheAddASoundState().slicer, slicer);
  SetLoopSlicer(nullptr);
}

}  // namespace
}  // namespace velto
