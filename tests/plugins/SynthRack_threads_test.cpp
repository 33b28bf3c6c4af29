// The Synth Rack's instruments changed on the GUI thread while the render
// thread plays them: each change keeps the render out until it is done,
// so no block ever runs an instrument that is being made or taken away.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "plugins/PlugInDatabase.h"
#include "plugins/PlugInOffers.h"
#include "plugins/SynthChooser.h"
#include "plugins/SynthOutputRouting.h"
#include "realtime/RenderFixture.h"

namespace velto::test {
namespace {

namespace fs = std::filesystem;

void Discard(AudioBuffer* const*, std::int32_t, void*, std::int32_t, std::int32_t) {}

class SynthRackThreadsTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    EffectsForSoundObjects(TheSoundObjectSeams());
    EffectsForAudioPlugIns(TheAudioPlugInSeams());
    ClearPlugInDatabase();
  }
  void TearDown() override {
    SetSynthSlotPlugin(project(), 0, nullptr);
    ClearPlugInDatabase();
    RenderTest::TearDown();
  }
};

TEST_F(SynthRackThreadsTest, InstrumentsComeAndGoWhileTheRenderPlaysThem) {
  const fs::path target = fs::path(std::getenv("VST_PATH")) / "TestSynth.so";
  fs::copy_file(fs::path(VELTO_TEST_PLUGIN_DIR) / "TestSynth.so", target, fs::copy_options::overwrite_existing);
  ASSERT_NE(AddPlugInEntry(target.c_str()), nullptr);
  const std::int32_t synth = FindPlugInByName("TestSynth");
  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::thread render([&] {
    while (!stop.load()) {
      RenderOutputBlock(Output(), 256, Discard, nullptr);
      blocks.fetch_add(1);
    }
  });
  int changes = 0;
  for (int round = 0; round < 20 || blocks.load() < 40; ++round) {
    changes += ApplySynthChoice(0, synth) != 0 ? 1 : 0;
    ResetSynthOutputRouting(project(), 0);
    changes += ApplySynthChoice(0, -1) != 0 ? 1 : 0;
    if (round > 10000) break;
  }
  stop.store(true);
  render.join();
  EXPECT_GE(changes, 40);
  EXPECT_GE(blocks.load(), 40);
}

}  // namespace
}  // namespace velto::test
