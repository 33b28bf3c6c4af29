// The three reverbs: reverb times, comb gains, damping, the preset menu and
// the lengths in project files and on their way to the render thread.
#include "EffectFixture.h"
#include "kernel/files/FileObject.h"

namespace velto::test {
namespace {

using ReverbTest = EffectTest;

// Reverb time parameter of T seconds: T = r^2 x 16 + 0.001.
float TimeParameter(double seconds) { return static_cast<float>(std::sqrt((seconds - 0.001) / 16.0)); }

// T60 from the energy decay curve (backward integration), fitted between -5 and -35 dB.
double MeasuredDecaySeconds(const std::vector<float>& y, double rate) {
  // Each entry holds the energy from that frame to the end, summed backwards, so the curve falls
  // steadily even where the samples swing. The extra last entry stays 0 and starts the sum.
  std::vector<double> energy(y.size() + 1, 0.0);
  for (std::size_t i = y.size(); i-- > 0;) energy[i] = energy[i + 1] + static_cast<double>(y[i]) * y[i];
  // A value of -1 means the level has not been reached yet. If the response never falls by 35 dB,
  // t35 stays -1 and the result comes out negative, so the caller's comparison fails.
  double t5 = -1, t35 = -1;
  for (std::size_t i = 0; i < y.size(); ++i) {
    // The tiny addend keeps the logarithm finite where the rest of the response is exactly zero.
    const double db = 10.0 * std::log10(energy[i] / energy[0] + 1e-300);
    if (t5 < 0 && db <= -5.0) t5 = static_cast<double>(i) / rate;
    if (t35 < 0 && db <= -35.0) t35 = static_cast<double>(i) / rate;
  }
  // The fit spans 30 dB, so it is scaled up to 60: with t5 at 0.04 s and t35 at 0.29 s the result
  // is 0.25 x 2 = 0.5 s.
  return (t35 - t5) * 60.0 / 30.0;
}

TEST_F(ReverbTest, EachReverbDecaysInItsReverbTime) {
  for (const char* code : {"Rvb1", "Rvb2", "Rvb3"}) {
    for (const double seconds : {0.5, 1.5}) {
      AudioPlugIn& reverb = Make(code);
      SetEffectParam(reverb, kOwnParam, TimeParameter(seconds));
      SetEffectParam(reverb, kOwnParam + 2, 1.0f);  // no damping
      // Twice the reverb time, so the nominal decay covers 120 dB and cutting the response off
      // there hardly bends the curve between -5 and -35 dB. For 0.5 s this is 44100 frames.
      const auto frames = static_cast<std::int32_t>(44100 * seconds * 2.0);
      const std::vector<float> out = RunLeft(reverb, Impulse(frames), 256);
      EXPECT_NEAR(MeasuredDecaySeconds(out, 44100), seconds, seconds * 0.1) << code;
      RemovePlugIn(project(), 0);
    }
  }
}

TEST_F(ReverbTest, CombGainsFallBySixtyDecibelsInTheReverbTime) {
  // Lite Reverb with reflecting 0: the all-passes are plain delays (of their
  // length and the tick that reads a line's output before pushing it), so the
  // left comb's first two echoes lie one comb round apart.
  const double rate = 44100;
  // By the formula below these parameters mean 4.001 s, 0.641 s and 16.001 s.
  for (const float time : {0.5f, 0.2f, 1.0f}) {
    AudioPlugIn& reverb = Make("Rvb1");
    SetEffectParam(reverb, kOwnParam, time);
    SetEffectParam(reverb, kOwnParam + 1, 0.0f);
    SetEffectParam(reverb, kOwnParam + 2, 1.0f);
    // The length must include the second echo: that one falls on frame 10717 and 10724 frames are
    // rendered.
    const std::vector<float> out = RunLeft(reverb, Impulse(1669 + 1291 + 3877 * 2 + 10), 512);
    // 1670 + 1292 + 3877 = 6839. The impulse arrives here at full level because it has not yet
    // gone round the comb's feedback.
    const std::size_t first = (1669 + 1) + (1291 + 1) + 3877;
    EXPECT_FLOAT_EQ(out[first], 1.0f) << time;
    const double seconds = time * time * 16.0 + 0.001;
    // A round takes 3878 frames, one more than the line length, but the gain is reckoned from
    // 3877. For time 0.5 that is 10^(-11631 / 176444), about 0.859.
    EXPECT_NEAR(out[first + 3877 + 1], std::pow(10.0, -3.0 * 3877 / (rate * seconds)), 1e-5) << time;
    RemovePlugIn(project(), 0);
  }
}

TEST_F(ReverbTest, DampingZeroSilencesTheNetworkAndTheTextsShowPercent) {
  AudioPlugIn& reverb = Make("Rvb3");
  EXPECT_EQ(Display(reverb, kOwnParam), "50.00000 %");
  EXPECT_EQ(Display(reverb, kOwnParam + 2), "50.00000 %");
  SetEffectParam(reverb, kOwnParam + 2, 1.0f);
  // The damping text runs against the parameter: 1 shows 0 %, so the parameter at 0 below is full
  // damping.
  EXPECT_EQ(Display(reverb, kOwnParam + 2), "0.00000 %");
  SetEffectParam(reverb, kOwnParam, 0.0f);
  EXPECT_EQ(Display(reverb, kOwnParam), "0.00000 %");
  SetEffectParam(reverb, kOwnParam + 2, 0.0f);
  const std::vector<float> out = RunLeft(reverb, Sine(300, 44100, 20000), 256);
  // Exact zero is expected rather than a small level, so neither the network nor the dry input may
  // leak through.
  for (const float sample : out) ASSERT_EQ(sample, 0.0f);
}

TEST_F(ReverbTest, ResetSilencesARingingReverb) {
  AudioPlugIn& reverb = Make("Rvb2");
  RunLeft(reverb, Sine(300, 44100, 20000), 256);
  EXPECT_EQ(SendEffectMessage(reverb, kPlugInMessage, kResetMessage), -1);
  // The input is silence, so a sample other than zero could only come from what the first run left
  // in the network.
  const std::vector<float> after = RunLeft(reverb, std::vector<float>(5000, 0.0f), 256);
  for (const float sample : after) ASSERT_EQ(sample, 0.0f);
}

TEST_F(ReverbTest, PresetsAndPreviousLengths) {
  AudioPlugIn& reverb = Make("Rvb1");
  const ReverbLengths start = GetReverbLengths(reverb);
  EXPECT_EQ(start[0], 1669);
  EXPECT_EQ(start[3], 2999);
  // This row exchanges the current lengths with the previous ones. The previous lengths are read
  // without naming an instance, so they are shared state, and the numbers expected here depend on
  // their starting values.
  ChooseReverbMenuRow(reverb, kPreviousRow);
  ReverbLengths now = GetReverbLengths(reverb);
  EXPECT_EQ((std::vector<std::int16_t>(now.begin(), now.begin() + 4)), (std::vector<std::int16_t>{1433, 1601, 1867, 2053}));
  EXPECT_EQ(now[4], start[4]);  // positions the variant does not use stay
  EXPECT_EQ(PreviousReverbLengths()[0], 1669);
  EXPECT_EQ(PreviousReverbLengths()[4], 2251);
  // A second exchange undoes the first, which brings back the starting lengths in full.
  ChooseReverbMenuRow(reverb, kPreviousRow);
  EXPECT_EQ(GetReverbLengths(reverb), start);
  ChooseReverbMenuRow(reverb, 2);  // "Bath Room"
  now = GetReverbLengths(reverb);
  EXPECT_EQ((std::vector<std::int16_t>(now.begin(), now.begin() + 4)), (std::vector<std::int16_t>{739, 409, 1759, 1973}));
  // Choosing a preset also puts the replaced lengths into the previous ones, so 1669 is there
  // again.
  EXPECT_EQ(PreviousReverbLengths()[0], 1669);
  ChooseReverbMenuRow(reverb, -1);  // the list was closed
  EXPECT_EQ(GetReverbLengths(reverb), now);
  const char* const* texts = ReverbMenuTexts(CodeOf("Rvb2"));
  EXPECT_STREQ(texts[0], "Large Hall");
  EXPECT_STREQ(texts[4], "Banana Store");
  EXPECT_STREQ(texts[5], "#");
  EXPECT_STREQ(texts[kVariationRow], "Variation ...");
  EXPECT_STREQ(texts[kAnotherRow], "Another ...");
  EXPECT_STREQ(texts[kPreviousRow], "Previous ...");
  // Row 4 has another text for Rvb2, so the texts have to be fetched by the code of the reverb.
  EXPECT_STREQ(ReverbMenuTexts(CodeOf("Rvb3"))[4], "Ambient Room II");
}

// Trial division up to the square root. For 0, 1 and negative numbers the loop does not run and
// the last line returns false.
bool Prime(std::int32_t n) {
  for (std::int32_t d = 2; d * d <= n; ++d) {
    if (n % d == 0) return false;
  }
  return n > 1;
}

TEST_F(ReverbTest, VariationsAndNewLengthsArePrimesWithinTheLines) {
  AudioPlugIn& reverb = Make("Rvb3");
  ReverbLengths edge{};
  // 11 and 4999 are the ends of the allowed range and are prime themselves, so a variation that
  // steps past either end is caught.
  edge.fill(11);
  edge[1] = 4999;
  SetReverbLengths(reverb, edge);
  for (int round = 0; round < 20; ++round) {
    // The round before ended with freshly drawn lengths, so the edge values are put back before
    // varying again.
    SetReverbLengths(reverb, edge);
    ChooseReverbMenuRow(reverb, kVariationRow);
    const ReverbLengths varied = GetReverbLengths(reverb);
    EXPECT_GE(varied[0], 11);
    EXPECT_LE(varied[0], 113);
    EXPECT_LE(varied[1], 4999);
    for (const std::int16_t length : varied) EXPECT_TRUE(Prime(length)) << length;
    EXPECT_EQ(PreviousReverbLengths(), edge);
    ChooseReverbMenuRow(reverb, kAnotherRow);
    // A leftover 11 would fail the lower limit of 101, so this also proves that each position was
    // replaced.
    for (const std::int16_t length : GetReverbLengths(reverb)) {
      EXPECT_TRUE(Prime(length)) << length;
      EXPECT_GE(length, 101);
      EXPECT_LE(length, 4999);
    }
  }
}

TEST_F(ReverbTest, NewLengthsReachTheNetworkAtTheNextBlock) {
  AudioPlugIn& reverb = Make("Rvb2");
  const ReverbLengths start = RunningReverbLengths(reverb);
  ChooseReverbMenuRow(reverb, 3);  // "Market Place"
  // The choice changes the lengths of the instance at once, but the network keeps its own until a
  // block is processed.
  EXPECT_EQ(RunningReverbLengths(reverb), start);
  RunLeft(reverb, Impulse(16), 16);
  EXPECT_EQ(RunningReverbLengths(reverb), GetReverbLengths(reverb));
  // The fixed number shows that the preset really arrived, not just that the two sets agree.
  EXPECT_EQ(RunningReverbLengths(reverb)[0], 4049);
}

TEST_F(ReverbTest, LengthsReadFromAFileAreKeptWithinTheLines) {
  AudioPlugIn& reverb = Make("Rvb1");
  std::vector<std::uint8_t> bytes(128);
  FileObject out;
  out.SetByteOrder(ByteOrder::Big);
  ASSERT_NE(out.UseMemoryImage(bytes.data(), 0, 128), Outcome::Failed);
  ASSERT_NE(out.Open(), Outcome::Failed);
  ASSERT_EQ(WriteEffectState(reverb, out), -1);
  // The position after writing is the size of the saved state, and the reading side gets exactly
  // that many bytes.
  const auto size = static_cast<std::uint32_t>(out.Tell());
  EXPECT_EQ(out.Close(), Outcome::Done);
  // Lengths 0 and 32767 in the first two positions (after 17 + 14 bytes).
  bytes[31] = 0, bytes[32] = 0, bytes[33] = 0x7F, bytes[34] = 0xFF;
  FileObject in;
  in.SetByteOrder(ByteOrder::Big);
  ASSERT_NE(in.UseMemoryImage(bytes.data(), size, size), Outcome::Failed);
  ASSERT_NE(in.Open(), Outcome::Failed);
  ASSERT_EQ(ReadEffectState(reverb, in, 100), -1);
  EXPECT_EQ(in.Close(), Outcome::Done);
  // Values out of range are limited, not refused: 0 becomes 11 and 32767 becomes 4999, while the
  // read still succeeds.
  EXPECT_EQ(GetReverbLengths(reverb)[0], 11);
  EXPECT_EQ(GetReverbLengths(reverb)[1], 4999);
  // The network takes over the lengths while processing, so its own lengths can only be checked
  // after this run.
  const std::vector<float> out1 = RunLeft(reverb, Impulse(12000), 256);
  EXPECT_EQ(RunningReverbLengths(reverb)[1], 4999);
  EXPECT_NE(out1[11 + 4999 + 3877], 0.0f);
}

}  // namespace
}  // namespace velto::test
