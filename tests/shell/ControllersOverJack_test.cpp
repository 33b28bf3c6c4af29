// MIDI controllers from a second client on a real JACK server (dummy
// back-end) move what they are mapped to: the tempo through the Tempo
// Controller's MIDI controller, another controller number through a MIDI
// player's Controller Mapping, and a sound's controller through an
// assignment made as Assign MIDI Controller stores it.
#include <algorithm>
#include <array>
#include <vector>

#include "model/objects/MidiPlayer.h"
#include "realtime/JackPeer.h"
#include "realtime/midi/MidiInput.h"
#include "model/objects/MidiPlayerTable.h"
#include "realtime/player/Transport.h"
#include "shell/midi/AssignMidiController.h"
#include "shell/midi/ControllerMapping.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

// The controller messages that arrived, as (status, number, value) words.
std::vector<std::uint32_t> ControllersArrived() {
  std::vector<std::uint32_t> words;
  const int count = ArrivalCount().load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i) {
    const std::uint32_t word = Arrivals()[static_cast<std::size_t>(i)].word;
    if ((MidiWordByte(word, 0) & 0xF0) == 0xB0) words.push_back(word & 0xFFFFFFu);
  }
  return words;
}

class ControllersOverJackTest : public JackPeerTest {
 protected:
  void SetUp() override {
    JackPeerTest::SetUp();
    if (HasFatalFailure()) return;
    TheTempoController().centre.store(132000);
    TheTempoController().range.store(48000);
    TheTempoController().controller.store(-1);
    // Player 0 as the program makes players: every controller passes as it is.
    InitMidiPlayer(MidiPlayerAt(0));
  }
  void TearDown() override {
    TheTempoController().controller.store(-1);
    JackPeerTest::TearDown();
  }

  static void PeerSends(std::uint8_t status, std::uint8_t number, std::uint8_t value) {
    platform::HostMidiSystem().SendShort(kPeerSlot, MidiWord(status, number, value));
  }
  std::int32_t Tempo() { return std::atomic_ref<std::int32_t>(project()->tempo).load(); }
  static bool Arrived(std::uint32_t word) {
    const std::vector<std::uint32_t> words = ControllersArrived();
    return std::find(words.begin(), words.end(), word) != words.end();
  }
};

TEST_F(ControllersOverJackTest, TheTempoFollowsItsMidiController) {
  StartEngineWithPeer();
  if (Stopped()) return;
  TheTempoController().controller.store(16);  // what the Tempo Controller's Setup stores
  const struct {
    std::uint8_t value;
    std::int32_t tempo;
  } cases[] = {{127, 180000}, {0, 84000}, {64, 132377}};
  for (const auto& c : cases) {
    PeerSends(0xB0, 16, c.value);
    EXPECT_TRUE(WaitFor([&] { return Tempo() == c.tempo; }))
        << int{c.value} << " gave " << Tempo() << "; " << MidiCounters().inData.load() << " messages in";
  }
  PeerSends(0xB0, 17, 127);  // another controller leaves the tempo alone
  PeerSends(0xB0, 1, 5);     // and is played through player 0
  EXPECT_TRUE(WaitFor([] { return Arrived(MidiWord(0xB0, 1, 5)); }));
  EXPECT_TRUE(Arrived(MidiWord(0xB0, 17, 127)));
  EXPECT_EQ(Tempo(), 132377);
  EXPECT_FALSE(Arrived(MidiWord(0xB0, 16, 64))) << "the tempo controller is not played on";
}

TEST_F(ControllersOverJackTest, MappedAndAssignedControllersMoveTheirTargets) {
  MidiPlayer* piano = MidiPlayerOf(MakePlayerId(kMidiPlayerKind, 0));
  ASSERT_NE(piano, nullptr);
  // The Controller Mapping window writes straight into the player's map.
  InitializeControllerMap(piano->controllerMap);
  piano->controllerMap[7] = 10;
  // Assign MIDI Controller after OK: controller 20 on channel 3, global,
  // drives controller 74 of player 0.
  AssignmentChoice choice;
  choice.channel = 2;
  choice.controller = 20;
  choice.global = -1;
  StoreControllerAssignment(*project(), choice, MakePlayerId(kMidiPlayerKind, 0), kControllerEvent, 74);
  StartEngineWithPeer();
  if (Stopped()) return;

  PeerSends(0xB0, 7, 100);   // Volume becomes Panning
  PeerSends(0xB0, 123, 0);   // All Notes Off is dropped
  PeerSends(0xB2, 20, 64);   // the assigned controller
  PeerSends(0xB0, 2, 9);     // unmapped: passes as it is, and marks the end
  ASSERT_TRUE(WaitFor([] { return Arrived(MidiWord(0xB0, 2, 9)); })) << ControllersArrived().size();
  const std::vector<std::uint32_t> words = ControllersArrived();
  EXPECT_EQ(words, (std::vector<std::uint32_t>{MidiWord(0xB0, 10, 100), MidiWord(0xB0, 74, 64), MidiWord(0xB0, 2, 9)}));
}

}  // namespace
}  // namespace velto::test
