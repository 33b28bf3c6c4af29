// The timer-fed back-ends on real devices: SDL's dummy audio driver drains
// the ring while the tick's poll fills it a latency ahead, and ALSA's null
// device is opened, started, polled and closed both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "AudioEngineFixture.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/MessageBox.h"
#include "platform/audio/AlsaPcm.h"
#include "platform/system/HostClock.h"
#include "realtime/backends/AudioBackEnd.h"
#include "realtime/backends/AudioBackEnds.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "realtime/core/RealTimeEngine.h"
#include "realtime/core/RealTimeSettings.h"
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

// The null device takes whatever it is given at once: the engine renders no
// faster than the clock, and says the device does not pace it.
TEST_F(TimerFedOutputTest, AlsaNullOutputIsOpenedStartedAndPacedByTheClock) {
  if (!AlsaNullOpens(platform::PcmStream::Playback)) GTEST_SKIP() << "ALSA has no null device here";
  AudioDevice& device = AudioOutputDevice();
  Choose(device, kDriverAlsa, "null");
  device.settings.bufferCount = 4;
  device.settings.bufferSize = 4096;  // bytes: 1024 frames a period
  ASSERT_EQ(device.OpenDevice(), -1);
  EXPECT_EQ(device.bufferFrames.load(), 1024u);
  ASSERT_NE(Start(MakePatch(ConstantWave(44100, 8000))), nullptr);
  const std::uint64_t startUs = platform::SystemMicroseconds();
  ASSERT_EQ(device.StartDevice(), -1);
  EXPECT_EQ(device.latencyFrames.load(), 4096u);
  std::uint64_t elapsedUs = 0;
  ASSERT_TRUE(WaitFor([&] {
    AlsaBackEnd().Poll(device);
    elapsedUs = platform::SystemMicroseconds() - startUs;
    return elapsedUs >= 300'000;
  }));
  EXPECT_TRUE(AlsaOutputSelfPaced());
  EXPECT_TRUE(AudioOutputSelfPaced());
  // Rendered beyond the start's silent buffer: what the clock played.
  EXPECT_GE(device.framesDone.load(), 1024u);
  EXPECT_LE(device.framesDone.load(), elapsedUs * 44100 / 1'000'000 + 1024);
  EXPECT_EQ(RealTimeErrorCount(kAudioOutError), 0);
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

// A real back-end that lists only the given devices and counts its opens.
class ListedOnly final : public AudioBackEnd {
 public:
  ListedOnly(AudioBackEnd& real, std::vector<std::string> names) : real_(real), names_(std::move(names)) {}
  std::int32_t opens = 0;

  Outcome Open(AudioDevice& device) override {
    ++opens;
    return real_.Open(device);
  }
  Outcome Start(AudioDevice& device) override { return real_.Start(device); }
  Outcome Stop(AudioDevice& device) override { return real_.Stop(device); }
  Outcome Close(AudioDevice& device) override { return real_.Close(device); }
  void Poll(AudioDevice& device) override { real_.Poll(device); }
  std::int32_t ListDevices(DeviceDirection, AudioDeviceList& list) override {
    list = AudioDeviceList{};
    for (std::size_t i = 0; i < names_.size(); ++i) AddAudioDevice(list, names_[i].c_str(), static_cast<std::int32_t>(i));
    return list.count;
  }
  Outcome Setup(AudioOutputSetup& setup, FourCC mode) override { return real_.Setup(setup, mode); }
  std::vector<std::string> ChannelNames() const override { return real_.ChannelNames(); }

 private:
  AudioBackEnd& real_;
  std::vector<std::string> names_;
};

// The chosen output does not open and nothing that plays does: ALSA's null
// device keeps the engine's time, the user is told once in words, and
// neither a restart of the engine (Cancel in the Audio Hardware, the end of
// a lesson) nor the next run of the program tries or tells it again.
TEST_F(TimerFedOutputTest, AFallbackThatPlaysNothingIsToldOnceAndTheFailedOutputIsNotTriedAgain) {
  if (!AlsaNullOpens(platform::PcmStream::Playback)) GTEST_SKIP() << "ALSA has no null device here";
  ListedOnly alsa(AlsaBackEnd(), {"null", "velto-no-such-device"});
  ListedOnly sdl(SdlBackEnd(), {});
  ListedOnly jack(JackBackEnd(), {});
  ReplaceAudioBackEnd(kDriverAlsa, &alsa);
  ReplaceAudioBackEnd(kDriverSdl, &sdl);
  ReplaceAudioBackEnd(kDriverJack, &jack);
  ResetAudioOutputSettings();
  AudioOutDriverType = kDriverAlsa;
  AudioOutDeviceIndex = 1;
  std::strcpy(AudioOutDeviceName, "velto-no-such-device");
  AudioOutBufferCount = 4;
  AudioOutBufferSize = 4096;
  RealTimePriority = 0;
  AudioDevice& device = AudioOutputDevice();
  GuiIsUp = -1;  // questions of several buttons are asked only then
  ScriptAnswers({0});  // "OK": the open's own error goes to the log only
  StartRealTime();
  EXPECT_TRUE(device.IsDeviceStarted());
  EXPECT_STREQ(device.settings.name, "null");
  EXPECT_TRUE(LastAudioOutputFallback().silent);
  ServiceAudioOutputNotices();
  const std::string told = LastShownBox().text;
  EXPECT_NE(told.find("ALSA 'velto-no-such-device' did not open"), std::string::npos) << told;
  EXPECT_NE(told.find("nothing will be heard"), std::string::npos) << told;
  EXPECT_NE(told.find("\"Audio Hardware\""), std::string::npos) << told;
  EXPECT_EQ(ScriptedAnswersLeft(), 0) << "one box, in words";
  ASSERT_TRUE(WaitFor([] {
    ServiceAudioOutputNotices();
    return AudioOutputSelfPaced();
  }));
  const std::int32_t opens = alsa.opens;

  // A restart of the engine opens what played, and says nothing.
  StopRealTime(1);
  StartRealTime();
  EXPECT_STREQ(device.settings.name, "null");
  EXPECT_EQ(alsa.opens, opens + 1) << "only the null device was opened";
  ServiceAudioOutputNotices();
  EXPECT_EQ(LastShownBox().text, told);

  // The next run of the program: the same choice fails the same way, and
  // is only logged.
  StopRealTime(1);
  ForgetAudioOutputFallback();
  StartRealTime();
  EXPECT_STREQ(device.settings.name, "null");
  EXPECT_TRUE(WaitFor([] { return AudioOutputSelfPaced(); }));
  ServiceAudioOutputNotices();
  EXPECT_EQ(LastShownBox().text, told) << "nothing is shown at the next run";

  GuiIsUp = 0;
  StopRealTime(0);
  ReplaceAudioBackEnd(kDriverAlsa, nullptr);
  ReplaceAudioBackEnd(kDriverSdl, nullptr);
  ReplaceAudioBackEnd(kDriverJack, nullptr);
  ResetAudioOutputSettings();
}

}  // namespace
}  // namespace velto::test
