// The render thread plays voices while the GUI thread queues notes, holds
// patches and resets the engine: the lock and the queue keep them apart.
#include <atomic>
#include <thread>

#include "SamplerFixture.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

using SamplerThreadsTest = SamplerTest;

TEST_F(SamplerThreadsTest, GuiHoldsResetsAndQueuesWhileTheRenderPlays) {
  Wave* wave = ConstantWave(20000, 1000);
  wave->locators[0].frame = 100;
  Patch* first = MakePatch(wave);
  Patch* second = MakePatch(wave);
  first->loopStart = 0;
  second->loopStart = 0;
  const PlayerId firstId = IdOf(first);

  std::atomic<bool> done{false};
  std::atomic<int> blocks{0};
  std::thread render([&] {
    while (!done.load()) {
      // In MIDI a note-on with velocity 0 is a release, so each pass of the render thread queues a
      // note 40 and its end before it renders a block.
      WriteOutputRing(AudioClockRings(), 17, firstId, kNoteEvent, MidiWord(0x90, 40, 90), 0, 0);
      WriteOutputRing(AudioClockRings(), 300, firstId, kNoteEvent, MidiWord(0x90, 40, 0), 0, 0);
      RenderBlock(512);
      blocks.fetch_add(1);
    }
  });

  for (int round = 0; round < 300; ++round) {
    DispatchUserEvent(IdOf(second), kNoteEvent, MidiWord(0x90, static_cast<std::uint8_t>(round % 128), 80), 0);
    HoldPatchPlay(first, true);
    HoldPatchPlay(first, false);
    // Rounds 49, 99 and so on up to 299 reset the voices, six times in all, while the other thread
    // may be inside a block.
    if (round % 50 == 49) ResetSamplerVoices();
    std::this_thread::yield();
  }
  // The result is kept and asserted after the join: a failed ASSERT returns at once, and
  // destroying a thread that is still joinable ends the program.
  const bool rendered = SpinFor([&] { return blocks.load() >= 20; });
  done.store(true);
  render.join();
  ASSERT_TRUE(rendered) << blocks.load() << " blocks rendered";

  ResetSamplerVoices();
  EXPECT_EQ(ActiveVoiceCount(), 0);
  EXPECT_EQ(AudioEngineLockCount(), 0);
}

}  // namespace
}  // namespace velto::test
