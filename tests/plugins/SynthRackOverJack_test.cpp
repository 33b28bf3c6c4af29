// A real instrument in the Synth Rack on a real JACK server (dummy
// back-end): a second client plays notes into the program's MIDI input,
// whose player is the rack slot, and the instrument's sound arrives at the
// program's JACK output ports, where a third client records it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/audio/JackAudio.h"
#include "plugins/vst/PlugInDatabase.h"
#include "plugins/PlugInOffers.h"
#include "plugins/synthrack/SynthChooser.h"
#include "plugins/synthrack/SynthOutputRouting.h"
#include "realtime/JackOutput.h"
#include "realtime/backends/AudioBackEnds.h"
#include "realtime/RealTimeModule.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "realtime/core/AudioPlugIns.h"
#include "realtime/JackPeer.h"
#include "realtime/mix/PeakMeter.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

namespace fs = std::filesystem;

constexpr int kPeriod = 256;
const fs::path kInstrument = "/usr/lib/vst/Kars-vst.so";

// The listening client: the loudest sample that reached its two inputs.
struct Ear {
  std::atomic<float> loudest{0.0f};
  std::atomic<std::int64_t> frames{0};
};

void Listen(void* context, const platform::JackCycle& cycle) {
  auto& ear = *static_cast<Ear*>(context);
  float loudest = ear.loudest.load(std::memory_order_relaxed);
  for (int c = 0; c < cycle.inputCount && c < 2; ++c) {
    for (std::uint32_t f = 0; f < cycle.frames; ++f) loudest = std::max(loudest, std::abs(cycle.inputs[c][f]));
  }
  ear.loudest.store(loudest, std::memory_order_relaxed);
  ear.frames.fetch_add(cycle.frames, std::memory_order_relaxed);
}

class SynthRackOverJackTest : public JackPeerTest {
 protected:
  void SetUp() override {
    JackPeerTest::SetUp();
    if (HasFatalFailure()) return;
    ResetEngineForJackRun();
    for (PeakMeter& meter : SynthRackMeters()) InitPeakMeter(meter);
    ASSERT_EQ(InitAengModule(MakeCode("COLD")), Outcome::Done);
    ASSERT_EQ(InitAengModule(MakeCode("HOT!")), Outcome::Done);
    EffectsForSoundObjects(TheSoundObjectSeams());
    EffectsForAudioPlugIns(TheAudioPlugInSeams());
    ClearPlugInDatabase();
  }
  void TearDown() override {
    StopJackOutputAndEar(ear_);
    for (int slot = 0; slot < kSynthRackSlotCount; ++slot) SetSynthSlotPlugin(project(), slot, nullptr);
    ClearPlugInDatabase();
    ResetAudioPlugInSeams();
    ExitAengModule();
    ResetAudioEngineSettings();
    JackPeerTest::TearDown();
  }

  // Kars in rack slot 0 with its default routing; the MIDI input plays it.
  void PutInstrumentInTheRack() {
    const fs::path target = fs::path(std::getenv("VST_PATH")) / kInstrument.filename();
    fs::copy_file(kInstrument, target, fs::copy_options::overwrite_existing);
    ASSERT_NE(AddPlugInEntry(target.c_str()), nullptr);
    ASSERT_EQ(ApplySynthChoice(0, FindPlugInByName("Kars-vst")), -1);
    ResetSynthOutputRouting(project(), 0);
    project()->midiInputPlayer = SynthRackPlayerId(0, 0);
    for (PlayerId& route : project()->midiInputRouting) route = MidiInputPlayerId;
  }

  // The program's output on the server, its first two ports heard by the ear.
  void OpenOutputAndEar() {
    AudioDevice& device = AudioOutputDevice();
    SetJackOutput(device, server_->Name(), 48000, 0x3);
    ASSERT_EQ(device.OpenDevice(), -1);
    std::string error;
    ASSERT_TRUE(ear_.Open(server_->Name(), "ear", 0x3, 0, {Listen}, &heard_, error)) << error;
    ASSERT_TRUE(ear_.Activate(false));
    ASSERT_TRUE(ear_.Connect(JackOutputPortName(0), ear_.InputPortName(0)));
    ASSERT_TRUE(ear_.Connect(JackOutputPortName(1), ear_.InputPortName(1)));
    ASSERT_EQ(device.StartDevice(), -1);
  }

  platform::JackAudioClient ear_;
  Ear heard_;
};

TEST_F(SynthRackOverJackTest, NotesFromAnotherClientSoundThroughTheRackAtTheOutputPorts) {
  if (!fs::exists(kInstrument)) GTEST_SKIP() << "dpf-plugins-vst is not installed (./setup installs it)";
  platform::MidiSystem& host = platform::HostMidiSystem();
  StartServerTaking(
      [&](JackServer&) { return host.OpenOutput(kPeerSlot, platform::kMidiUnconnectedDevice) == platform::kMidiOk; },
      kPeriod);
  if (Stopped()) return;
  PutInstrumentInTheRack();
  if (HasFatalFailure()) return;
  MidiInDevice[0] = FindDevice(ListMidiInputs, ":MIDI Out 8");
  ASSERT_GE(MidiInDevice[0], 0);
  DisableAudio = 1;  // the output is opened here, on the test's server
  StartRealTime();
  ASSERT_TRUE(MidiInputIsOpen(0));
  OpenOutputAndEar();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitFor([&] { return heard_.frames.load() >= 8 * kPeriod; }));
  EXPECT_EQ(heard_.loudest.load(), 0.0f) << "silence before the first note";
  // Notes until the ear hears one (the first may come before the input runs).
  int key = 48;
  float metered = 0.0f;
  const bool heard = WaitFor([&] {
    host.SendShort(kPeerSlot, MidiWord(0x90, static_cast<std::uint8_t>(key), 110));
    host.SendShort(kPeerSlot, MidiWord(0x80, static_cast<std::uint8_t>(key), 0));
    key = key < 72 ? key + 1 : 48;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    float left = 0.0f;
    float right = 0.0f;
    ReadPeakMeter(SynthRackMeters()[0], left, right, 0);
    metered = std::max(metered, left);
    return heard_.loudest.load() > 0.01f && metered > 0.0f;
  });
  EXPECT_TRUE(heard) << "the instrument's sound reached the output ports and the slot's meter moved: loudest "
                     << heard_.loudest.load() << ", meter " << metered;
}

}  // namespace
}  // namespace velto::test
