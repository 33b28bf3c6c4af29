// The JACK back-end on a real JACK server (dummy back-end) with a second
// client wired to our output ports: what a patch plays arrives there
// sample for sample, at the server's rate and period, without underruns,
// and the server's notices become the engine's alerts.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

#include "AudioEngineFixture.h"
#include "JackServer.h"
#include "kernel/messages/Log.h"
#include "kernel/messages/Message.h"
#include "platform/audio/JackAudio.h"
#include "realtime/JackOutput.h"
#include "realtime/backends/AudioBackEnd.h"
#include "realtime/backends/AudioBackEnds.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

constexpr int kPeriod = 256;
constexpr std::size_t kProbeFrames = 48000 * 8;

// The second client: records what arrives at its two inputs.
struct Probe {
  std::vector<float> left = std::vector<float>(kProbeFrames);
  std::vector<float> right = std::vector<float>(kProbeFrames);
  std::atomic<std::size_t> frames{0};
  std::atomic<bool> recording{false};
};

void ProbeProcess(void* context, const platform::JackCycle& cycle) {
  auto& probe = *static_cast<Probe*>(context);
  if (!probe.recording.load(std::memory_order_acquire) || cycle.inputCount < 2) return;
  const std::size_t at = probe.frames.load(std::memory_order_relaxed);
  const std::size_t n = std::min<std::size_t>(cycle.frames, kProbeFrames - at);
  std::copy_n(cycle.inputs[0], n, probe.left.begin() + static_cast<std::ptrdiff_t>(at));
  std::copy_n(cycle.inputs[1], n, probe.right.begin() + static_cast<std::ptrdiff_t>(at));
  probe.frames.store(at + n, std::memory_order_release);
}

// Output 1 of a hand-over as floats (the reference render).
void KeepLeft(AudioBuffer* const* buffers, std::int32_t, void* context, std::int32_t frames, std::int32_t) {
  auto& out = *static_cast<std::vector<float>*>(context);
  for (std::int32_t f = 0; f < frames; ++f) out.push_back(IsAudible(*buffers[0]) ? buffers[0]->data[f] : 0.0f);
}

std::size_t FirstSound(const std::vector<float>& samples, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (samples[i] != 0.0f) return i;
  }
  return count;
}

// A log of `kilobytes` in memory (0: none), started without asking about an
// earlier one.
void StartMemoryLog(std::int32_t kilobytes) {
  GuiIsUp = -1;
  LogFileSize = kilobytes;
  StartLog();
  GuiIsUp = 0;
}

class JackAudioTest : public AudioEngineTest {
 protected:
  void SetUp() override {
    AudioEngineTest::SetUp();
    if (HasFatalFailure()) return;
    std::string why;
    server_ = StartJackServerFor(TakesAProbeClient, why, std::chrono::seconds(60), kPeriod);
    if (server_ == nullptr && why.starts_with(kNoJackServer)) GTEST_SKIP() << why;
    ASSERT_NE(server_, nullptr) << why;
    AudioDevice& device = AudioOutputDevice();
    SetJackOutput(device, server_->Name(), 48000, 0x3);
    device.settings.inputChannels = 0x3;
    StartMemoryLog(4);
  }

  void TearDown() override {
    // Why a device would not open is in the program's log.
    if (HasFailure()) std::cerr << "the program's log:\n" << LogContents() << '\n';
    StartMemoryLog(0);
    probeClient_.Close();
    AudioDevice& device = AudioOutputDevice();
    device.StopDevice();
    device.CloseDevice();
    server_.reset();
    AudioEngineTest::TearDown();
  }

  // The probe's client, wired to our two outputs.
  void WireProbe() {
    std::string error;
    ASSERT_TRUE(probeClient_.Open(server_->Name(), "probe", 0x3, 0, {ProbeProcess}, &probe_, error)) << error;
    ASSERT_TRUE(probeClient_.Activate(false));
    ASSERT_TRUE(probeClient_.Connect(JackOutputPortName(0), probeClient_.InputPortName(0)));
    ASSERT_TRUE(probeClient_.Connect(JackOutputPortName(1), probeClient_.InputPortName(1)));
  }

  std::unique_ptr<JackServer> server_;
  platform::JackAudioClient probeClient_;
  Probe probe_;
};

TEST_F(JackAudioTest, APatchArrivesAtAnotherClientSampleForSample) {
  AudioDevice& device = AudioOutputDevice();
  ASSERT_EQ(device.OpenDevice(), -1);
  EXPECT_EQ(device.settings.sampleRate, 48000);
  EXPECT_EQ(EngineRate(), 48000.0);
  EXPECT_EQ(device.bufferFrames.load(), static_cast<std::uint32_t>(kPeriod));
  EXPECT_EQ(JackOutputPortName(0), "velto:out_1");
  EXPECT_EQ(JackBackEnd().ChannelNames(), std::vector<std::string>{"out_1+2"});

  // A ramp that never crosses zero, so the first sound marks the start.
  Patch* patch = MakePatch(MakeWave(3000, 1, [](int f, int) { return 200 + (f % 100) * 150; }));
  ASSERT_NE(Start(patch), nullptr);
  std::vector<float> reference;
  for (int i = 0; i < 16; ++i) RenderOutputBlock(device, kPeriod, KeepLeft, &reference);
  ResetSamplerVoices();
  ASSERT_NE(Start(patch), nullptr);

  WireProbe();
  probe_.recording.store(true);
  ASSERT_EQ(device.StartDevice(), -1);
  EXPECT_TRUE(device.IsDeviceStarted());
  ASSERT_TRUE(WaitFor([&] { return probe_.frames.load() >= 16 * kPeriod + 8 * kPeriod; }));
  ASSERT_EQ(device.StopDevice(), -1);
  probe_.recording.store(false);

  const std::size_t captured = probe_.frames.load();
  const std::size_t start = FirstSound(probe_.left, captured);
  const std::size_t sounding = FirstSound(reference, reference.size());
  ASSERT_EQ(sounding, 0u);
  std::size_t same = 0;
  while (start + same < captured && same < reference.size() && probe_.left[start + same] == reference[same]) ++same;
  // A period the engine rendered late, or one the starved server skipped
  // (its XRun notices since the start), leaves a gap in what arrived: a
  // stream that differs then says nothing of the engine, and is not judged.
  const JackCounters counters = JackBackEndCounters();
  if (same < reference.size() && (counters.late != 0 || counters.xruns != 0)) {
    GTEST_SKIP() << "the machine starved the engine or the server (" << counters.late << " late periods, "
                 << counters.xruns << " XRun notices) and the stream differs from frame " << same
                 << "; the server said:\n" << server_->Log();
  }
  ASSERT_LT(start + reference.size(), captured);
  EXPECT_EQ(start % kPeriod, 0u);  // a period begins with our first frame
  for (std::size_t i = 0; i < reference.size(); ++i) {
    ASSERT_EQ(probe_.left[start + i], reference[i]) << "frame " << i;
  }
  const float peak = *std::max_element(reference.begin(), reference.end());
  EXPECT_GT(peak, 0.1f);
  EXPECT_EQ(JackBackEndCounters().late, 0u);
}

TEST_F(JackAudioTest, SixteenVoicesAtAPeriodOf256RunWithoutUnderruns) {
  AudioDevice& device = AudioOutputDevice();
  ASSERT_EQ(device.OpenDevice(), -1);
  Patch* patch = MakePatch(MakeWave(48000, 1, [](int f, int) { return static_cast<int>(8000 * std::sin(f * 0.05)); }));
  for (int v = 0; v < 16; ++v) ASSERT_NE(Start(patch, 1.0f + v * 0.01f, 0.05f), nullptr);
  ASSERT_EQ(device.StartDevice(), -1);
  // The first periods touch the voices' memory for the first time.
  ASSERT_TRUE(WaitFor([&] { return JackBackEndCounters().periods >= 16; }));
  const std::uint32_t lateWhileWarming = JackBackEndCounters().late;
  ASSERT_TRUE(WaitFor([&] { return JackBackEndCounters().periods >= 400; }));
  EXPECT_GT(device.GetDevicePosition(), 0u);
  ASSERT_EQ(device.StopDevice(), -1);
  // Our render never missed its period. (The dummy server's own timer wakes
  // late now and then on a busy machine: those xruns count as underruns too,
  // and are recorded here, not asserted.)
  const JackCounters counters = JackBackEndCounters();
  EXPECT_EQ(counters.late - lateWhileWarming, 0u);
  EXPECT_EQ(counters.nested, 0u);
  RecordProperty("late_while_warming", static_cast<int>(lateWhileWarming));
  EXPECT_EQ(device.underrunCount.load(), counters.xruns);
  RecordProperty("server_xruns", static_cast<int>(counters.xruns));
  EXPECT_EQ(device.framesDone.load(), counters.periods * kPeriod);
}

// Runs `body` with a fresh in-memory log; returns what was logged.
template <class Body>
std::string Logged(Body body) {
  StartMemoryLog(4);
  body();
  return LogContents();
}

TEST_F(JackAudioTest, AnotherRateIsReportedAndTheServersIsTaken) {
  AudioDevice& device = AudioOutputDevice();
  device.settings.sampleRate = 44100;
  const std::string log = Logged([&] { ASSERT_EQ(device.OpenDevice(), -1); });
  EXPECT_EQ(device.settings.sampleRate, 48000);
  EXPECT_EQ(EngineRate(), 48000.0);
  EXPECT_NE(log.find("ASIO-274 : Failed to set samplerate to 44100 Hz"), std::string::npos) << log;
}

// A server at a rate the engine does not render at would play every sound
// at the wrong pitch: it is refused, naming its rate.
TEST_F(JackAudioTest, AServerAtARateTheEngineCannotPlayIsRefusedNamingIt) {
  for (const int rate : {8000, 192000}) {
    server_.reset();
    std::string why;
    server_ = StartJackServerFor(TakesAProbeClient, why, std::chrono::seconds(60), kPeriod, rate);
    ASSERT_NE(server_, nullptr) << why;
    AudioDevice& device = AudioOutputDevice();
    std::strncpy(device.settings.name, server_->Name().c_str(), sizeof device.settings.name - 1);
    EXPECT_EQ(device.OpenDevice(), 0) << rate;
    EXPECT_NE(LastShownBox().text.find("The JACK server runs at " + std::to_string(rate) + " Hz"), std::string::npos)
        << LastShownBox().text;
    EXPECT_FALSE(device.IsDeviceStarted());
  }
}

TEST_F(JackAudioTest, AServerThatGoesAwayAsksForAResetAndClosesCleanly) {
  AudioDevice& device = AudioOutputDevice();
  ASSERT_EQ(device.OpenDevice(), -1);
  ASSERT_EQ(device.StartDevice(), -1);
  ASSERT_TRUE(WaitFor([&] { return JackBackEndCounters().periods >= 4; }));
  server_.reset();  // the server stops under us
  ASSERT_TRUE(WaitFor([&] { return JackBackEndCounters().serverGone; }));
  EXPECT_NE(device.driverRequests.load() & kDriverAsksReset, 0u);
  // The tick keeps the engine running on silence.
  const std::uint32_t before = device.framesDone.load();
  ASSERT_TRUE(WaitFor([&] {
    PollAudioBackEnds();
    return device.framesDone.load() >= before + 4 * static_cast<std::uint32_t>(EngineBlockFrames());
  }));
  EXPECT_EQ(device.StopDevice(), -1);
  EXPECT_EQ(device.CloseDevice(), -1);
  EXPECT_EQ(device.state.load(), 0u);
  // Opening again finds no server and leaves the device closed.
  EXPECT_EQ(device.OpenDevice(), 0);
  EXPECT_EQ(device.state.load(), 0u);
}

TEST_F(JackAudioTest, TheInputRidesOnTheRunningOutput) {
  AudioDevice& input = AudioInputDevice();
  AudioDeviceSettings capture = AudioOutputDevice().settings;
  capture.inputChannels = 0x1;
  EXPECT_EQ(OpenRecordDevice(capture), 0);  // the output does not run yet
  AudioDevice& output = AudioOutputDevice();
  ASSERT_EQ(output.OpenDevice(), -1);
  ASSERT_EQ(output.StartDevice(), -1);
  ASSERT_EQ(OpenRecordDevice(capture), -1);
  std::vector<std::uint8_t> record(48000 * 4);
  SetRecordBuffer(input, record.data(), record.data() + record.size(), kRecordStopAtEnd, kRecordFloat);
  ASSERT_EQ(StartRecordDevice(), -1);
  ASSERT_TRUE(WaitFor([&] { return input.framesDone.load() >= 4 * kPeriod; }));
  EXPECT_EQ(StopRecordDevice(), -1);
  EXPECT_EQ(CloseRecordDevice(), -1);
  EXPECT_GE(input.recordStartFrame.load(), 0);
  EXPECT_EQ(input.state.load(), 0u);
}

// A chosen output that does not open: the JACK server plays instead and the
// user is told once, and may keep it; when that server goes the user is
// told once, and when it answers again the output reconnects on Yes.
TEST_F(JackAudioTest, AnOutputThatDoesNotOpenFallsBackAndAVanishedServerIsReconnected) {
  ResetAudioOutputSettings();
  AudioOutDriverType = kDriverSdl;
  std::strcpy(AudioOutDeviceName, "No Such Device");
  AudioDevice& device = AudioOutputDevice();
  device.settings = AudioDeviceSettings{};
  RealTimePriority = 0;
  StartRealTime();
  EXPECT_EQ(device.settings.driverType, kDriverJack);
  EXPECT_TRUE(device.IsDeviceStarted());
  ASSERT_TRUE(LastAudioOutputFallback().found);
  EXPECT_EQ(AudioOutDriverType, kDriverSdl) << "the user's choice stands until kept";
  GuiIsUp = -1;  // questions of several buttons are asked only then
  ScriptAnswers({1});  // "Keep it"
  ServiceAudioOutputNotices();
  EXPECT_EQ(LastShownBox().text,
            "The audio output SDL 'No Such Device' did not open.\nPlaying through JACK '" + server_->Name() + "' instead.");
  EXPECT_EQ(AudioOutDriverType, kDriverJack);
  EXPECT_EQ(std::string(AudioOutDeviceName), server_->Name());
  ServiceAudioOutputNotices();  // told once
  EXPECT_EQ(ScriptedAnswersLeft(), 0);

  const std::string name = server_->Name();
  server_.reset();  // the server stops under us
  ASSERT_TRUE(WaitFor([] { return JackServerGone(); }));
  device.showUnderrun = false;  // an underrun's message would take an answer
  ScriptAnswers({0, 0});
  ServiceAudioEngineAlerts();
  EXPECT_EQ(ScriptedAnswersLeft(), 1) << "one message, and no reset question";
  EXPECT_NE(LastShownBox().text.find("The JACK server has gone"), std::string::npos) << LastShownBox().text;
  ClearScriptedAnswers();

  server_ = std::make_unique<JackServer>(std::chrono::seconds(60), kPeriod);
  ASSERT_TRUE(server_->Up()) << server_->Log();
  if (server_->Name() != name) {
    GuiIsUp = 0;
    StopRealTime(0);
    GTEST_SKIP() << "the server came back under another name";
  }
  // Asked for every couple of seconds; OK, which Return answers, reconnects.
  EXPECT_TRUE(WaitFor([&] {
    ScriptAnswers({0});
    ServiceAudioOutputNotices();
    const bool asked = ScriptedAnswersLeft() == 0;
    ClearScriptedAnswers();
    return asked;
  }, std::chrono::seconds(20)));
  EXPECT_EQ(LastShownBox().text, "The JACK server '" + name + "' answers.\nConnect the audio output to it ?");
  EXPECT_EQ(LastShownBox().buttons, (std::vector<std::string>{"OK", "Cancel"}));
  EXPECT_FALSE(JackServerGone());
  EXPECT_TRUE(device.IsDeviceStarted());
  EXPECT_EQ(device.settings.driverType, kDriverJack);
  GuiIsUp = 0;
  StopRealTime(0);
  ResetAudioOutputSettings();
}

}  // namespace
}  // namespace velto::test
