#pragma once
// Offline renders with the effect catalogue wired as the program wires it:
// into the sound objects and into the audio plug-ins.
#include "model/objects/SoundObjectSeams.h"
#include "plugins/PlugInOffers.h"
#include "realtime/RenderFixture.h"

namespace velto::test {

class EffectsRenderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    EffectsForSoundObjects(TheSoundObjectSeams());
    EffectsForAudioPlugIns(TheAudioPlugInSeams());
  }
};

}  // namespace velto::test
