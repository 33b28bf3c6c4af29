// Volume & Panning, Easy Delay and the first-order and resonant filters.
#include "EffectFixture.h"

namespace velto::test {
namespace {

using SimpleEffectsTest = EffectTest;

// Left and right of one processed block of constant inputs.
struct Pair {
  float left;
  float right;
};
Pair ProcessConstant(AudioPlugIn& instance, float left, float right, std::int32_t* result = nullptr) {
  StereoBlock in(16);
  StereoBlock out(16);
  in.Fill(std::vector<float>(16, left), std::vector<float>(16, right));
  // The outputs start at 9, a value no expected result has, so a block the effect did not write
  // cannot pass for a processed one.
  out.Fill(std::vector<float>(16, 9.0f));
  const std::int32_t r = ProcessEffect(instance, in.Pair(), out.Pair(), 16);
  if (result != nullptr) *result = r;
  return {out.Left()[15], out.Right()[15]};
}

TEST_F(SimpleEffectsTest, VolumeAndPanningPassesSwapsAndBalances) {
  AudioPlugIn& vp = Make("VlPn");
  Pair p = ProcessConstant(vp, 0.25f, -0.5f);
  EXPECT_FLOAT_EQ(p.left, 0.25f);
  EXPECT_FLOAT_EQ(p.right, -0.5f);
  // With the pans crossed, the left input of 0.25 comes out on the right and the right input of
  // -0.5 on the left.
  SetEffectParam(vp, kOwnParam + 1, 1.0f);  // left pan hard right
  SetEffectParam(vp, kOwnParam + 3, 0.0f);  // right pan hard left
  p = ProcessConstant(vp, 0.25f, -0.5f);
  EXPECT_FLOAT_EQ(p.left, -0.5f);
  EXPECT_FLOAT_EQ(p.right, 0.25f);
  // The pans go back to straight first, so the next result shows the balance alone: at 0 it
  // removes the right side and leaves the left at full level.
  SetEffectParam(vp, kOwnParam + 1, 0.0f);
  SetEffectParam(vp, kOwnParam + 3, 1.0f);
  SetEffectParam(vp, kBalanceParam, 0.0f);
  p = ProcessConstant(vp, 0.25f, -0.5f);
  EXPECT_FLOAT_EQ(p.left, 0.25f);
  EXPECT_EQ(p.right, 0.0f);
  EXPECT_EQ(Display(vp, kOwnParam), "0.0 dB");
  EXPECT_EQ(Display(vp, kOwnParam + 1), "100 % Left");
  EXPECT_EQ(Display(vp, kOwnParam + 3), "100 % Right");
}

TEST_F(SimpleEffectsTest, VolumeAndPanningLeavesTheOutputsAloneOnSilence) {
  AudioPlugIn& vp = Make("VlPn");
  StereoBlock in(16);
  StereoBlock out(16);
  in.Silence(kBufferScannedSilent);
  out.Fill(std::vector<float>(16, 9.0f));
  StoreShared(AsEffect(vp).common.tailMs, -1);
  // A result of 0 tells the caller that the outputs were not written, so the 9 must still be
  // there. Render in ProjectEffects_test.cpp relies on the same rule and takes the input instead.
  EXPECT_EQ(ProcessEffect(vp, in.Pair(), out.Pair(), 16), 0);
  EXPECT_EQ(out.Left()[0], 9.0f);
}

TEST_F(SimpleEffectsTest, EasyDelayTimesAndFeedbackAsShown) {
  AudioPlugIn& delay = Make("EDly");
  // The frames are time x 44100, as in 0.01 giving 441, except at the ends: the shortest delay is
  // 1 frame and the longest 44099, though the text still says 1000 ms.
  struct Case {
    float time;
    std::int32_t frames;
    const char* text;
  };
  // The impulse comes back exactly D frames later.
  for (const Case c : {Case{0.5f, 22050, "500 ms"}, Case{0.0f, 1, "0 ms"}, Case{0.01f, 441, "10 ms"},
                       Case{1.0f, 44099, "1000 ms"}}) {
    // One instance serves all the cases, so echoes of the case before must be cleared or they
    // would be found first.
    SendEffectMessage(delay, kPlugInMessage, kResetMessage);
    SetEffectParam(delay, kOwnParam, c.time);
    SetEffectParam(delay, kOwnParam + 1, 1.0f);
    EXPECT_EQ(Display(delay, kOwnParam), c.text);
    const std::vector<float> out = RunLeft(delay, Impulse(c.frames + 300), 256);
    // The search starts at frame 1 because the impulse itself is on frame 0 and no delay is
    // shorter than one frame.
    std::size_t first = 1;
    while (first < out.size() && out[first] == 0.0f) ++first;
    EXPECT_EQ(first, static_cast<std::size_t>(c.frames)) << c.time;
    // Wet only: the input enters the memory scaled by 127/128.
    EXPECT_FLOAT_EQ(out[first], 127.0f / 128.0f) << c.time;
  }
  SetEffectParam(delay, kOwnParam + 1, 0.5f);
  EXPECT_EQ(Display(delay, kOwnParam + 1), "50 %");
  SetEffectParam(delay, kOwnParam + 1, 1.0f);
  // The full setting is 127/128, or 99.2 %, so the text never reaches 100.
  EXPECT_EQ(Display(delay, kOwnParam + 1), "99 %");
}

TEST_F(SimpleEffectsTest, EasyDelayRepeatsScaledByTheFeedbackEachTime) {
  AudioPlugIn& delay = Make("EDly");
  SetEffectParam(delay, kOwnParam, 0.01f);      // 441 frames
  SetEffectParam(delay, kOwnParam + 1, 0.5f);   // F = 64
  SetEffectParam(delay, kWetDryParam, 0.5f);
  const std::vector<float> out = RunLeft(delay, Impulse(441 * 3 + 10), 100);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  // The feedback already scales the input on its way into the memory, so the first echo is wet 0.5
  // x 64/128 = 0.25, and each later one is half of the one before.
  EXPECT_FLOAT_EQ(out[441], 0.5f * 0.5f);
  EXPECT_FLOAT_EQ(out[882], 0.5f * 0.25f);
  EXPECT_FLOAT_EQ(out[1323], 0.5f * 0.125f);
  SetEffectParam(delay, kOwnParam + 1, 0.0f);  // feedback 0: no echo at all
  SendEffectMessage(delay, kPlugInMessage, kResetMessage);
  const std::vector<float> none = RunLeft(delay, Impulse(1000), 100);
  // Frame 0 is left out because it carries the dry impulse.
  for (std::size_t i = 1; i < none.size(); ++i) ASSERT_EQ(none[i], 0.0f) << i;
}

TEST_F(SimpleEffectsTest, EasyDelayAtFortyEightKilohertzStopsShortOfItsMemory) {
  SetEngineRate(48000);
  AudioPlugIn& delay = Make("EDly");
  SetEffectParam(delay, kOwnParam, 1.0f);
  SetEffectParam(delay, kOwnParam + 1, 1.0f);
  // One second would be 48000 frames at this rate, but the echo comes on frame 44099, the same
  // limit as at 44100 Hz. The 44200 frames rendered just include it.
  const std::vector<float> out = RunLeft(delay, Impulse(44200), 1024);
  EXPECT_EQ(out[44098], 0.0f);
  EXPECT_NE(out[44099], 0.0f);
}

TEST_F(SimpleEffectsTest, LowPassOneFollowsWithinUnityAndHoldsAStepAtOne) {
  AudioPlugIn& filter = Make("Lpf1");
  const std::vector<float> ramp{0.1f, -0.3f, 0.7f, 0.7f, 2.0f, 2.0f, -0.4f};
  const std::vector<float> out = RunLeft(filter, ramp, 7);
  // Only the first four inputs lie within -1 and 1, and those pass unchanged at the default
  // cutoff. The two inputs of 2.0 both give 1.0.
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i], ramp[i]) << i;
  EXPECT_FLOAT_EQ(out[4], 1.0f);
  EXPECT_FLOAT_EQ(out[5], 1.0f);
  EXPECT_EQ(Display(filter, kOwnParam), "100.00000 %");
}

TEST_F(SimpleEffectsTest, ResonantFiltersFollowTheirFormulas) {
  // LowPass II and HiPass II by the recursion itself, over a noise-like input.
  struct Case {
    const char* code;
    float cutoff;
    float resonance;
  };
  // The cases reach each branch of the formulas: k below and above 0.2 for Lpf2, and for Hpf2 the
  // gain m at 1 (cutoff 0.1), at 2.8 (cutoff 1, resonance 0) and at 1.0675 (cutoff 0.5, resonance
  // 0.9).
  for (const Case c : {Case{"Lpf2", 0.0f, 0.0f}, Case{"Lpf2", 0.6f, 0.5f}, Case{"Hpf2", 0.1f, 0.3f},
                       Case{"Hpf2", 1.0f, 0.0f}, Case{"Hpf2", 0.5f, 0.9f}}) {
    AudioPlugIn& filter = Make(c.code);
    SetEffectParam(filter, kOwnParam, c.cutoff);
    SetEffectParam(filter, kOwnParam + 1, c.resonance);
    std::vector<float> input(300);
    // 7919 leaves 119 modulo 200, which shares no factor with 200, so the input takes 200
    // different values from -1 to 0.995 before it repeats.
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<float>(((i * 7919) % 200) / 100.0 - 1.0);
    const std::vector<float> out = RunLeft(filter, input, 300);
    const bool lowPass = c.code[0] == 'L';
    float k = lowPass ? c.cutoff * c.cutoff * 1.99f + 0.0001f : c.cutoff * c.cutoff * 0.97f + 0.0001f;
    float d = c.resonance * 0.99f;
    // A low cutoff raises d towards 0.99, more so the smaller k is. At k = 0.2 the addition has
    // faded to nothing, so there is no jump.
    if (lowPass && k < 0.2f) d += (0.2f - k) / 0.2f * (0.99f - d) * 0.97f;
    const float m = lowPass || c.cutoff < 0.2f ? 1.0f : (1.0f - c.resonance) * 1.8f * (c.cutoff - 0.2f) / 0.8f + 1.0f;
    // Both states start at zero like those of a new instance, which is why each case makes its own
    // filter.
    float y = 0.0f;
    float v = 0.0f;
    for (std::size_t i = 0; i < input.size(); ++i) {
      // The order matters: y takes the new v before d scales it, so the first output is input x k
      // without d. The high-pass then subtracts this new y from the input.
      v += (input[i] - y) * k;
      y += v;
      v *= d;
      const float expected = lowPass ? y : (input[i] - y) * m;
      ASSERT_FLOAT_EQ(out[i], expected) << c.code << " " << c.cutoff << " at " << i;
    }
    RemovePlugIn(project(), 0);
  }
}

TEST_F(SimpleEffectsTest, LowPassTwoAtCutoffZeroDampsHard) {
  // k = 0.0001 and d = 0.9995 x 0.99 x 0.97: the step response after two frames.
  AudioPlugIn& filter = Make("Lpf2");
  // Only the cutoff is set, so the expected d also depends on the default resonance being 0.
  SetEffectParam(filter, kOwnParam, 0.0f);
  const std::vector<float> out = RunLeft(filter, std::vector<float>(2, 1.0f), 2);
  const float k = 0.0001f;
  const float d = 0.9995f * 0.99f * 0.97f;
  EXPECT_NEAR(d, 0.9598f, 1e-4);
  EXPECT_FLOAT_EQ(out[0], k);
  // After the first frame y is k and v is k x d. The second adds (1 - k) x k to v and then v to y,
  // about 0.000296 in all.
  EXPECT_FLOAT_EQ(out[1], k + (k * d + (1.0f - k) * k));
}

}  // namespace
}  // namespace velto::test
