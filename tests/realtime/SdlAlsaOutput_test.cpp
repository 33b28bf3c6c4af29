// The timer-fed back-ends on real devices: SDL's dummy audio driver drains
// the ring while the tick's poll fills it a latency ahead, and ALSA's null
// device is opened, started, polled and closed both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "AudioEngineFixture.h"
#include "kernel/messages/MessageBox.h"
#include "platform/AlsaPcm.h"
#include "realtime/backends/AudioBackEnd.h"
#include "realtime/backends/AudioBackEnds.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

class TimerFedOutputTest : public AudioEngineTest {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // never a sound card
    AudioEngineTest::SetUp();
    if (HasFatalFailure()) return;
    for (AudioDevice* device : {&AudioOutputDevice(), &AudioInputDevice()}) {
      device->state.store(0);
      device->settings = AudioDeviceSettings{};
    }
  }
  void TearDown() override {
    for (AudioDevice* device : {&AudioOutputDevice(), &AudioInputDevice()}) {
      device->StopDevice();
      device->CloseDevice();
    }
    ClearScriptedAnswers();
    AudioEngineTest::TearDown();
  }

  static void Choose(AudioDevice& device, std::int32_t type, const char* name) {
    device.settings.driverType = type;
    std::strncpy(device.settings.name, name, sizeof device.settings.name - 1);
    device.settings.sampleRate = 44100;
    device.settings.inputChannels = 3;
    device.settings.outputChannels = 3;
  }

  static bool AlsaNullOpens(platform::PcmStream stream) {
    platform::AlsaPcm pcm;
    return pcm.Open("null", stream, 44100, 1024, 4) == 0;
  }

  static const std::int16_t* Ring() { return reinterpret_cast<const std::int16_t*>(DeviceArea(0)); }
};

TEST_F(TimerFedOutputTest, SdlPlaysTheRingALatencyBehindWhatTheTickWrites) {
  AudioDevice& device = AudioOutputDevice();
  Choose(device, kDriverSdl, "Default");
  device.settings.bufferSize = 100;  // ms
  ASSERT_EQ(device.OpenDevice(), -1);
  EXPECT_EQ(device.bufferFrames.load(), 256u);
  ASSERT_NE(Start(MakePatch(ConstantWave(44100, 8000))), nullptr);
  ASSERT_EQ(device.StartDevice(), -1);
  EXPECT_EQ(device.latencyFrames.load(), 4410u);

  ASSERT_TRUE(WaitFor([&] {
    SdlBackEnd().Poll(device);
    return device.framesDone.load() >= 256;
  }));
  // The first slice went to the latency's frame of the zeroed ring.
  const std::int16_t* ring = Ring();
  EXPECT_TRUE(std::all_of(ring, ring + 2 * 4410, [](std::int16_t s) { return s == 0; }));
  EXPECT_NE(ring[2 * 4410], 0);
  EXPECT_NE(ring[2 * 4410 + 1], 0);

  // Past a whole lap of the ring: the tick keeps up with SDL's thread.
  ASSERT_TRUE(WaitFor([&] {
    SdlBackEnd().Poll(device);
    return device.framesDone.load() >= static_cast<std::uint32_t>(kSdlRingFrames + 4096);
  }));
  EXPECT_GT(device.GetDevicePosition(), 0u);
  RecordProperty("sdl_underruns", static_cast<int>(device.underrunCount.load()));
  RecordProperty("sdl_starved_frames", static_cast<int>(SdlStarvedFrames()));
  EXPECT_EQ(device.StopDevice(), -1);
  EXPECT_EQ(device.CloseDevice(), -1);
  EXPECT_EQ(device.state.load(), 0u);
}

TEST_F(TimerFedOutputTest, SdlRefusesADeviceThatIsNotListed) {
  AudioDevice& device = AudioOutputDevice();
  Choose(device, kDriverSdl, "a device that went away");
  EXPECT_EQ(device.OpenDevice(), 0);
  EXPECT_EQ(device.state.load(), 0u);
  AudioDeviceList list;
  ASSERT_GE(SdlBackEnd().ListDevices(DeviceDirection::Output, list), 1);
  EXPECT_STREQ(list.names[0].data(), "Default");
}

TEST_F(TimerFedOutputTest, AlsaNullOutputIsOpenedStartedPolledAndClosed) {
  if (!AlsaNullOpens(platform::PcmStream::Playback)) GTEST_SKIP() << "ALSA has no null device here";
  AudioDevice& device = AudioOutputDevice();
  Choose(device, kDriverAlsa, "null");
  device.settings.bufferCount = 4;
  device.settings.bufferSize = 4096;  // bytes: 1024 frames a period
  ASSERT_EQ(device.OpenDevice(), -1);
  EXPECT_EQ(device.bufferFrames.load(), 1024u);
  ASSERT_EQ(device.StartDevice(), -1);
  EXPECT_EQ(device.latencyFrames.load(), 4096u);
  ASSERT_NE(Start(MakePatch(ConstantWave(44100, 8000))), nullptr);
  ASSERT_TRUE(WaitFor([&] {
    AlsaBackEnd().Poll(device);
    return device.framesDone.load() >= 8 * 1024;
  }));
  // The null device always has room: one buffer a poll at most.
  const std::uint32_t before = device.framesDone.load();
  AlsaBackEnd().Poll(device);
  EXPECT_LE(device.framesDone.load() - before, 4096u);
  EXPECT_EQ(RealTimeErrorCount(kAudioOutError), 0);
  RecordProperty("alsa_underruns", static_cast<int>(device.underrunCount.load()));
  EXPECT_EQ(device.StopDevice(), -1);
  EXPECT_EQ(device.CloseDevice(), -1);
  EXPECT_EQ(device.state.load(), 0u);
}

TEST_F(TimerFedOutputTest, AlsaNullInputRecordsSilenceIntoTheRecordBuffer) {
  if (!AlsaNullOpens(platform::PcmStream::Capture)) GTEST_SKIP() << "ALSA has no null capture device here";
  AudioDeviceSettings capture;
  capture.driverType = kDriverAlsa;
  std::strcpy(capture.name, "null");
  capture.sampleRate = 44100;
  capture.inputChannels = 2;  // mono from the right
  capture.bufferCount = 128;
  capture.bufferSize = 768;
  ASSERT_EQ(OpenRecordDevice(capture), -1);
  AudioDevice& input = AudioInputDevice();
  std::vector<std::uint8_t> record(4 * 4096, 0xAB);
  SetRecordBuffer(input, record.data(), record.data() + record.size(), kRecordStopAtEnd, kRecordFloat);
  ASSERT_EQ(StartRecordDevice(), -1);
  ASSERT_TRUE(WaitFor([&] {
    AlsaBackEnd().Poll(input);
    return input.framesDone.load() >= 1024;
  }));
  EXPECT_EQ(input.recordStartFrame.load(), 0);
  const std::uint8_t* written = input.recordWrite.load();
  const std::uint8_t* begin = record.data();
  ASSERT_GT(written, record.data());
  EXPECT_TRUE(std::all_of(begin, written, [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(StopRecordDevice(), -1);
  EXPECT_EQ(CloseRecordDevice(), -1);
}

TEST_F(TimerFedOutputTest, AnAlsaDeviceThatDoesNotExistIsReportedAndStaysClosed) {
  AudioDevice& device = AudioOutputDevice();
  Choose(device, kDriverAlsa, "velto-no-such-device");
  device.settings.bufferCount = 4;
  device.settings.bufferSize = 4096;
  ScriptAnswers({0});
  EXPECT_EQ(device.OpenDevice(), 0);
  EXPECT_EQ(device.state.load(), 0u);
  EXPECT_NE(LastShownBox().text.find("Couldn't open ALSA device"), std::string::npos) << LastShownBox().text;
}

}  // namespace
}  // namespace velto::test
