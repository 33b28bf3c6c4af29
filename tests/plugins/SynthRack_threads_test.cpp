// The Synth Rack's instruments changed on the GUI thread while the render
// thread plays them: each change keeps the render out until it is done,
// so no block ever runs an instrument that is being made or taken away.
#include "plugins/synthrack/SynthChooser.h"
#include "plugins/synthrack/SynthOutputRouting.h"
#include "SynthRackFixture.h"

namespace velto::test {
namespace {

using SynthRackThreadsTest = SynthRackEngineTest;

TEST_F(SynthRackThreadsTest, InstrumentsComeAndGoWhileTheRenderPlaysThem) {
  const std::int32_t synth = AddInstrument(TestPlugIn("TestSynth"));
  ASSERT_GE(synth, 0);
  RenderingThread render;
  int changes = 0;
  for (int round = 0; round < 20 || render.Blocks() < 40; ++round) {
    changes += ApplySynthChoice(0, synth) != 0 ? 1 : 0;
    ResetSynthOutputRouting(project(), 0);
    changes += ApplySynthChoice(0, -1) != 0 ? 1 : 0;
    if (round > 10000) break;
  }
  EXPECT_GE(render.Stop(), 40);
  EXPECT_GE(changes, 40);
}

}  // namespace
}  // namespace velto::test
