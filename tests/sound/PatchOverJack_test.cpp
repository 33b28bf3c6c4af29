// A patch played by the engine on a real JACK server (dummy back-end) and
// heard by a second client at the program's output ports: what the Patch
// Editor's Volume fader writes is heard quieter at once (RMS), what its
// Pitch fader writes an octave higher at once, on the sounding note and the
// next (zero crossings).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "platform/audio/JackAudio.h"
#include "realtime/JackOutput.h"
#include "realtime/backends/AudioBackEnds.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "realtime/door/Preview.h"
#include "realtime/JackEar.h"
#include "realtime/JackPeer.h"
#include "realtime/RealTimeModule.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/core/AudioPlugIns.h"
#include "realtime/mix/PeakMeter.h"
#include "realtime/sampler/Sampler.h"
#include "sound/patch/PatchValues.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

constexpr int kRate = 48000;
constexpr int kWavePeriod = 96;  // 500 Hz at the server's rate

// What the ear heard over a stretch.
struct Heard {
  double period = 0.0;
  double rms = 0.0;
};

class PatchOverJackTest : public JackPeerTest {
 protected:
  void SetUp() override {
    JackPeerTest::SetUp();
    if (HasFatalFailure()) return;
    ResetEngineForJackRun();
    ASSERT_EQ(InitAdioModule(MakeCode("COLD")), Outcome::Done);
    ASSERT_EQ(InitAdioModule(MakeCode("HOT!")), Outcome::Done);
    ASSERT_EQ(InitAengModule(MakeCode("COLD")), Outcome::Done);
    ASSERT_EQ(InitAengModule(MakeCode("HOT!")), Outcome::Done);
  }
  void TearDown() override {
    StopJackOutputAndEar(ear_);
    ResetSamplerVoices();
    ExitAengModule();
    ExitAdioModule();
    ResetAudioEngineSettings();
    JackPeerTest::TearDown();
  }

  void OpenOutputAndEar() {
    AudioDevice& device = AudioOutputDevice();
    SetJackOutput(device, server_->Name(), kRate, 0x3);
    ASSERT_EQ(device.OpenDevice(), -1);
    std::string error;
    ASSERT_TRUE(ear_.Open(server_->Name(), "ear", 0x1, 0, {ListenToCycle}, &heard_, error)) << error;
    ASSERT_TRUE(ear_.Activate(false));
    ASSERT_TRUE(ear_.Connect(JackOutputPortName(0), ear_.InputPortName(0)));
    ASSERT_EQ(device.StartDevice(), -1);
  }

  // A linked patch on a five-second sine at the server's rate.
  Patch* SinePatch() {
    constexpr std::int32_t kFrames = 5 * kRate;
    Wave* wave = NewWave(project(), "Sine", kFrames * 2);
    if (wave == nullptr) return nullptr;
    wave->sampleRate = kRate;
    auto* data = reinterpret_cast<std::int16_t*>(wave->Samples());
    for (std::int32_t f = 0; f < kFrames; ++f) {
      data[f] = static_cast<std::int16_t>(std::lround(16000.0 * std::sin(2.0 * std::numbers::pi * (f + 0.5) / kWavePeriod)));
    }
    Patch* patch = NewPatch(project(), true);
    if (patch == nullptr) return nullptr;
    patch->wave = wave;
    StorePatchFaderValue(*patch, kVolumeFader, 100);
    return patch;
  }

  // What arrives over the next `frames` frames, after `settle` frames.
  Heard Listen(std::int64_t frames, std::int64_t settle = 4096) {
    const std::int64_t start = heard_.frames.load(std::memory_order_acquire) + settle;
    if (!WaitFor([&] { return heard_.frames.load(std::memory_order_acquire) >= start; })) return {};
    const std::int64_t f0 = heard_.frames.load(std::memory_order_acquire);
    const std::int64_t c0 = heard_.crossings.load(std::memory_order_relaxed);
    const double s0 = heard_.squares.load(std::memory_order_relaxed);
    if (!WaitFor([&] { return heard_.frames.load(std::memory_order_acquire) >= f0 + frames; })) return {};
    const std::int64_t f1 = heard_.frames.load(std::memory_order_acquire);
    const std::int64_t c1 = heard_.crossings.load(std::memory_order_relaxed);
    const double s1 = heard_.squares.load(std::memory_order_relaxed);
    Heard heard;
    if (c1 > c0) heard.period = 2.0 * static_cast<double>(f1 - f0) / static_cast<double>(c1 - c0);
    heard.rms = std::sqrt((s1 - s0) / static_cast<double>(f1 - f0));
    return heard;
  }

  platform::JackAudioClient ear_;
  Ear heard_;
};

TEST_F(PatchOverJackTest, TheFadersValuesAreHeardAtTheOutputPorts) {
  StartServerTaking([](JackServer&) { return true; }, 256);
  if (Stopped()) return;
  DisableAudio = 1;  // the output is opened here, on the test's server
  StartRealTime();
  OpenOutputAndEar();
  if (HasFatalFailure()) return;
  Patch* patch = SinePatch();
  ASSERT_NE(patch, nullptr);
  const PlayerId sound = MakePlayerId(kPatchKind, patch->word);

  StartNotePreview(sound, 64, 127);
  ASSERT_TRUE(WaitFor([&] { return Listen(2048, 0).rms > 0.01; })) << "the note reaches the ear";
  const Heard full = Listen(kRate / 2);
  EXPECT_NEAR(full.period, kWavePeriod, kWavePeriod * 0.03);

  StorePatchFaderValue(*patch, kVolumeFader, 50);
  const Heard quieter = Listen(kRate / 2);
  EXPECT_LT(quieter.rms, full.rms * 0.6) << "the sounding note goes quieter at once";
  EXPECT_GT(quieter.rms, 0.0);
  StorePatchFaderValue(*patch, kVolumeFader, 100);

  StorePatchFaderValue(*patch, kPitchFader, 1200);
  const Heard higher = Listen(kRate / 2, 8192);
  EXPECT_NEAR(higher.period, kWavePeriod / 2.0, kWavePeriod * 0.03) << "the sounding note an octave up at once";
  StopNotePreview(sound, 64);
  StartNotePreview(sound, 64, 127);
  const Heard next = Listen(kRate / 2, 8192);
  EXPECT_NEAR(next.period, kWavePeriod / 2.0, kWavePeriod * 0.03) << "and the next note";
  StopNotePreview(sound, 64);
}

}  // namespace
}  // namespace velto::test
