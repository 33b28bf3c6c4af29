// The tail logic of ProcessEffect and the effect state in project files.
#include <algorithm>
#include <cstring>
#include <limits>

#include "EffectFixture.h"
#include "kernel/files/FileObject.h"
#include "model/objects/Project.h"
#include "plugins/base/PlugInCpuWeight.h"

namespace velto::test {
namespace {

class InstanceTest : public EffectTest {
 protected:
  // Writes the state into a memory file; the bytes written.
  std::vector<std::uint8_t> Written(const AudioPlugIn& instance) {
    std::vector<std::uint8_t> bytes(4096);
    FileObject file;
    file.SetByteOrder(ByteOrder::Big);
    EXPECT_NE(file.UseMemoryImage(bytes.data(), 0, static_cast<std::uint32_t>(bytes.size())), Outcome::Failed);
    EXPECT_NE(file.Open(), Outcome::Failed);
    EXPECT_EQ(WriteEffectState(instance, file), -1);
    bytes.resize(static_cast<std::size_t>(file.Tell()));
    EXPECT_EQ(file.Close(), Outcome::Done);
    return bytes;
  }
  std::int32_t Read(AudioPlugIn& instance, std::vector<std::uint8_t> bytes) {
    FileObject file;
    file.SetByteOrder(ByteOrder::Big);
    const auto size = static_cast<std::uint32_t>(bytes.size());
    if (!Succeeded(file.UseMemoryImage(bytes.data(), size, size)) || !Succeeded(file.Open())) return 0;
    const std::int32_t result = ReadEffectState(instance, file, 100);
    EXPECT_EQ(file.Close(), Outcome::Done);
    return result;
  }
  // Runs silent blocks until the effect stops; the number it ran on.
  static int SilentBlocksUntilDone(AudioPlugIn& instance, std::int32_t frames, int limit) {
    StereoBlock in(frames);
    StereoBlock out(frames);
    for (int n = 0; n < limit; ++n) {
      in.Silence(kBufferScannedSilent);
      out.Silence(kBufferSilent);
      if (ProcessEffect(instance, in.Pair(), out.Pair(), frames) == 0) return n;
    }
    return limit;
  }
  static void Sound(AudioPlugIn& instance, std::int32_t frames) {
    StereoBlock in(frames);
    StereoBlock out(frames);
    in.Fill(std::vector<float>(static_cast<std::size_t>(frames), 0.5f));
    ASSERT_NE(ProcessEffect(instance, in.Pair(), out.Pair(), frames), 0);
  }
};

TEST_F(InstanceTest, ASilentEffectRunsForItsTailTimeThenStops) {
  // 2000 ms at 44100 Hz in 256-frame blocks: 345 blocks (the 345th reaches 2002 ms).
  AudioPlugIn& delay = Make("EDly");
  SetEffectParam(delay, kOwnParam + 1, 0.0f);  // no feedback: silent once the echo passed
  SetEffectParam(delay, kOwnParam, 0.001f);
  Sound(delay, 256);
  EXPECT_EQ(SilentBlocksUntilDone(delay, 256, 1000), 345);
  // Once done, nothing runs until the input is audible again.
  EXPECT_EQ(SilentBlocksUntilDone(delay, 256, 10), 0);
  Sound(delay, 256);
  EXPECT_EQ(SilentBlocksUntilDone(delay, 256, 1000), 345);
}

TEST_F(InstanceTest, AnEffectStillRingingAfterItsTailWaitsAnotherWholeTail) {
  AudioPlugIn& reverb = Make("Rvb3");
  SetEffectParam(reverb, kOwnParam, 1.0f);   // 16 s reverb time
  SetEffectParam(reverb, kOwnParam + 2, 1.0f);  // no damping
  Sound(reverb, 256);
  EXPECT_EQ(SilentBlocksUntilDone(reverb, 256, 345 * 2 + 1), 345 * 2 + 1);
}

TEST_F(InstanceTest, TailsOfZeroAndMinusOne) {
  AudioPlugIn& distortion = Make("DstB");  // tail 0: stops after the first silent block with silent output
  Sound(distortion, 64);
  EXPECT_EQ(SilentBlocksUntilDone(distortion, 64, 10), 1);
  AudioPlugIn& always = Make("DstB");
  StoreShared(AsEffect(always).common.tailMs, -1);
  EXPECT_EQ(SilentBlocksUntilDone(always, 64, 10), 10);
}

TEST_F(InstanceTest, StaleInputsAreZeroedBeforeTheEffectReadsThem) {
  AudioPlugIn& filter = Make("Lpf1");
  StoreShared(AsEffect(filter).common.tailMs, -1);
  StereoBlock in(8);
  StereoBlock out(8);
  in.Fill(std::vector<float>(8, 0.7f));
  in.LeftBuffer().state = kBufferSilent;         // stale: zeroed
  in.RightBuffer().state = kBufferScannedSilent;  // scanned: untouched
  ASSERT_NE(ProcessEffect(filter, in.Pair(), out.Pair(), 8), 0);
  EXPECT_EQ(in.Left()[3], 0.0f);
  EXPECT_EQ(in.Right()[3], 0.7f);
  EXPECT_EQ(out.LeftBuffer().state, kBufferUnscannedSignal);
  EXPECT_EQ(out.LeftBuffer().frames, 8);
}

// Parameter values come from files too (stored states, parameter events of
// a sequence): one that is no number leaves the parameter as it was.
TEST_F(InstanceTest, AValueThatIsNoNumberLeavesTheParameterAsItWas) {
  AudioPlugIn& filter = Make("MfEq");
  for (const std::int32_t number : {kWetDryParam, kGainParam, kOwnParam}) {
    SetEffectParam(filter, number, 0.25f);
    for (const float hostile : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity()}) {
      SetEffectParam(filter, number, hostile);
      EXPECT_EQ(GetEffectParam(filter, number), 0.25f) << number << " set to " << hostile;
    }
  }
}

TEST_F(InstanceTest, TheStateHoldsTheCommonPartAndThenTheParameters) {
  struct Case {
    const char* code;
    std::size_t floats;
  };
  for (const Case c : {Case{"Lpf1", 1}, Case{"VlPn", 4}, Case{"MfEq", 3}, Case{"MfLp", 2}, Case{"DstB", 1}}) {
    AudioPlugIn& instance = Make(c.code);
    EXPECT_EQ(Written(instance).size(), 17u + 4u * c.floats) << c.code;
    RemovePlugIn(project(), 0);
  }
  // Reverbs: three floats, the state word and fifteen lengths.
  EXPECT_EQ(Written(Make("Rvb1")).size(), 17u + 12u + 2u + 30u);
}

TEST_F(InstanceTest, AStateReadBackGivesTheSameInstance) {
  AudioPlugIn& first = Make("MfEq");
  const float values[] = {0.3f, 0.9f, 0.2f, 1.0f};
  for (int p = 0; p < 4; ++p) SetEffectParam(first, p, values[p]);
  StoreShared(AsEffect(first).common.tailMs, 777);
  for (int p = 0; p < 3; ++p) SetEffectParam(first, kOwnParam + p, 0.1f * static_cast<float>(p + 1));
  const std::vector<std::uint8_t> bytes = Written(first);
  // Big-endian: wet/dry 0.3 first.
  EXPECT_EQ(bytes[0], 0x3E);
  EXPECT_EQ(bytes[12], 0xFF);
  AudioPlugIn& second = Make("MfEq");
  ASSERT_EQ(Read(second, bytes), -1);
  for (int p : {0, 1, 2, 3, 20, 21, 22}) EXPECT_EQ(GetEffectParam(second, p), GetEffectParam(first, p)) << p;
  EXPECT_EQ(LoadShared(AsEffect(second).common.tailMs), 777);
  EXPECT_EQ(Written(second), bytes);
}

TEST_F(InstanceTest, AShortStateFailsAndATailBeyondItsRangeIsKeptInside) {
  AudioPlugIn& instance = Make("VlPn");
  std::vector<std::uint8_t> bytes = Written(instance);
  EXPECT_EQ(Read(instance, std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1)), 0);
  EXPECT_EQ(Read(instance, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 10)), 0);
  bytes[13] = 0x7F;  // tail time 0x7F0007D0
  ASSERT_EQ(Read(instance, bytes), -1);
  EXPECT_EQ(LoadShared(AsEffect(instance).common.tailMs), 60000);
}

// The weight is shown, the user's bypass comes back and the effect starts
// again from its reset state (a reverb rings no more); an empty insert shows
// nothing.
TEST_F(InstanceTest, TheCpuWeightIsShownAndLeavesTheEffectAsItWasButReset) {
  EXPECT_EQ(MeasurePlugInCpuWeight(kChannelsSection, 0, 0), -1);
  EXPECT_TRUE(Messages().empty());
  for (const float bypass : {0.0f, 1.0f}) {
    SCOPED_TRACE(bypass);
    Messages().clear();
    AudioPlugIn* reverb = SetMixerSlotPlugin(project(), kChannelsSection, 0, 0, CodeOf("Rvb1"), nullptr);
    ASSERT_NE(reverb, nullptr);
    StoreShared(AsEffect(*reverb).common.tailMs, -1);  // always processed
    SetEffectParam(*reverb, kBypassParam, 0.0f);
    Sound(*reverb, 256);
    SetEffectParam(*reverb, kBypassParam, bypass);
    EXPECT_GE(MeasurePlugInCpuWeight(kChannelsSection, 0, 0), 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("Plug's CPU weight factor = ", 0), 0u) << Messages()[0];
    EXPECT_EQ(GetEffectParam(*reverb, kBypassParam), bypass);
    SetEffectParam(*reverb, kBypassParam, 0.0f);
    StereoBlock in(256);
    StereoBlock out(256);
    in.Silence(kBufferScannedSilent);
    out.Silence(kBufferSilent);
    ASSERT_NE(ProcessEffect(*reverb, in.Pair(), out.Pair(), 256), 0);
    EXPECT_TRUE(std::all_of(out.Left().begin(), out.Left().end(), [](float s) { return s == 0.0f; }));
  }
}

}  // namespace
}  // namespace velto::test
