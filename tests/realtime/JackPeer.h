#pragma once
// A second client beside the engine on the test's JACK server (dummy
// back-end): ports of the host's MIDI system opened in a slot of their own,
// and what arrives at the peer's input, in order and with the time of
// arrival. The fixture runs the real MIDI driver on the host's ports.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "JackServer.h"
#include "MidiFake.h"
#include "TransportFixture.h"
#include "model/Project.h"
#include "realtime/MidiDriver.h"
#include "realtime/RealTimeSettings.h"

namespace velto::test {

// What the peer received: the word and when (microseconds).
struct Received {
  std::uint32_t word;
  std::uint64_t time;
};
inline std::array<Received, 512>& Arrivals() {
  static std::array<Received, 512> arrivals;
  return arrivals;
}
inline std::atomic<int>& ArrivalCount() {
  static std::atomic<int> count{0};
  return count;
}
// The peer's input callback (the MIDI library's thread).
inline void PeerInput(void*, platform::MidiInputEvent what, std::uint32_t word, platform::MidiLongBuffer*) {
  if (what != platform::MidiInputEvent::Short) return;
  const int index = ArrivalCount().load(std::memory_order_relaxed);
  if (index >= static_cast<int>(Arrivals().size())) return;
  Arrivals()[static_cast<std::size_t>(index)] = {word, platform::MonotonicMicroseconds()};
  ArrivalCount().store(index + 1, std::memory_order_release);
}

class JackPeerTest : public TransportTest {
 protected:
  static constexpr int kPeerSlot = 7;

  void SetUp() override {
    TransportTest::SetUp();
    if (HasFatalFailure()) return;
    ReleaseTestMidi();
    UseMidiSystem(nullptr);
    ClearMidiCounters();
    ResetSysexInput();
    RealTimePriority = 0;
    ArrivalCount().store(0);
  }
  void TearDown() override {
    StopRealTime(0);
    CloseMidiInputs();
    CloseMidiOutputs();
    platform::HostMidiSystem().CloseInput(kPeerSlot);
    platform::HostMidiSystem().CloseOutput(kPeerSlot);
    server_.reset();
    UseMidiSystem(nullptr);
    TransportTest::TearDown();
  }

  // The server, the peer's two ports wired to input and output port 1, and
  // the engine running on them with player 0 as the MIDI input player.
  void StartEngineWithPeer() {
    platform::MidiSystem& host = platform::HostMidiSystem();
    // Now and then a dummy server that lost a client while starting stalls
    // for good ("Driver is not running"); a fresh server is the remedy.
    for (int attempt = 0; attempt < 2; ++attempt) {
      server_ = std::make_unique<JackServer>();
      ASSERT_TRUE(server_->Up()) << server_->Log();
      if (host.OpenOutput(kPeerSlot, platform::kMidiUnconnectedDevice) == platform::kMidiOk) break;
      ASSERT_EQ(attempt, 0) << "the peer found no working server:\n" << server_->Log();
      server_.reset();
    }
    ASSERT_EQ(host.OpenInput(kPeerSlot, platform::kMidiUnconnectedDevice, PeerInput, nullptr, false),
              platform::kMidiOk);
    ASSERT_EQ(host.StartInput(kPeerSlot), platform::kMidiOk);
    MidiInDevice[0] = FindDevice(ListMidiInputs, ":MIDI Out 8");
    MidiOutDevice[0] = FindDevice(ListMidiOutputs, ":MIDI In 8");
    ASSERT_GE(MidiInDevice[0], 0);
    ASSERT_GE(MidiOutDevice[0], 0);
    project()->midiInputPlayer = MakePlayerId(kMidiPlayerKind, 0);
    DisableAudio = 1;
    StartRealTime();
    ASSERT_TRUE(MidiInputIsOpen(0));
    ASSERT_TRUE(MidiOutputIsOpen(0));
  }

  std::unique_ptr<JackServer> server_;
};

}  // namespace velto::test
