// Distor A, Distor B and Lo-Fi.
#include "EffectFixture.h"

namespace velto::test {
namespace {

using DistortionTest = EffectTest;

// Both sides of one block through the effect.
std::pair<std::vector<float>, std::vector<float>> RunBoth(AudioPlugIn& instance, const std::vector<float>& left,
                                                      const std::vector<float>& right) {
  const auto frames = static_cast<std::int32_t>(left.size());
  StereoBlock in(frames);
  StereoBlock out(frames);
  in.Fill(left, right);
  EXPECT_NE(ProcessEffect(instance, in.Pair(), out.Pair(), frames), 0);
  return {out.Left(), out.Right()};
}

TEST_F(DistortionTest, DistorBFollowsItsCurve) {
  AudioPlugIn& distortion = Make("DstB");
  struct Case {
    float drive;
    float x;
    float y;
  };
  const Case cases[] = {{0.0f, 1.0f, 1.0f},   {0.0f, 0.5f, 0.6f},          {0.0f, -0.5f, -0.6f},
                        {0.0f, 0.0f, 0.0f},   {1.0f, 0.01f, 5.1301f / 6.1201f}, {1.0f, -1.0f, -1.0f},
                        {0.5f, 3.0f, (9.0f + 3.0f * 129.0f) / (9.0f + 3.0f * 128.0f + 1.0f)}};
  for (const Case& c : cases) {
    SetEffectParam(distortion, kOwnParam, c.drive);
    EXPECT_NEAR(RunBoth(distortion, {c.x}, {c.x}).first[0], c.y, 1e-5) << c.drive << " " << c.x;
  }
  EXPECT_EQ(Display(distortion, kOwnParam), "50.00000 %");
  // The second value is kept though Distor B has one parameter.
  SetEffectParam(distortion, kOwnParam + 1, 0.25f);
  EXPECT_EQ(GetEffectParam(distortion, kOwnParam + 1), 0.25f);
}

TEST_F(DistortionTest, DistorAClipsAtTheRunningPeak) {
  AudioPlugIn& distortion = Make("DstA");
  SetEffectParam(distortion, kOwnParam, 1.0f);  // threshold 1: the knee is the envelope
  // The left sample raises the envelope first, so a larger right one is cut to it.
  auto out = RunBoth(distortion, {0.5f, 0.2f}, {-0.8f, 0.1f});
  EXPECT_FLOAT_EQ(out.first[0], 0.5f);
  EXPECT_FLOAT_EQ(out.second[0], -0.5f);
  EXPECT_FLOAT_EQ(out.first[1], 0.2f);
  EXPECT_FLOAT_EQ(out.second[1], 0.1f);
  // Threshold 0: everything above 0 is pushed towards the envelope (R = 49).
  SendEffectMessage(distortion, kPlugInMessage, kResetMessage);
  SetEffectParam(distortion, kOwnParam, 0.0f);
  out = RunBoth(distortion, {0.5f, 0.004f}, {0.0f, -0.001f});
  EXPECT_FLOAT_EQ(out.first[1], 0.004f * 49.0f);
  EXPECT_FLOAT_EQ(out.second[1], -0.001f * 49.0f);
  EXPECT_EQ(Display(distortion, kOwnParam + 1), "50.00000 %");
}

TEST_F(DistortionTest, DistorAEnvelopeDecaysInSilenceAndEnds) {
  AudioPlugIn& distortion = Make("DstA");
  SetEffectParam(distortion, kOwnParam, 0.0f);
  SetEffectParam(distortion, kOwnParam + 1, 0.0f);  // R = 1: samples pass up to the envelope
  RunBoth(distortion, {1e-6f, 0.0f}, {0.0f, 0.0f});
  // 0.99999 per silent frame takes 1e-6 below 3e-7 well within 200000 frames;
  // an envelope at 0 then cuts a right sample that a silent left sample did not raise it for.
  const std::vector<float> silence(200000, 0.0f);
  RunBoth(distortion, silence, silence);
  EXPECT_EQ(RunBoth(distortion, {0.0f}, {1e-7f}).second[0], 0.0f);
  SendEffectMessage(distortion, kPlugInMessage, kResetMessage);
  RunBoth(distortion, {1e-6f, 0.0f}, {0.0f, 0.0f});
  EXPECT_EQ(RunBoth(distortion, {0.0f}, {1e-7f}).second[0], 1e-7f);
}

TEST_F(DistortionTest, LoFiQuantisesAwayFromZeroAtHalf) {
  struct Case {
    float reduction;
    float in;
    float out;
  };
  const Case cases[] = {{1.0f, 0.3f, 0.5f},   {1.0f, 0.2f, 0.0f}, {1.0f, -0.25f, -0.5f},
                        {1.0f, 0.25f, 0.5f},  {1.0f, 0.7f, 0.5f}, {0.0f, 0.3f, 0.3f},
                        {0.5f, -0.2f, -0.25f}, {0.5f, -0.1f, 0.0f}};
  for (const Case& c : cases) {
    const std::int32_t slot = InsertPlugIn(project(), CodeOf("LoFi"));  // takes its first frame
    ASSERT_GE(slot, 0);
    AudioPlugIn& lofi = *project()->slots.plugIns[slot];
    SetEffectParam(lofi, kOwnParam + 1, c.reduction);
    EXPECT_FLOAT_EQ(RunBoth(lofi, {c.in}, {c.in}).first[0], c.out) << c.reduction << " " << c.in;
    RemovePlugIn(project(), slot);
  }
}

TEST_F(DistortionTest, LoFiHoldsEverySecondFrameAtFullRate) {
  AudioPlugIn& lofi = Make("LoFi");
  SetEffectParam(lofi, kOwnParam, 1.0f);
  SetEffectParam(lofi, kOwnParam + 1, 0.0f);
  const auto out = RunBoth(lofi, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, {-0.1f, -0.2f, -0.3f, -0.4f, -0.5f});
  EXPECT_EQ(out.first, (std::vector<float>{0.1f, 0.1f, 0.3f, 0.3f, 0.5f}));
  EXPECT_EQ(out.second, (std::vector<float>{-0.1f, -0.1f, -0.3f, -0.3f, -0.5f}));
  // The phase goes on into the next block: frame 5 is held from frame 4.
  EXPECT_FLOAT_EQ(RunBoth(lofi, {0.9f}, {0.9f}).first[0], 0.5f);
  EXPECT_EQ(Display(lofi, kOwnParam), "22050.00000 Hz");
  EXPECT_EQ(Display(lofi, kOwnParam + 1), "0.00000 %");
}

TEST_F(DistortionTest, LoFiAtRateZeroHoldsItsFirstSampleForEver) {
  AudioPlugIn& lofi = Make("LoFi");
  SetEffectParam(lofi, kOwnParam, 0.0f);
  SetEffectParam(lofi, kOwnParam + 1, 0.0f);
  EXPECT_EQ(RunBoth(lofi, {0.4f, 0.1f, -0.9f}, {0.4f, 0.1f, -0.9f}).first, (std::vector<float>{0.4f, 0.4f, 0.4f}));
  SetEffectParam(lofi, kOwnParam, 1.0f);
  SetEngineRate(11025);  // step 2, limited to 1: every frame taken
  RunBoth(lofi, {0.0f}, {0.0f});
  EXPECT_EQ(RunBoth(lofi, {0.6f, 0.7f}, {0.6f, 0.7f}).first, (std::vector<float>{0.6f, 0.7f}));
}

TEST_F(DistortionTest, LoFiResetKeepsTheUsersTailTime) {
  AudioPlugIn& lofi = Make("LoFi");
  EXPECT_EQ(LoadShared(AsEffect(lofi).common.tailMs), 0);
  StoreShared(AsEffect(lofi).common.tailMs, 1500);
  EXPECT_EQ(SendEffectMessage(lofi, kPlugInMessage, kResetMessage), -1);
  EXPECT_EQ(LoadShared(AsEffect(lofi).common.tailMs), 1500);
  EXPECT_STREQ(GetEffectParamName(lofi, kOwnParam + 2), "?");
}

}  // namespace
}  // namespace velto::test
