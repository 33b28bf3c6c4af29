// The gain, pan and balance laws and the buffer steps of the mix.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "realtime/mix/AudioMix.h"
#include "realtime/sampler/SamplerTables.h"
#include "TestAudioBuffer.h"

namespace velto {
namespace {

// Checks the steps of the mix one at a time on short buffers with known samples, without an engine
// around them. A TestBuffer pairs samples with a buffer state, and much here turns on that state:
// samples in a silent buffer are stale and must not be heard, while a scanned buffer already has
// its peak. Tests therefore put conspicuous values into silent buffers and check samples, state
// and peak after the call. The fixture resets the sampler settings and builds the sampler tables
// before a test runs.
constexpr float kUnity = 100.0f / 127.0f;

using test::TestBuffer;

class AudioMixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSamplerSettings();
    BuildSamplerTables();
  }
};

// The expected gains follow (n/100) squared, with n the value x 127 rounded to a whole number:
// 100/127 gives 1, 1.0 gives 1.27 x 1.27 = 1.6129, and 0.5 gives n = 64 and so 0.4096. Values
// outside 0 to 1 act like the nearer end.
TEST_F(AudioMixTest, FaderValuesGiveTheTableGains) {
  struct Case {
    float value;
    float gain;
  };
  // NAN has a case of its own because comparisons with it are false, so it can slip through an
  // ordinary range limit; it must give silence.
  const Case cases[] = {{kUnity, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.6129f}, {-0.5f, 0.0f}, {2.0f, 1.6129f},
                        {NAN, 0.0f},    {0.5f, 0.4096f}};
  for (const Case& c : cases) EXPECT_NEAR(FaderValueGain(c.value), c.gain, 1e-4f) << c.value;
}

TEST_F(AudioMixTest, PanMatrixFollowsPansBalanceAndVolume) {
  struct Case {
    StripSettings settings;
    PanMatrix expected;
  };
  // The settings are left gain, left pan, right gain, right pan, volume and balance. Balance gives
  // the left output min(1, 2 x (1 - b)) and the right min(1, 2 x b). In the last case b = 0.25
  // halves the right outputs: lr = 0.25 x 0.5 = 0.125 and rr = 0.875 x 0.5 = 0.4375.
  const Case cases[] = {
      // left hard left, right hard right, centre balance: a straight stereo pass
      {{kUnity, 0.0f, kUnity, 1.0f, kUnity, 0.5f}, {1.0f, 0.0f, 0.0f, 1.0f}},
      // both inputs centred
      {{kUnity, 0.5f, kUnity, 0.5f, kUnity, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}},
      // balance fully right: nothing reaches the left output
      {{kUnity, 0.5f, kUnity, 0.5f, kUnity, 1.0f}, {0.0f, 0.5f, 0.0f, 0.5f}},
      // balance a quarter: the right outputs at half
      {{kUnity, 0.5f, kUnity, 0.5f, kUnity, 0.25f}, {0.5f, 0.25f, 0.5f, 0.25f}},
      // volume 0: silence
      {{kUnity, 0.0f, kUnity, 1.0f, 0.0f, 0.5f}, {0.0f, 0.0f, 0.0f, 0.0f}},
      // a left gain of +4.2 dB and the volume at 0.5 (0.4096)
      {{1.0f, 0.0f, kUnity, 1.0f, 0.5f, 0.5f}, {1.6129f * 0.4096f, 0.0f, 0.0f, 0.4096f}},
      // pans unlike each other: left to right out is not right to left out
      {{kUnity, 0.25f, kUnity, 0.875f, kUnity, 0.5f}, {0.75f, 0.25f, 0.125f, 0.875f}},
      // and a balance to the left on top of them
      {{kUnity, 0.25f, kUnity, 0.875f, kUnity, 0.25f}, {0.75f, 0.125f, 0.125f, 0.4375f}},
  };
  for (const Case& c : cases) {
    const PanMatrix m = ComputePanMatrix(c.settings);
    EXPECT_NEAR(m.ll, c.expected.ll, 1e-4f);
    EXPECT_NEAR(m.lr, c.expected.lr, 1e-4f);
    EXPECT_NEAR(m.rl, c.expected.rl, 1e-4f);
    EXPECT_NEAR(m.rr, c.expected.rr, 1e-4f);
  }
}

TEST_F(AudioMixTest, PanMatrixEntriesBelowTheSilenceLevelAreZero) {
  // The left pan alone would make lr 1e-7, while -96 dB is about 1.6e-5. The check is for exactly
  // 0, not for a small number.
  const PanMatrix m = ComputePanMatrix({kUnity, 1e-7f, kUnity, 1.0f, kUnity, 0.5f});
  EXPECT_EQ(m.lr, 0.0f);  // 1e-7 is below -96 dB
}

// A strip fader case: 1.0 on the left input and 0.5 on the right, in these
// buffer states, and what each output holds after the fader.
struct FaderCase {
  std::uint8_t leftState;
  std::uint8_t rightState;
  float left;
  float right;
};

// Needs at least one audible side in the case, since it expects both buffers to end as unscanned
// signal: a side that came in silent then holds its share of the other one.
void ExpectFaded(const StripSettings& strip, const FaderCase& c) {
  TestBuffer left(8, 1.0f, c.leftState);
  TestBuffer right(8, 0.5f, c.rightState);
  ApplyStripFader(strip, left.buffer, right.buffer, 8);
  // The last of the 8 frames is read, so a loop that ends early is noticed.
  EXPECT_FLOAT_EQ(left.samples[7], c.left);
  EXPECT_FLOAT_EQ(right.samples[7], c.right);
  EXPECT_EQ(left.buffer.state, kBufferUnscannedSignal);
  EXPECT_EQ(right.buffer.state, kBufferUnscannedSignal);
}

TEST_F(AudioMixTest, StripFaderActsOnTheAudibleSides) {
  const StripSettings centred{kUnity, 0.5f, kUnity, 0.5f, kUnity, 0.5f};
  // Each input centred: half of it on each side; a silent side adds nothing.
  const FaderCase cases[] = {{kBufferUnscannedSignal, kBufferSilent, 0.5f, 0.5f},
                             {kBufferSilent, kBufferUnscannedSignal, 0.25f, 0.25f},
                             {kBufferUnscannedSignal, kBufferUnscannedSignal, 0.75f, 0.75f}};
  for (const FaderCase& c : cases) ExpectFaded(centred, c);
  // The samples of 1.0 lie in buffers marked silent. They must stay as they are, which shows that
  // the fader left the pair alone.
  TestBuffer left(8, 1.0f, kBufferSilent);
  TestBuffer right(8, 1.0f, kBufferScannedSilent);
  ApplyStripFader(centred, left.buffer, right.buffer, 8);
  EXPECT_EQ(left.buffer.state, kBufferSilent);  // silence costs nothing and stays silent
  EXPECT_EQ(left.samples[0], 1.0f);
}

// Each output takes its own share of each input: with pans unlike each other
// a swapped cross term changes both sides.
TEST_F(AudioMixTest, StripFaderSendsEachInputToEachOutputByItsOwnPan) {
  const StripSettings apart{kUnity, 0.25f, kUnity, 0.875f, kUnity, 0.5f};  // ll .75, lr .25, rl .125, rr .875
  // With both sides audible, left is 1.0 x 0.75 + 0.5 x 0.125 = 0.8125 and right is 1.0 x 0.25 +
  // 0.5 x 0.875 = 0.6875. Swapped cross terms would give 0.875 and 0.5625.
  const FaderCase cases[] = {{kBufferUnscannedSignal, kBufferSilent, 0.75f, 0.25f},
                             {kBufferSilent, kBufferUnscannedSignal, 0.0625f, 0.4375f},
                             {kBufferUnscannedSignal, kBufferUnscannedSignal, 0.8125f, 0.6875f}};
  for (const FaderCase& c : cases) ExpectFaded(apart, c);
}

TEST_F(AudioMixTest, MixPairCopiesIntoSilenceAndAddsIntoSignal) {
  TestBuffer sourceLeft(9, 0.25f, kBufferScannedSignal);
  sourceLeft.buffer.peak = 0.25f;
  TestBuffer sourceRight(9, 0.5f);
  TestBuffer destinationLeft(9, 7.0f, kBufferSilent);  // stale samples
  TestBuffer destinationRight(9, 1.0f);
  // Negative gain and balance switch the scaling off instead of muting, though FaderValueGain
  // turns a negative value into 0. The unscaled copy can therefore keep the source's scan result.
  MixPairWithGainBalance(sourceLeft.buffer, sourceRight.buffer, 9, destinationLeft.buffer, destinationRight.buffer,
                         -1.0f, -1.0f);
  EXPECT_EQ(destinationLeft.samples, std::vector<float>(9, 0.25f));
  EXPECT_EQ(destinationLeft.buffer.state, kBufferScannedSignal);  // the source's state and peak
  EXPECT_EQ(destinationLeft.buffer.peak, 0.25f);
  // This side already held signal, so the source is added: 1.0 + 0.5.
  EXPECT_EQ(destinationRight.samples, std::vector<float>(9, 1.5f));
}

TEST_F(AudioMixTest, MixPairAppliesGainAndBalance) {
  struct Case {
    float gain;
    float balance;
    float left;
    float right;
  };
  // A balance of -1 leaves both sides alone, as 0.5 does. At 0.75 the left gets 2 x (1 - 0.75) =
  // 0.5 and the right stays full; 0.25 is the mirror image.
  const Case cases[] = {{kUnity, -1.0f, 1.0f, 1.0f},   {kUnity, 0.5f, 1.0f, 1.0f}, {kUnity, 0.75f, 0.5f, 1.0f},
                        {kUnity, 0.25f, 1.0f, 0.5f},   {kUnity, 1.0f, 0.0f, 1.0f}, {0.5f, -1.0f, 0.4096f, 0.4096f},
                        {0.0f, -1.0f, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    TestBuffer sourceLeft(4, 1.0f);
    TestBuffer sourceRight(4, 1.0f);
    TestBuffer destinationLeft(4, 0.0f, kBufferSilent);
    TestBuffer destinationRight(4, 0.0f, kBufferSilent);
    MixPairWithGainBalance(sourceLeft.buffer, sourceRight.buffer, 4, destinationLeft.buffer, destinationRight.buffer,
                           c.gain, c.balance);
    // A silent destination counts as 0 whatever its samples hold, so a result may be given either
    // as zeros or by the state.
    EXPECT_NEAR(IsAudible(destinationLeft.buffer) ? destinationLeft.samples[3] : 0.0f, c.left, 1e-4f);
    EXPECT_NEAR(IsAudible(destinationRight.buffer) ? destinationRight.samples[3] : 0.0f, c.right, 1e-4f);
  }
}

TEST_F(AudioMixTest, AddBufferHandlesEveryLengthAndSilentSources) {
  // The lengths lie below, at and just above multiples of 8, where a loop that works in groups
  // would mishandle the remainder.
  for (const std::int32_t frames : {1, 7, 8, 9, 17, 1024}) {
    TestBuffer source(frames, 0.5f);
    TestBuffer destination(frames, 3.0f, kBufferSilent);
    // The first add meets a silent destination, so the stale 3.0 is overwritten and not summed.
    // The scaled add then finds signal: 0.5 + 0.5 x 2 = 1.5.
    AddBuffer(source.buffer, destination.buffer, frames);
    EXPECT_EQ(destination.samples, std::vector<float>(static_cast<std::size_t>(frames), 0.5f));
    AddBufferScaled(source.buffer, destination.buffer, frames, 2.0f);
    EXPECT_EQ(destination.samples, std::vector<float>(static_cast<std::size_t>(frames), 1.5f));
    EXPECT_EQ(destination.buffer.state, kBufferUnscannedSignal);
  }
  TestBuffer silent(4, 1.0f, kBufferScannedSilent);
  TestBuffer destination(4, 2.0f, kBufferSilent);
  // A silent source must not wake the destination, even though its samples hold 1.0.
  AddBuffer(silent.buffer, destination.buffer, 4);
  EXPECT_EQ(destination.buffer.state, kBufferSilent);
}

TEST_F(AudioMixTest, ScanZeroesTinySamplesAndSetsPeakAndState) {
  TestBuffer decaying(4);
  decaying.Set({1e-6f, -0.5f, 0.25f, -1e-9f});
  ScanAudioBuffer(decaying.buffer);
  EXPECT_EQ(decaying.samples, (std::vector<float>{0.0f, -0.5f, 0.25f, 0.0f}));
  // The peak is a magnitude: it comes from -0.5, not from the largest positive sample, 0.25.
  EXPECT_EQ(decaying.buffer.peak, 0.5f);
  EXPECT_EQ(decaying.buffer.state, kBufferScannedSignal);

  TestBuffer tiny(4, 1e-6f);
  ScanAudioBuffer(tiny.buffer);
  EXPECT_EQ(tiny.buffer.state, kBufferScannedSilent);
  EXPECT_EQ(tiny.samples[0], 0.0f);

  TestBuffer scanned(4, 0.5f, kBufferScannedSignal);
  // The peak deliberately differs from the samples: a second scan would replace 0.75 with 0.5.
  scanned.buffer.peak = 0.75f;
  ScanAudioBuffer(scanned.buffer);  // already scanned: kept
  EXPECT_EQ(scanned.buffer.peak, 0.75f);

  TestBuffer stale(4, 0.5f, kBufferSilent);
  stale.buffer.peak = 0.5f;
  // For a silent buffer the samples are not consulted; the old peak of 0.5 has to go although the
  // data still holds 0.5.
  ScanAudioBuffer(stale.buffer);
  EXPECT_EQ(stale.buffer.peak, 0.0f);
}

TEST_F(AudioMixTest, BorrowedSamplesAreNeverClearedOrScanned) {
  TestBuffer borrowed(4, 0.5f);
  borrowed.buffer.borrowed = 1;
  ClearAudioBuffer(borrowed.buffer);
  EXPECT_EQ(borrowed.samples, std::vector<float>(4, 0.5f));
  ScanAudioBuffer(borrowed.buffer);
  // After both calls the buffer counts as silent through its state and peak, while the samples of
  // 0.5 remain for whoever lent them.
  EXPECT_EQ(borrowed.buffer.state, kBufferScannedSilent);
  EXPECT_EQ(borrowed.buffer.peak, 0.0f);
  EXPECT_EQ(borrowed.samples, std::vector<float>(4, 0.5f));

  TestBuffer own(4, 0.5f);
  ClearAudioBuffer(own.buffer);
  EXPECT_EQ(own.samples, std::vector<float>(4, 0.0f));
  EXPECT_EQ(own.buffer.state, kBufferUnscannedSignal);  // clearing leaves the state
}

TEST_F(AudioMixTest, VoiceSumsBecomeFloats) {
  const std::array<std::int32_t, 6> sums = {32768, -16384, 0, 8192, -32768, 65536};
  TestBuffer left(3, 9.0f, kBufferSilent);
  TestBuffer right(3, 9.0f, kBufferSilent);
  // The sums are interleaved, left first, and divided by 32768. Nothing is limited on the way:
  // 65536 becomes 2.0.
  ConvertVoiceMix(sums.data(), left.buffer, right.buffer, 3);
  EXPECT_EQ(left.samples, (std::vector<float>{1.0f, 0.0f, -1.0f}));
  EXPECT_EQ(right.samples, (std::vector<float>{-0.5f, 0.25f, 2.0f}));
  ClearStereoBuffers(left.buffer, right.buffer, 3);
  EXPECT_EQ(left.samples, std::vector<float>(3, 0.0f));
  // Unlike ClearAudioBuffer, which keeps the state, the stereo clear also marks the buffers as
  // silent.
  EXPECT_FALSE(IsAudible(right.buffer));
}

TEST_F(AudioMixTest, ChannelMasksAndFramePeaks) {
  // The argument is a bit mask and the result its number of set bits: 3 has two of them, not three
  // channels.
  EXPECT_EQ(CountDeviceChannels(0), 0);
  EXPECT_EQ(CountDeviceChannels(3), 2);
  EXPECT_EQ(CountDeviceChannels(0xFFFFFFFFu), 32);

  const std::array<std::int16_t, 4> frames = {-300, 200, 100, 50};
  // Both results start at 9, which no sample has, so a value left unwritten would be noticed.
  std::int32_t largest = 9;
  std::int32_t smallest = 9;
  std::int32_t endFlag = 0;
  FramePeakPair(frames.data(), frames.data() + 4, 2, largest, smallest, endFlag);
  EXPECT_EQ(largest, 200);
  EXPECT_EQ(smallest, -300);
  EXPECT_EQ(endFlag, -1);
  endFlag = 0;
  FramePeakPair(frames.data() + 2, frames.data() + 4, 1, largest, smallest, endFlag);
  EXPECT_EQ(largest, 100);
  // The values carry nothing over from the call before, whose smallest was -300. With positive
  // samples alone the smallest stays at 0.
  EXPECT_EQ(smallest, 0);
  endFlag = 5;
  // Starts at the end pointer, one past the last sample, so nothing may be read there; the peak
  // falls to 0.
  FramePeakPair(frames.data() + 4, frames.data() + 4, 2, largest, smallest, endFlag);
  EXPECT_EQ(largest, 0);
  EXPECT_EQ(endFlag, 5);  // past the end: unchanged
}

}  // namespace
}  // namespace velto
