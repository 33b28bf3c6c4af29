// SDL's audio thread meeting the engine's timer thread: SDL's thread plays
// the ring and wakes the timer, whose tick renders the next slices into it.
// Runs under ThreadSanitizer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "AudioEngineFixture.h"
#include "realtime/backends/AudioBackEnd.h"
#include "realtime/backends/AudioBackEnds.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "realtime/core/RealTimeEngine.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

class SdlOutputThreadsTest : public AudioEngineTest {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // never a sound card
    AudioEngineTest::SetUp();
    if (HasFatalFailure()) return;
    AudioDevice& device = AudioOutputDevice();
    device.state.store(0);
    device.settings = AudioDeviceSettings{};
    device.settings.driverType = kDriverSdl;
    std::strncpy(device.settings.name, "Default", sizeof device.settings.name - 1);
    device.settings.sampleRate = 44100;
    device.settings.inputChannels = 3;
    device.settings.outputChannels = 3;
    device.settings.bufferSize = 100;  // ms
  }
  void TearDown() override {
    StopTimer();
    EndTimerPeriod();
    AudioDevice& device = AudioOutputDevice();
    device.StopDevice();
    device.CloseDevice();
    AudioEngineTest::TearDown();
  }
};

// SDL's thread wakes the timer when it has played, so the timer needs no
// period of its own for the output: with nothing else to do it rests, and
// the renders still follow SDL's calls without a poll of the test's.
TEST_F(SdlOutputThreadsTest, SdlWakesTheRestingTimerForEveryRender) {
  AudioDevice& device = AudioOutputDevice();
  ASSERT_EQ(device.OpenDevice(), -1);
  ASSERT_NE(Start(MakePatch(ConstantWave(44100, 8000))), nullptr);
  ASSERT_EQ(device.StartDevice(), -1);
  EXPECT_FALSE(AudioBackEndsNeedPolls());
  ASSERT_EQ(InstallTimer(+[] {}), -1);
  ASSERT_EQ(StartTimer(), -1);
  const bool rested = WaitFor([] { return RealTimeTimerResting(); });
  const std::uint32_t from = device.framesDone.load();
  const std::uint64_t callsBefore = RealTimeTimerCalls();
  const bool rendered =
      WaitFor([&] { return device.framesDone.load() - from >= static_cast<std::uint32_t>(kSdlRingFrames); });
  const double calls = static_cast<double>(RealTimeTimerCalls() - callsBefore);
  const double sdlCalls = (device.framesDone.load() - from) / 512.0;
  StopTimer();
  EXPECT_TRUE(rested);
  EXPECT_TRUE(rendered) << device.framesDone.load() - from << " frames rendered";
  // A timer left to its rests would come about once in eight of SDL's calls.
  EXPECT_GE(calls, sdlCalls / 2) << calls << " timer calls for " << sdlCalls << " of SDL's";
}

}  // namespace
}  // namespace velto::test
