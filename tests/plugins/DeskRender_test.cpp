// A song rendered offline through the mixing desk with a built-in effect in
// every insert of two Channels strips: the same samples from run to run and
// whatever the driver's hand-over size (the effects run without their tail
// logic here, which by design decides once a block, and the song never
// decays to silence, where the filters clear their tiny states at block ends).
#include <gtest/gtest.h>

#include <cmath>

#include "plugins/PlugInOffers.h"
#include "platform/system/FloatMode.h"
#include "plugins/base/PlugInInstance.h"
#include "plugins/EffectsRenderTest.h"
#include "realtime/RenderFixture.h"

namespace velto::test {
namespace {

constexpr std::int64_t kSongFrames = 44100;

class DeskRenderTest : public EffectsRenderTest {
 protected:
  void SetUp() override {
    EffectsRenderTest::SetUp();
    if (HasFatalFailure()) return;
    BuildSong();
    FillInserts();
  }

  Patch* LoopingPatch(int period, int amplitude, int strip) {
    Wave* wave = MakeWave(4096, 1, [=](int f, int) {
      return static_cast<int>(std::lround(amplitude * std::sin(2.0 * 3.14159265358979 * f / period)));
    });
    if (wave == nullptr) return nullptr;
    wave->locators[0].frame = 0;
    Patch* patch = MakePatch(wave);
    patch->loopStart = 0;
    patch->output = static_cast<std::uint8_t>(strip);
    return patch;
  }

  void BuildSong() {
    Patch* low = LoopingPatch(128, 9000, 0);
    Patch* high = LoopingPatch(64, 6000, 1);
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    const auto [first, second] = TwoTrackSong(IdOf(low), IdOf(high));
    // Notes that sound to the end: the filters set their tiny states to 0
    // after each block, so a decay to silence would end on block boundaries.
    AddNoteWith(first, 10, 60, 600);
    AddNoteWith(first, 500, 67, 5000);
    AddNoteWith(second, 300, 64, 5000);
  }

  // Strip 0 holds eight effects, strip 1 seven (the fifteen plug-in slots).
  void FillInserts() {
    const char* codes[] = {"Lpf1", "Lpf2", "MfLp", "Hpf2", "MfHp", "MfEq", "EDly", "Rvb1",
                           "DstA", "DstB", "LoFi", "VlPn", "MfLs", "Rvb3", "MfBp"};
    for (int i = 0; i < 15; ++i) {
      FourCC code = 0;
      for (int c = 0; c < 4; ++c) code = (code << 8) | static_cast<unsigned char>(codes[i][c]);
      AudioPlugIn* instance = SetMixerSlotPlugin(project(), kChannelsSection, i / 8, i % 8, code, nullptr);
      ASSERT_NE(instance, nullptr) << codes[i];
      SetEffectParam(*instance, kWetDryParam, 0.7f);
      // Always processed: where a tail ends depends on the block it ends in.
      StoreShared(AsEffect(*instance).common.tailMs, -1);
    }
  }

  std::vector<std::int16_t> RenderSong(std::int32_t handOver) { return PlaySongFromStart(kSongFrames, handOver); }
};

// The first frame where two renders differ, -1 when they do not.
std::int64_t FirstDifference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
  if (a.size() != b.size()) return 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return static_cast<std::int64_t>(i / 2);
  }
  return -1;
}

TEST_F(DeskRenderTest, TheSameSongGivesTheSameSamplesAtEveryHandOverSize) {
  const std::vector<std::int16_t> first = RenderSong(1024);
  ASSERT_EQ(first.size(), static_cast<std::size_t>(2 * kSongFrames));
  std::int64_t loud = 0;
  for (const std::int16_t sample : first) loud += std::abs(sample) > 100 ? 1 : 0;
  EXPECT_GT(loud, kSongFrames / 4);
  EXPECT_EQ(FirstDifference(RenderSong(1024), first), -1);
  for (const std::int32_t handOver : {256, 333, 64, 1000}) {
    EXPECT_EQ(FirstDifference(RenderSong(handOver), first), -1) << handOver;
  }
}

bool& SawFlushedDenormals() {
  static bool saw = false;
  return saw;
}

TEST_F(DeskRenderTest, EffectsRunWithDenormalsFlushedAndTheThreadGetsItsModeBack) {
  SawFlushedDenormals() = false;
  TheAudioPlugInSeams().processEffect = [](AudioPlugIn* instance, StripBuffers in, StripBuffers out,
                                           std::int32_t frames) {
    SawFlushedDenormals() = platform::DenormalsAreFlushed();
    return ProcessEffect(*instance, in, out, frames);
  };
  const bool before = platform::DenormalsAreFlushed();
  RenderSong(512);
  EXPECT_TRUE(SawFlushedDenormals());
  EXPECT_EQ(platform::DenormalsAreFlushed(), before);
}

}  // namespace
}  // namespace velto::test
