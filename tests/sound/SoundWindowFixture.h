#pragma once
// The Sound Frame's bench for the sound library's own windows: as the frame's
// bench, with the skin settings of these windows (their layouts and the
// Program Editor's key colour) and what the windows remember at their
// defaults before and after each test.
#include "SoundFrameFixture.h"
#include "sound/SoundSettings.h"
#include "sound/frame/SoundWindowState.h"

namespace velto::test {

class SoundWindowTest : public SoundFrameTest {
 protected:
  void SetUp() override {
    ResetSoundSettings();
    ForgetSoundWindowState();
    SoundFrameTest::SetUp();
  }
  void TearDown() override {
    SoundFrameTest::TearDown();
    ForgetSoundWindowState();
    ResetSoundSettings();
  }
};

}  // namespace velto::test
