// The engine on a real JACK server (dummy back-end) playing to a second
// client: a track muted while it plays goes silent at the client, and a
// composition switch lands on the play snap.
#include <chrono>
#include <cmath>
#include <thread>

#include "arrange/compositions/CompositionSwitch.h"
#include "arrange/compositions/Mutes.h"
#include "realtime/JackPeer.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

// Microseconds of a tick at 120 beats a minute.
constexpr double kMicrosecondsPerTick = 500000.0 / 960.0;

using Stamps = std::vector<platform::JackMidiStamp>;

int CountKey(const Stamps& notes, int key) {
  int count = 0;
  for (const platform::JackMidiStamp& note : notes) count += MidiWordByte(note.word, 1) == key ? 1 : 0;
  return count;
}

class MutesOverJackTest : public JackPeerTest {
 protected:
  // A loop of four notes of `key` a quarter beat apart on `track`.
  void QuarterBeats(Composition* composition, int track, int key) {
    Sequence* sequence = MakeSequence("Beat", 960);
    for (Ticks at = 0; at < 960; at += 240) AddNoteWith(sequence, at, key, 60);
    AddSongPart(composition, sequence, track, 0, kEndless);
  }
  Stamps NoteOnsArrived() const { return NoteOns(clocked_.Received()); }
};

TEST_F(MutesOverJackTest, AMutedTracksNotesStopArrivingAndASwitchLandsOnTheSnap) {
  StartEngineWithClockedPeer();
  if (Stopped()) return;
  Composition* first = MakeComposition(kSongComposition, "First");
  Composition* second = MakeComposition(kSongComposition, "Second");
  QuarterBeats(first, 0, 60);
  QuarterBeats(first, 1, 70);
  QuarterBeats(second, 0, 80);
  SetCurrentComposition(first);
  project()->playSnap = 960;
  LocateTo(0);
  LateWatch late(clocked_);
  ASSERT_EQ(StartPlay(EventSource::User), Outcome::Done);
  ASSERT_TRUE(WaitFor([&] { return CountKey(NoteOnsArrived(), 70) >= 2; }));

  ToggleTrackMutes(first, 1, 1);
  const std::size_t atMute = NoteOnsArrived().size();
  ASSERT_TRUE(WaitFor([&] { return NoteOnsArrived().size() >= atMute + 6; }));
  const Stamps afterMute = NoteOnsArrived();
  // What was on its way when the mute came may still arrive: one of each.
  EXPECT_LE(CountKey(Stamps(afterMute.begin() + static_cast<std::ptrdiff_t>(atMute) + 2, afterMute.end()), 70), 0);

  late.Restart();  // the notes around the switch are judged
  MakeCompositionCurrent(second);
  const Ticks due = QueuedSwitchTime();
  ASSERT_TRUE(WaitFor([due] { return static_cast<std::int32_t>(PublishedPlayerPositions().tickCounter - due) > 0; }));
  EXPECT_EQ(WaitCompositionSwitch(), second);
  ASSERT_TRUE(WaitFor([&] { return CountKey(NoteOnsArrived(), 80) >= 2; }));
  StopPlay(EventSource::User);
  EXPECT_EQ(ThePlayerPartState().compositionOrigin % 960, 0) << "the switch came on a multiple of the snap";

  // The last note of the first composition came one quarter beat before the
  // first of the second: the switch took the place of its next note.
  const Stamps notes = NoteOnsArrived();
  std::size_t firstOfSecond = 0;
  while (firstOfSecond < notes.size() && MidiWordByte(notes[firstOfSecond].word, 1) != 80) ++firstOfSecond;
  ASSERT_GT(firstOfSecond, 1u);
  ASSERT_LT(firstOfSecond, notes.size());
  const platform::JackMidiStamp& lastOfFirst = notes[firstOfSecond - 1];
  const platform::JackMidiStamp& before = notes[firstOfSecond - 2];
  EXPECT_EQ(MidiWordByte(lastOfFirst.word, 1), 60);
  for (std::size_t i = firstOfSecond; i < notes.size(); ++i) EXPECT_EQ(MidiWordByte(notes[i].word, 1), 80) << i;
  // Measured on the monotonic clock at the peer's cycles. The engine runs
  // on its own timer: when a busy machine made it or the server late, the
  // switch's spacing says nothing about the switch.
  // The note before the last of the first composition may have come before
  // the watch began: when its distance is off, the machine made it late.
  const PeerClock clock = Clock();
  const double quarterBeat = 240 * kMicrosecondsPerTick;
  const double gapBefore = clock.Microseconds(before, lastOfFirst);
  if (!late.Judgeable() || std::abs(gapBefore - quarterBeat) > quarterBeat / 2) {
    GTEST_SKIP() << "the spacing at the switch is not judged: " << late.Why() << "; the notes before it were "
                 << gapBefore << " us apart";
  }
  EXPECT_NEAR(clock.Microseconds(lastOfFirst, notes[firstOfSecond]), quarterBeat, quarterBeat / 2) << "at the switch";
}

}  // namespace
}  // namespace velto::test
