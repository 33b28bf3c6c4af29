// Keys of the keyboard map pressed and released from the MIDI input's side
// while the GUI thread reassigns their sequences, edits them and deletes
// them: the render thread meets every change whole, under the player's gate.
#include <atomic>
#include <thread>

#include "RealTimeFixture.h"
#include "model/objects/Sequence.h"
#include "realtime/midi/MidiInput.h"
#include "realtime/player/KeyMapPlayer.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

using KeyMapThreadsTest = RealTimeTest;

// The render thread plays the keys in a loop while this thread gives each key a new sequence,
// edits it and deletes it, so a sequence can vanish while its key sounds. The closing checks ask
// only that enough slices ran and that each key ends with no sequence and nothing scheduled.
TEST_F(KeyMapThreadsTest, KeysPlayWhileTheGuiReassignsAndDeletesTheirSequences) {
  MakeComposition(kSongComposition, "Song");
  constexpr int kKeys = 8;
  for (int key = 0; key < kKeys; ++key) project()->keyMapParts[key].mode = key % 2 == 0 ? 'C' : 'T';
  StartAudioPlay(0);

  std::atomic<bool> done{false};
  std::atomic<int> slices{0};
  std::thread render([&] {
    FixedRing<RingEvent>& input = TimerClockRings().Ring(OutputRingKind::Extra);
    for (std::uint32_t round = 0; !done.load(); ++round) {
      const auto key = static_cast<std::uint8_t>(round % kKeys);
      // Since 3 and 8 share no factor, every key gets both presses and releases: key 0 comes at
      // rounds 0, 8 and 16 with velocities 0, 100 and 100.
      const std::uint8_t velocity = round % 3 == 0 ? 0 : 100;
      input.Push(RingEvent{.time = 0, .destination = KeyMapPlayerId, .type = kNoteEvent, .data2 = 0,
                           .data1 = MidiWord(0x90, key, velocity), .data3 = 0});
      ResetOutputRings(AudioClockRings(), kRingsAll);
      ThePlayer().source = EventSource::Audio;
      PassInputToKeyMapper(ThePlayer());
      PlayerTick(ThePlayer(), 256);
      slices.fetch_add(1);
    }
  });

  for (int round = 0; round < 300; ++round) {
    const int key = round % kKeys;
    Part* part = &project()->keyMapParts[key];
    Sequence* sequence = MakeSequence("Keys", 960);
    for (int i = 0; i < 6; ++i) AddNoteWith(sequence, i * 100, 60 + i, 50);
    AssignKeyMapSequence(part, sequence, MakePlayerId(kMidiPlayerKind, 0));
    {
      // The sequence is already assigned, so the render thread may be playing it; the hold spans
      // the insertion.
      HoldSequencePlay(sequence, true);
      AddNoteWith(sequence, 700, 72, 50);
      HoldSequencePlay(sequence, false);
    }
    // The round and its key have the same parity, so the 'C' keys lose a sequence still assigned
    // and the 'T' keys are emptied first.
    if (round % 2 == 0) {
      DeleteSequence(sequence);  // releases the key
    } else {
      AssignKeyMapSequence(part, nullptr, NoPlayerId);
      DeleteSequence(sequence);
    }
    TriggerKeyMap(EventSource::User, part, 0);
    std::this_thread::yield();
  }
  const bool rendered = SpinFor([&] { return slices.load() >= 100; });
  done.store(true);
  // Joined before the assertion, because a failed ASSERT returns at once and destroying a joinable
  // std::thread ends the program.
  render.join();
  ASSERT_TRUE(rendered) << slices.load() << " slices";
  for (int key = 0; key < kKeys; ++key) {
    EXPECT_EQ(project()->keyMapParts[key].sequence, nullptr);
    EXPECT_EQ(project()->keyMapParts[key].scheduled, 0);
  }
}

}  // namespace
}  // namespace velto::test
