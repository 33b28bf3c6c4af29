// Panic and the MIDI Monitor's reading of the input rings on a real JACK
// server (dummy back-end), with a second client as the keyboard and the
// sound module.
#include <algorithm>
#include <string>
#include <vector>

#include "model/objects/MidiPlayer.h"
#include "platform/jack/JackLibrary.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/JackPeer.h"
#include "realtime/midi/MidiInput.h"
#include "model/objects/MidiPlayerTable.h"
#include "realtime/midi/MidiSysex.h"
#include "realtime/core/RingWatcher.h"
#include "shell/midi/Panic.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

std::vector<std::uint32_t> WordsArrived() {
  std::vector<std::uint32_t> words;
  const int count = ArrivalCount().load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i) words.push_back(Arrivals()[static_cast<std::size_t>(i)].word & 0xFFFFFFu);
  return words;
}

std::ptrdiff_t IndexOf(const std::vector<std::uint32_t>& words, std::uint32_t word) {
  const auto at = std::find(words.begin(), words.end(), word);
  return at == words.end() ? -1 : at - words.begin();
}

class GlobalToolsOverJackTest : public JackPeerTest {
 protected:
  void SetUp() override {
    JackPeerTest::SetUp();
    if (HasFatalFailure()) return;
    InitMidiPlayer(MidiPlayerAt(0));
    RecordSysexPort = -1;
  }
  void TearDown() override {
    RecordSysexPort = -1;
    JackPeerTest::TearDown();
  }

  // Sends a note through the engine's output and waits until the peer has it.
  void PlayHangingNote(std::uint8_t channel) {
    const std::uint32_t note = MidiWord(static_cast<std::uint8_t>(0x90 | channel), 60, 100);
    SendMidiToPort(0, note);
    ASSERT_TRUE(WaitFor([&] { return IndexOf(WordsArrived(), note) >= 0; })) << server_->Log();
  }

  // Every channel's all-notes-off and reset-all-controllers after `from`.
  static bool EveryChannelWasReset(std::ptrdiff_t from) {
    const std::vector<std::uint32_t> words = WordsArrived();
    for (std::uint8_t channel = 0; channel < 16; ++channel) {
      const auto status = static_cast<std::uint8_t>(0xB0 | channel);
      if (IndexOf(words, MidiWord(status, 123, 0)) <= from) return false;
      if (IndexOf(words, MidiWord(status, 121, 0)) <= from) return false;
    }
    return true;
  }
};

TEST_F(GlobalToolsOverJackTest, PanicSendsAllNotesOffAndResetOnEveryChannel) {
  StartEngineWithPeer();
  if (Stopped()) return;
  for (const std::int32_t hard : {0, 1}) {
    ArrivalCount().store(0);
    PlayHangingNote(2);
    if (HasFatalFailure()) return;
    Panic(hard);
    const bool reset = WaitFor([] { return EveryChannelWasReset(0); });
    if ((!reset || !MidiOutputIsOpen(0)) && !ServerFailure().empty()) {
      GTEST_SKIP() << "hard " << hard << ": " << ServerFailure() << "; it said:\n" << server_->Log();
    }
    EXPECT_TRUE(reset) << "hard " << hard << "; " << server_->Log();
    const std::vector<std::uint32_t> words = WordsArrived();
    // Channel 3: B2 7B 00, then B2 79 00.
    EXPECT_LT(IndexOf(words, MidiWord(0xB2, 0x7B, 0x00)), IndexOf(words, MidiWord(0xB2, 0x79, 0x00)));
    EXPECT_TRUE(RealTimeStarted());
    EXPECT_TRUE(MidiOutputIsOpen(0)) << "the hard panic opened the ports again";
  }
}

TEST_F(GlobalToolsOverJackTest, TheSingleControllerSendersUseThePlayersChannel) {
  MidiPlayerAt(0)->outputChannel = 2;
  StartEngineWithPeer();
  if (Stopped()) return;
  SendAllNotesOff(MakePlayerId(kMidiPlayerKind, 0));
  SendResetAllControllers(MakePlayerId(kMidiPlayerKind, 0));
  const bool arrived = WaitFor([] { return WordsArrived().size() >= 2; });
  // A server that lost cycles on a busy machine may have dropped what was
  // in the ports then: nothing can be judged about our side.
  if (!arrived && server_->LostCycles()) {
    GTEST_SKIP() << "the server lost cycles (XRun); the server said:\n" << server_->Log();
  }
  ASSERT_TRUE(arrived) << server_->Log();
  EXPECT_EQ(WordsArrived(), (std::vector<std::uint32_t>{MidiWord(0xB2, 0x7B, 0), MidiWord(0xB2, 0x79, 0)}));
}

TEST_F(GlobalToolsOverJackTest, TheMonitorSeesNotesAndSysexWhileTheEngineKeepsThem) {
  RecordSysexPort = 0;
  StartEngineWithPeer();
  if (Stopped()) return;
  RingWatcher<MidiInputEntry> shortMessages(MidiInputRing());
  RingWatcher<std::uint8_t*> sysexMessages(SysexMessageRing());
  platform::MidiSystem& peer = platform::HostMidiSystem();
  const std::uint32_t note = MidiWord(0x90, 0x3C, 0x64);
  ASSERT_EQ(peer.SendShort(kPeerSlot, note), platform::kMidiOk);
  std::vector<std::uint8_t> sysex = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
  platform::MidiLongBuffer buffer;
  buffer.data = sysex.data();
  buffer.size = static_cast<std::uint32_t>(sysex.size());
  buffer.bytesUsed.store(buffer.size);
  ASSERT_EQ(peer.SendLong(kPeerSlot, &buffer), platform::kMidiOk);

  std::vector<std::uint32_t> seen;
  std::vector<std::uint8_t> seenSysex;
  ASSERT_TRUE(WaitFor([&] {
    MidiInputEntry entry{};
    while (shortMessages.Next(entry)) seen.push_back(entry.word & 0xFFFFFFu);
    std::uint8_t* message = nullptr;
    if (sysexMessages.Next(message) && message != nullptr) seenSysex.assign(message + 1, message + 1 + message[0]);
    return !seen.empty() && !seenSysex.empty();
  })) << server_->Log();
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{note}));
  EXPECT_EQ(seenSysex, sysex);
  // The engine received them as well: the note is played through player 0
  // back to the peer, and the sysex message was counted as assembled.
  EXPECT_TRUE(WaitFor([&] { return IndexOf(WordsArrived(), note) >= 0; }));
  EXPECT_EQ(SysexCounters().messages.load(), 1u);
  EXPECT_TRUE(WaitFor([&] { return buffer.done.load(); }));
  peer.ReleaseLong(kPeerSlot, &buffer);
}

// The JACK library walks a client's port list on its notice thread without
// a lock; a port unregistered while its client is still active (the MIDI
// library's order) is freed under that walk. The program's own step, which
// deactivates the client first, has to be the one the MIDI library reaches.
TEST(JackPortClosingTest, DeactivatesTheClientBeforeThePortGoes) { EXPECT_TRUE(platform::JackPortsCloseInactive()); }

}  // namespace
}  // namespace velto::test
