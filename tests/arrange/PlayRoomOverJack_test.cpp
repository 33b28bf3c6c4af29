// The Play Room played live on a real JACK server (dummy back-end): a second
// client sends program changes that reach the window through the engine's
// MIDI input, each switches the playing composition at the next play snap
// while the new composition's notes arrive at the client, and the jam
// session recorded from those switches plays the compositions back in the
// same order.
#include <algorithm>

#include "PlayRoomBench.h"

#include "realtime/JackPeer.h"
#include "realtime/midi/MidiInput.h"
#include "realtime/player/Player.h"
#include "realtime/recording/Recording.h"
#include "shell/UserFunctions.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

constexpr Ticks kSnap = 960;

// The keys of the note-ons that arrived, in order, each run of one key once.
std::vector<int> KeyRuns() {
  std::vector<int> runs;
  const int count = ArrivalCount().load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i) {
    const std::uint32_t word = Arrivals()[static_cast<std::size_t>(i)].word;
    if ((MidiWordByte(word, 0) & 0xF0) != 0x90 || MidiWordByte(word, 2) == 0) continue;
    const int key = MidiWordByte(word, 1);
    if (runs.empty() || runs.back() != key) runs.push_back(key);
  }
  return runs;
}

bool Heard(int key) {
  const std::vector<int> runs = KeyRuns();
  return std::find(runs.begin(), runs.end(), key) != runs.end();
}

class PlayRoomOverJackTest : public JackPeerTest {
 protected:
  void SetUp() override {
    JackPeerTest::SetUp();
    if (HasFatalFailure()) return;
    PlayRoomBench::SetUp();
    ResetUserFuncActions();
  }
  void TearDown() override {
    PlayRoomBench::TearDown();
    JackPeerTest::TearDown();
  }

  // A loop of four notes of `key` a quarter beat apart on track 0.
  Composition* Song(const char* name, int key) {
    Composition* song = MakeComposition(kSongComposition, name);
    Sequence* sequence = MakeSequence("Beat", 960);
    for (Ticks at = 0; at < 960; at += 240) AddNoteWith(sequence, at, key, 60);
    AddSongPart(song, sequence, 0, 0, kEndless);
    return song;
  }

  // The peer's program change, taken when the window has switched to it.
  void SendProgram(PlayRoom& room, int program, const Composition* target) {
    ASSERT_EQ(platform::HostMidiSystem().SendShort(kPeerSlot, MidiWord(0xC0, program, 0)), platform::kMidiOk);
    ASSERT_TRUE(WaitFor([&] {
      PlayRoomBench::DeliverInput(room);
      return CurrentComposition() == target;
    })) << "program " << program;
  }
};

TEST_F(PlayRoomOverJackTest, ProgramChangesSwitchAtTheSnapAndTheJamSessionPlaysThemBackInOrder) {
  StartEngineWithPeer();
  if (HasFatalFailure()) return;
  Composition* first = Song("A First", 60);
  Composition* second = Song("B Second", 70);
  Composition* third = Song("C Third", 80);
  project()->playSnap = kSnap;
  project()->countIn = 0;
  SetCurrentComposition(first);
  LocateTo(0);
  PlayRoom& room = PlayRoomBench::Open();
  ASSERT_EQ(room.playingSlot, 0);

  PlayRoomBench::Press(room, MakeCode("RECA"));  // a jam session: recording starts the player
  ASSERT_EQ(RecordMode.load(), kRecordJam);
  ASSERT_TRUE(IsPlaying());
  ASSERT_TRUE(WaitFor([] { return Heard(60); }));

  SendProgram(room, 1, second);
  if (HasFatalFailure()) return;
  EXPECT_EQ(room.playingSlot, 1);
  EXPECT_EQ(ThePlayerPartState().compositionOrigin % kSnap, 0) << "the switch came on a multiple of the snap";
  ASSERT_TRUE(WaitFor([] { return Heard(70); }));
  SendProgram(room, 2, third);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitFor([] { return Heard(80); }));
  EXPECT_EQ(KeyRuns(), (std::vector<int>{60, 70, 80})) << "each composition's notes once the switch came";

  PlayRoomBench::Press(room, MakeCode("RECA"));  // the take makes the jam session a new song
  StopPlay(EventSource::User);
  ASSERT_EQ(RecordMode.load(), kRecordOff);
  Composition* jam = NthComposition(3);
  ASSERT_NE(jam, nullptr);
  ASSERT_NE(jam->parts, nullptr);
  std::vector<Ticks> starts;
  for (const Part* p = jam->parts; p != nullptr; p = p->Next()) starts.push_back(p->start);
  ASSERT_EQ(starts.size(), 3u);
  for (const Ticks start : starts) EXPECT_EQ(start % kSnap, 0) << start;

  // The jam session played from its start.
  ArrivalCount().store(0);
  MakeEvent(CurrentEvent, kMidi, kMidiProgramChange, 0, 0xC0, 3, 0, 0);
  DispatchToIactor(room);  // the Play Room switches to it while stopped
  ASSERT_EQ(CurrentComposition(), jam);
  ASSERT_EQ(StartPlay(EventSource::User), Outcome::Done);
  ASSERT_TRUE(WaitFor([] { return Heard(80); }));
  StopPlay(EventSource::User);
  EXPECT_EQ(KeyRuns(), (std::vector<int>{60, 70, 80}));
}

}  // namespace
}  // namespace velto::test
