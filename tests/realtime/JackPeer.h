#pragma once
// A second client beside the engine on the test's JACK server (dummy
// back-end): ports of the host's MIDI system opened in a slot of their own,
// and what arrives at the peer's input, in order. The fixture runs the real
// MIDI driver on the host's ports.
//
// Tests that judge timing use the clocked peer instead, a JACK client of
// its own that stamps what passes its ports with its cycle's time on the
// system's monotonic clock and the frame within the cycle.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "JackServer.h"
#include "MidiFake.h"
#include "TransportFixture.h"
#include "WakeWatch.h"
#include "model/objects/Project.h"
#include "platform/midi/JackMidiPeer.h"
#include "realtime/midi/MidiDriver.h"
#include "realtime/core/RealTimeSettings.h"

namespace velto::test {

// What the peer received, in order.
struct ReceivedWord {
  std::uint32_t word;
};
inline std::array<ReceivedWord, 512>& Arrivals() {
  static std::array<ReceivedWord, 512> arrivals;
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
  Arrivals()[static_cast<std::size_t>(index)] = {word};
  ArrivalCount().store(index + 1, std::memory_order_release);
}

// The note-ons among `stamps`, in order.
inline std::vector<platform::JackMidiStamp> NoteOns(const std::vector<platform::JackMidiStamp>& stamps) {
  std::vector<platform::JackMidiStamp> notes;
  for (const platform::JackMidiStamp& s : stamps) {
    if ((MidiWordByte(s.word, 0) & 0xF0) == 0x90 && MidiWordByte(s.word, 2) != 0) notes.push_back(s);
  }
  return notes;
}

// Distances between stamps on the system's monotonic clock, as the peer's
// process callback read it for each stamp's cycle, plus the frames within
// the cycle. The server's own frame clock is no measure: a server started
// without real-time scheduling (as the tests' is) counts fewer frames a
// second than its rate when the machine starves it.
class PeerClock {
 public:
  PeerClock(std::uint32_t rate, std::uint32_t period) : rate_(rate), period_(period) {}

  double Microseconds(const platform::JackMidiStamp& from, const platform::JackMidiStamp& to) const {
    const auto steady = static_cast<double>(static_cast<std::int64_t>(to.steadyMicroseconds - from.steadyMicroseconds));
    return steady + FramesToMicroseconds(InCycle(to) - InCycle(from));
  }
  double PeriodMicroseconds() const { return FramesToMicroseconds(static_cast<std::int32_t>(period_)); }

 private:
  static std::int32_t InCycle(const platform::JackMidiStamp& stamp) {
    return static_cast<std::int32_t>(stamp.frame - stamp.cycleFrame);
  }
  double FramesToMicroseconds(std::int32_t frames) const { return static_cast<double>(frames) * 1e6 / rate_; }

  double rate_;
  std::uint32_t period_;
};

// How late the machine ran things since the last restart: a thread of the
// test's own woken late (the engine's timer is a thread like it) or the
// server's cycles coming late at the peer. A timing check allows for that
// much more; past kMostLateToJudgeUs it judges nothing of the engine and
// is not made.
inline constexpr double kMostLateToJudgeUs = 20000.0;
class LateWatch {
 public:
  explicit LateWatch(platform::JackMidiPeer& peer) : peer_(peer) {}
  void Restart() {
    wake_.Restart();
    peer_.RestartCycleGaps();
  }
  double WorstMicroseconds() const {
    const double period = static_cast<double>(peer_.PeriodFrames()) * 1e6 / std::max<std::uint32_t>(peer_.SampleRate(), 1);
    const double cycleLate = static_cast<double>(peer_.LongestCycleGapMicroseconds()) - period;
    return std::max(wake_.WorstLateMicroseconds(), cycleLate);
  }
  bool Judgeable() const { return WorstMicroseconds() <= kMostLateToJudgeUs; }
  // Why a check was not made, for a skip.
  std::string Why() const {
    return "the machine ran the test's threads or the server's cycles up to " +
           std::to_string(static_cast<int>(WorstMicroseconds() / 1000)) + " ms late";
  }

 private:
  WakeWatch wake_;
  platform::JackMidiPeer& peer_;
};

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
    clocked_.Close();  // before its server goes
    server_.reset();
    UseMidiSystem(nullptr);
    TransportTest::TearDown();
  }

  // The server, the peer's two ports wired to input and output port 1, and
  // the engine running on them with player 0 as the MIDI input player.
  void StartEngineWithPeer() {
    platform::MidiSystem& host = platform::HostMidiSystem();
    StartServerTaking([&](JackServer&) {
      return host.OpenOutput(kPeerSlot, platform::kMidiUnconnectedDevice) == platform::kMidiOk;
    });
    if (Stopped()) return;
    // A server that went away under a busy machine says why in its log.
    ASSERT_EQ(host.OpenInput(kPeerSlot, platform::kMidiUnconnectedDevice, PeerInput, nullptr, false),
              platform::kMidiOk)
        << server_->Log();
    ASSERT_EQ(host.StartInput(kPeerSlot), platform::kMidiOk) << server_->Log();
    StartEngineOn(":MIDI Out 8", ":MIDI In 8");
  }

  // The same with the clocked peer in place of the host's ports.
  void StartEngineWithClockedPeer() {
    StartServerWithClockedPeer();
    if (Stopped()) return;
    StartEngineOn(clocked_.OutputPortName(), clocked_.InputPortName());
  }

  // A server on which the clocked peer runs.
  void StartServerWithClockedPeer() {
    std::string error;
    StartServerTaking([&](JackServer& server) { return clocked_.Open(server.Name(), "peer", error); });
    if (Stopped()) return;
    ASSERT_TRUE(clocked_.IsOpen()) << error;
  }

  // A server that took the client `opens` makes on it; a skip, with what
  // the servers said, when the machine could start none in time (that
  // judges nothing of the program); else a fatal failure.
  template <class Opens>
  void StartServerTaking(Opens&& opens, int period = 1024) {
    std::string why;
    server_ = StartJackServerFor(opens, why, std::chrono::seconds(60), period);
    if (server_ == nullptr && why.starts_with(kNoJackServer)) GTEST_SKIP() << why;
    ASSERT_NE(server_, nullptr) << "the peer found no working server:\n" << why;
  }
  // After a start: the test cannot go on (a fatal failure, or a skip).
  bool Stopped() const { return HasFatalFailure() || IsSkipped(); }

  // The engine with input port 1 on `peerOutput` and output port 1 on
  // `peerInput` (ends of the devices' names).
  void StartEngineOn(const std::string& peerOutput, const std::string& peerInput) {
    MidiInDevice[0] = FindDevice(ListMidiInputs, peerOutput);
    MidiOutDevice[0] = FindDevice(ListMidiOutputs, peerInput);
    // Listing the ports is a client of its own: a starved server may turn
    // it away, and then no port of the peer can be found.
    if ((MidiInDevice[0] < 0 || MidiOutDevice[0] < 0) && !ServerFailure().empty()) {
      GTEST_SKIP() << "listing the ports: " << ServerFailure() << "; it said:\n" << server_->Log();
    }
    ASSERT_GE(MidiInDevice[0], 0) << server_->Log();
    ASSERT_GE(MidiOutDevice[0], 0) << server_->Log();
    project()->midiInputPlayer = MakePlayerId(kMidiPlayerKind, 0);
    DisableAudio = 1;
    StartRealTime();
    ASSERT_TRUE(MidiInputIsOpen(0)) << server_->Log();
    ASSERT_TRUE(MidiOutputIsOpen(0)) << server_->Log();
  }

  // Why nothing can be judged of what passed through the server, when the
  // server says so in its log; empty when it ran as it should. A server
  // starved by a busy machine that lost cycles, or that dropped a client
  // whose notice it could not deliver, then stalls its synchronous graph
  // for its time-out on every cycle and turns new clients away.
  std::string ServerFailure() const {
    const std::string log = server_->Log();
    if (log.find("Cannot create new client") != std::string::npos) return "the server turned a client away";
    if (server_->LostCycles()) return "the server lost cycles (XRun)";
    return {};
  }

  PeerClock Clock() const { return PeerClock(clocked_.SampleRate(), clocked_.PeriodFrames()); }
  // Whether the server has run `count` cycles with the clocked peer since
  // it had run `since`.
  bool CyclesRanSince(std::uint64_t since, std::uint64_t count) const { return clocked_.Cycles() - since >= count; }

  std::unique_ptr<JackServer> server_;
  platform::JackMidiPeer clocked_;
};

}  // namespace velto::test
