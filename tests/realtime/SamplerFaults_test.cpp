// Sample data and patch fields come from files: whatever they hold, no voice
// reads outside its wave, divides by zero or overflows.
#include <algorithm>
#include <cmath>
#include <limits>

#include "SamplerFixture.h"

namespace velto::test {
namespace {

using SamplerFaultTest = SamplerTest;

// Locator frames that lie outside the wave.
struct RegionCase {
  const char* what;
  // These are frames within the wave, not locator numbers; the test puts each one into a locator
  // of its own.
  std::int32_t start;      // -1 not set
  std::int32_t loopStart;
  std::int32_t loopEnd;
  bool sounds;             // after the first block
};

TEST_F(SamplerFaultTest, RegionsOutsideTheDataStopTheVoiceOrAreClamped) {
  const RegionCase cases[] = {
      {"start past the end", 5000, -1, -1, false},
      {"a negative start is a free locator: from frame 0, once", -7, -1, -1, false},
      {"loop end past the data", -1, -1, 1200, false},
      {"start after loop end", 600, -1, 500, false},
      {"a negative loop start is a free locator: no loop", -1, -9, -1, false},
      {"loop of length 0 plays once", -1, 400, 400, false},
      {"loop start after loop end plays once", -1, 700, 600, false},
  };
  for (const RegionCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The voices are shared by all rows, so the count checked below must start from none.
    ResetSamplerVoices();
    Wave* wave = ConstantWave(1000, 16384);
    Patch* patch = MakePatch(wave);
    // A patch field holds the number of a locator, and the locator holds the frame. For "start
    // past the end", locator 10 gets frame 5000 and patch->start becomes 10, while both loop
    // fields stay -1. Other negative frames, such as -7, do go through a locator, which is how a
    // free locator is told from an unset field.
    const std::int32_t frames[3] = {c.start, c.loopStart, c.loopEnd};
    std::int32_t* fields[3] = {&patch->start, &patch->loopStart, &patch->loopEnd};
    for (int i = 0; i < 3; ++i) {
      wave->locators[10 + i].frame = frames[i];
      *fields[i] = frames[i] == -1 ? -1 : 10 + i;
    }
    Start(patch);
    const std::vector<float> out = RenderLeft(3);
    EXPECT_EQ(ActiveVoiceCount(), c.sounds ? 1 : 0);
    // The wave is a constant 16384, which plays as 16384 / 32768 = 0.5, so a higher peak would
    // mean that other data had been mixed in.
    EXPECT_LE(Peak(out), 0.5f);
    if (c.sounds) {
      EXPECT_EQ(out.back(), 0.5f);
    }
  }
}

TEST_F(SamplerFaultTest, OneFrameLoopAtTheEndReadsOnlyItsOwnFrame) {
  // With cubic interpolation the neighbours after the last frame wrap into
  // a loop of one frame; a read past the data would change the value.
  Wave* wave = ConstantWave(64, 1000);
  // Frame 63 is the last of the 64, so with no loop end set the loop is that single frame.
  wave->locators[5].frame = 63;
  Patch* patch = MakePatch(wave);
  patch->loopStart = 5;
  patch->interpolation = 2;
  // A ratio that is not whole puts the read position between frames, so the interpolation really
  // uses the neighbours.
  ASSERT_NE(Start(patch, 1.37f), nullptr);
  const std::vector<float> out = RenderLeft(2, 256);
  for (const float sample : out) ASSERT_EQ(sample * 32768.0f, 1000.0f);
}

TEST_F(SamplerFaultTest, LocatorMovedBehindASoundingVoiceWrapsItIntoTheLoop) {
  Wave* wave = ConstantWave(4000, 16384);
  wave->locators[1].frame = 100;
  Patch* patch = MakePatch(wave);
  patch->loopStart = 1;
  SamplerVoice* voice = Start(patch);
  RenderBlock(1024);
  // One frame of the wave per output frame: the voice now stands well past the loop end about to
  // be set.
  ASSERT_EQ(voice->position, 1024);
  wave->locators[2].frame = 500;  // the loop now ends before the voice
  patch->loopEnd = 2;
  // The running voice has to pick up the changed patch and locator here, since it was started
  // before the loop end existed. At 1024 it is already past 500, so it must be brought back
  // between 100 and 499 rather than read on or stop.
  RenderBlock(1024);
  EXPECT_TRUE(voice->InUse());
  EXPECT_GE(voice->position, 100);
  EXPECT_LT(voice->position, 500);
}

TEST_F(SamplerFaultTest, WavesTheEngineCannotPlayAreRefused) {
  Wave* eightBit = ConstantWave(1000, 100);
  eightBit->bitsPerSample = 8;
  // 999 samples divide evenly into three channels, so the channel count is the only thing wrong
  // with this wave.
  Wave* threeChannels = ConstantWave(999, 100);
  threeChannels->channels = 3;
  Wave* noRate = ConstantWave(1000, 100);
  noRate->sampleRate = 0;
  Wave* empty = ConstantWave(1000, 100);
  // One byte is less than a single 16-bit sample, so the wave holds no whole frame.
  empty->dataSize = 1;
  for (Wave* wave : {eightBit, threeChannels, noRate, empty, static_cast<Wave*>(nullptr)}) {
    EXPECT_EQ(Start(MakePatch(wave)), nullptr);
  }
}

TEST_F(SamplerFaultTest, EngineRateOfZeroStartsNothing) {
  Patch* patch = MakePatch(ConstantWave(1000, 100));
  EngineRateWord().store(0);
  EXPECT_EQ(Start(patch), nullptr);
}

TEST_F(SamplerFaultTest, BadRatiosAndGainsStartNothing) {
  Patch* patch = MakePatch(ConstantWave(1000, 100));
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each bad ratio is paired with a good gain, and each bad gain below with a good ratio, so
  // either check has to refuse by itself. NaN needs care in such checks, as it compares false with
  // everything.
  for (const float ratio : {0.0f, -1.0f, inf, nan}) EXPECT_EQ(Start(patch, ratio, 1.0f), nullptr);
  for (const float gain : {0.0f, -1.0f, inf, nan}) EXPECT_EQ(Start(patch, 1.0f, gain), nullptr);
  // With the default ratio and gain, the busy count alone must now keep the patch from starting.
  patch->busyCount = 1;
  EXPECT_EQ(Start(patch), nullptr);
}

TEST_F(SamplerFaultTest, FieldsOutsideTheirRangesAreKeptInside) {
  Patch* patch = MakePatch(ConstantWave(100000, 32767));
  patch->volume = 255;
  patch->pan = -128;
  patch->filter = 300;
  patch->interpolation = 77;
  patch->pitchRatio = 0xFFFFFFFFu;
  patch->bendFactor = 1e30f;
  // Unlike a bad ratio or gain, wild patch fields do not refuse the start: they are brought into
  // range and the voice plays. The result only has to stay finite and below 16.
  ASSERT_NE(Start(patch, 38.0f, 1000.0f), nullptr);
  const std::vector<float> left = RenderLeft(2);
  EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float v) { return std::isfinite(v) && std::fabs(v) < 16.0f; }));
  EXPECT_EQ(Peak(Right()), 0.0f);  // pan -128 acts as -64
}

TEST_F(SamplerFaultTest, OutputStripBeyondTheDeskStopsTheVoice) {
  Patch* patch = MakePatch(ConstantWave(1000, 100));
  patch->output = 9;
  // The start succeeds with this output; the strip is judged when the voice is rendered, and the
  // voice ends there.
  ASSERT_NE(Start(patch), nullptr);
  RenderBlock(64);
  EXPECT_EQ(ActiveVoiceCount(), 0);
}

TEST_F(SamplerFaultTest, ReleaseOfZeroMillisecondsEndsAtOnce) {
  Patch* patch = MakePatch(ConstantWave(100000, 100));
  patch->release = 0;
  SamplerVoice* voice = Start(patch);
  // The wave has 100000 frames and only 128 are rendered in all, so the voice cannot end by
  // running out of data; only the release can stop it.
  RenderBlock(64);
  ReleaseVoice(voice);
  RenderBlock(64);
  EXPECT_EQ(Peak(Left(), 1), 0.0f);
  EXPECT_EQ(ActiveVoiceCount(), 0);
}

TEST_F(SamplerFaultTest, BlocksLongerThanTheBuffersAreCut) {
  Patch* patch = MakePatch(ConstantWave(100000, 100));
  ASSERT_NE(Start(patch), nullptr);
  for (AudioBuffer& buffer : buffers_) buffer.capacity = 512;
  RenderBlock(100000);
  // The voice moves on by the frames actually rendered, not by the 100000 asked for; otherwise the
  // next block would skip part of the wave.
  EXPECT_EQ(FirstActiveVoice()->position, 512);
}

// A stop posted to the player's mailbox names its voice by number.
TEST_F(SamplerFaultTest, VoiceNumbersOutsideThePoolAreIgnored) {
  SamplerVoice* const voice = Start(MakePatch(ConstantWave(100000, 100)));
  ASSERT_NE(voice, nullptr);
  RealTimeMailbox& box = ThePlayer().mailbox;
  box.serverRunning.store(false);
  box.serverTag.store(EventSource::Audio);  // no render runs: the poster serves it as the render would
  // The last number carries the voice's own index in its low 16 bits: for index 3 it would be
  // 0x10003. If the number were cut to 16 bits before the range check, this post would stop the
  // real voice.
  for (const std::int32_t number : {-1, 16, 0x7FFF, 0x10000, 0x10000 | voice->index}) {
    SCOPED_TRACE(number);
    PostToMailbox(box, PlayVoiceArguments{.start = false, .voice = number});
    EXPECT_EQ(ActiveVoiceCount(), 1);
  }
  RenderBlock(64);
  EXPECT_GT(Peak(Left()), 0.0f) << "the voice still sounds";
  // The same stop with the voice's own number does reach it.
  PostToMailbox(box, PlayVoiceArguments{.start = false, .voice = voice->index});
  // This also proves that posts are served here at all; without it, the loop above would pass even
  // if none had arrived.
  EXPECT_EQ(ActiveVoiceCount(), 0);
  // The player outlives this test, so its mailbox gets the timer as its server again.
  box.serverTag.store(EventSource::Timer);
}

}  // namespace
}  // namespace velto::test
