// A JACK MIDI output of the host's ports that sends the moment it opens: a
// peer's counting input gets every message, round after round of opening,
// sending and closing (the first notes after the program starts, the resets
// of a panic that reopened the ports).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "JackServer.h"
#include "platform/jack/JackConnectionWait.h"
#include "platform/jack/JackLibrary.h"
#include "platform/midi/MidiPorts.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

TEST(JackPortNameTest, OnlyOurClientsPortOfThatNameCounts) {
  struct Case {
    const char* port;
    bool ours;
  };
  for (const Case c : {Case{"Velto:MIDI Out 1", true}, Case{"Velto-01:MIDI Out 1", true},
                       Case{"Velto-12:MIDI Out 1", true}, Case{"Velto:MIDI Out 10", false},
                       Case{"Velto:MIDI Out", false}, Case{"VeltoX:MIDI Out 1", false},
                       Case{"Velto-:MIDI Out 1", false}, Case{"Velto-0a:MIDI Out 1", false},
                       Case{"Other:MIDI Out 1", false}, Case{"Velto", false}, Case{"", false},
                       Case{"Vel:MIDI Out 1", false}}) {
    SCOPED_TRACE(c.port);
    EXPECT_EQ(platform::IsClientPort(c.port, "Velto", "MIDI Out 1"), c.ours);
  }
}

constexpr int kPeerSlot = 7;   // the peer's input, "MIDI In 8"
constexpr int kFenceSlot = 1;  // an output that stays open throughout
constexpr int kFreshSlot = 0;  // the output opened anew every round
constexpr std::uint32_t kNote = 0x00643C90;   // note on, key 60
constexpr std::uint32_t kFence = 0x000040B0;  // a controller change

std::atomic<int>& Notes() {
  static std::atomic<int> count{0};
  return count;
}
std::atomic<int>& Fences() {
  static std::atomic<int> count{0};
  return count;
}

void CountInput(void*, platform::MidiInputEvent what, std::uint32_t word, platform::MidiLongBuffer*) {
  if (what != platform::MidiInputEvent::Short) return;
  if (word == kNote) Notes().fetch_add(1, std::memory_order_acq_rel);
  if (word == kFence) Fences().fetch_add(1, std::memory_order_acq_rel);
}

class MidiJackOpenTest : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::CloseJackClient(watcher_, false);  // before its server goes
    host_.CloseOutput(kFreshSlot);
    host_.CloseOutput(kFenceSlot);
    host_.CloseInput(kPeerSlot);
    server_.reset();
  }

  // The output device that is the peer's input; -1 when there is none.
  int PeerDevice() {
    const int count = host_.OutputCount();
    std::string name;
    const std::string end = ":MIDI In " + std::to_string(kPeerSlot + 1);
    for (int device = 0; device < count; ++device) {
      if (host_.OutputName(device, name) && name.size() >= end.size() &&
          name.compare(name.size() - end.size(), end.size(), end) == 0) {
        return device;
      }
    }
    return -1;
  }

  // A server on which the peer's counting input is open.
  void StartServerWithPeerInput() {
    std::string why;
    server_ = StartJackServerFor(
        [&](JackServer&) {
          return host_.OpenInput(kPeerSlot, platform::kMidiUnconnectedDevice, CountInput, nullptr, false) ==
                 platform::kMidiOk;
        },
        why);
    ASSERT_NE(server_, nullptr) << why;
  }

  // One fence through the output that stays open, waited for.
  bool FenceArrives() {
    const int before = Fences().load(std::memory_order_acquire);
    if (host_.SendShort(kFenceSlot, kFence) != platform::kMidiOk) return false;
    return WaitFor([&] { return Fences().load(std::memory_order_acquire) > before; });
  }

  // Whether the graph the server runs connects the fresh output to the
  // peer's input now, as the test's own client sees it.
  bool ConnectedNow(const std::string& peer) const {
    return platform::WaitForJackConnection(watcher_, "Velto", "MIDI Out " + std::to_string(kFreshSlot + 1), peer,
                                           std::chrono::milliseconds(0));
  }

  platform::MidiSystem& host_ = platform::HostMidiSystem();
  std::unique_ptr<JackServer> server_;
  void* watcher_ = nullptr;
};

TEST_F(MidiJackOpenTest, WhatANewOutputSendsAtOnceArrives) {
  Notes().store(0);
  Fences().store(0);
  StartServerWithPeerInput();
  if (HasFatalFailure()) return;
  ASSERT_EQ(host_.StartInput(kPeerSlot), platform::kMidiOk);
  const int device = PeerDevice();
  ASSERT_GE(device, 0) << server_->Log();
  std::string peer;
  ASSERT_TRUE(host_.OutputName(device, peer));
  unsigned status = 0;
  watcher_ = platform::OpenJackClient(server_->Name(), "test watch", status);
  ASSERT_NE(watcher_, nullptr) << "status " << status << "\n" << server_->Log();
  ASSERT_EQ(host_.OpenOutput(kFenceSlot, device), platform::kMidiOk) << server_->Log();
  // The fence output's own first message must get through before it can
  // mark the end of anything.
  ASSERT_TRUE(WaitFor([&] {
    host_.SendShort(kFenceSlot, kFence);
    return Fences().load(std::memory_order_acquire) > 0;
  }));

  // Each port gives the server its messages once a cycle. Three fences, each
  // sent after the one before arrived, end three cycles: whatever the fresh
  // port sent before the first has been delivered by the third.
  // The check that holds every time is the watcher's: the connection runs
  // once OpenOutput returns. A loss without the wait comes about once in a
  // hundred opens under load, more than any affordable count of rounds, so
  // the rounds are few (each costs about half a second).
  constexpr int kRounds = 10;
  constexpr int kNotesPerRound = 3;
  int lostRounds = 0;
  int notYetConnected = 0;  // a round that sends into a connection the server does not run yet
  for (int round = 0; round < kRounds; ++round) {
    const int before = Notes().load(std::memory_order_acquire);
    ASSERT_EQ(host_.OpenOutput(kFreshSlot, device), platform::kMidiOk) << server_->Log();
    if (!ConnectedNow(peer)) ++notYetConnected;
    for (int note = 0; note < kNotesPerRound; ++note) {
      ASSERT_EQ(host_.SendShort(kFreshSlot, kNote), platform::kMidiOk);
    }
    for (int fence = 0; fence < 3; ++fence) ASSERT_TRUE(FenceArrives()) << server_->Log();
    if (Notes().load(std::memory_order_acquire) - before != kNotesPerRound) ++lostRounds;
    ASSERT_EQ(host_.CloseOutput(kFreshSlot), platform::kMidiOk);
  }
  EXPECT_EQ(notYetConnected, 0) << "of " << kRounds << " rounds";
  EXPECT_EQ(lostRounds, 0) << "of " << kRounds << " rounds";
}

// The same for an input: once OpenInput returns, the server runs the
// connection from its device, so what the device sends at once arrives (a
// test of the driver that sent a note the moment its input opened lost it
// once in a shuffled run; as for outputs, the race is rare).
TEST_F(MidiJackOpenTest, AnInputIsConnectedWhenItsOpenReturns) {
  constexpr int kFreshInputSlot = 2;  // "MIDI In 3", opened anew every round
  StartServerWithPeerInput();
  if (HasFatalFailure()) return;
  ASSERT_EQ(host_.OpenOutput(kFenceSlot, PeerDevice()), platform::kMidiOk) << server_->Log();
  // Our fence output, "MIDI Out 2", as a device an input can open on.
  int device = -1;
  std::string source;
  for (int d = 0; d < host_.InputCount() && device < 0; ++d) {
    if (host_.InputName(d, source) && platform::IsClientPort(source, "Velto", "MIDI Out 2")) device = d;
  }
  ASSERT_GE(device, 0) << server_->Log();
  unsigned status = 0;
  watcher_ = platform::OpenJackClient(server_->Name(), "test watch", status);
  ASSERT_NE(watcher_, nullptr) << "status " << status << "\n" << server_->Log();
  constexpr int kRounds = 10;
  int notYetConnected = 0;
  for (int round = 0; round < kRounds; ++round) {
    ASSERT_EQ(host_.OpenInput(kFreshInputSlot, device, CountInput, nullptr, false), platform::kMidiOk);
    if (!platform::WaitForJackConnection(watcher_, "Velto", "MIDI In 3", source, std::chrono::milliseconds(0))) {
      ++notYetConnected;
    }
    ASSERT_EQ(host_.CloseInput(kFreshInputSlot), platform::kMidiOk);
  }
  EXPECT_EQ(notYetConnected, 0) << "of " << kRounds << " rounds";
}

}  // namespace
}  // namespace velto::test
