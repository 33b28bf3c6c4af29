#pragma once
// The Sound Frame's bench for the sound library's own windows: as the frame's
// bench, with the skin settings of these windows (their layouts and the
// Program Editor's key colour) and what the mixing desk remembers at their
// defaults before and after each test.
#include "SoundFrameFixture.h"
#include "sound/SoundSettings.h"
#include "sound/mixer/MixingDesk.h"

namespace velto::test {

class SoundWindowTest : public SoundFrameTest {
 protected:
  void SetUp() override {
    ResetSoundSettings();
    ForgetMixingDeskChoices();
    SoundFrameTest::SetUp();
  }
  void TearDown() override {
    SoundFrameTest::TearDown();
    ForgetMixingDeskChoices();
    ResetSoundSettings();
  }
};

}  // namespace velto::test
