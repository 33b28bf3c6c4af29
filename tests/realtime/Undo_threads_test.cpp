// Undo while the timer thread plays what it exchanges: snapshots of the
// playing composition, of a playing sequence and of one of its events are
// undone and redone again and again. Runs under ThreadSanitizer, which
// reports any write the player could see half done.
#include <chrono>
#include <thread>

#include "RealTimeFixture.h"
#include "model/objects/Undo.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

class UndoThreadsTest : public RealTimeTest {
 protected:
  void SetUp() override {
    RealTimeTest::SetUp();
    RealTimePriority = 0;
    DisableAudio = 1;
    TheModelSeams().gui.structureFrameClient = [] { return kArrangeEditorCode; };
  }

  void StartPlaying() {
    ASSERT_EQ(StartRealTime(), 1);
    HoldRealTime(true);
    PositionPlayer(0);
    ThePlayer().playing.store(-1);
    HoldRealTime(false);
  }

  static bool PlayedEnough() { return PublishedPlayerPositions().tickCounter > 960 && SentCount() > 40; }

  // Lets the player run between the steps, so that a write it could see
  // half done falls between its reads rather than behind the next hold.
  static void LetItPlay() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

  // Runs `round` at least 20 times, then until the engine has played enough.
  template <class Round>
  static void RepeatWhilePlaying(Round round) {
    const auto limit = std::chrono::steady_clock::now() + kGenerousLimit;
    for (int i = 0; i < 20 || (!PlayedEnough() && std::chrono::steady_clock::now() < limit); ++i) {
      round(i);
    }
  }
};

TEST_F(UndoThreadsTest, UndoingWhileThePlayerPlaysNeverTearsWhatItReads) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  Sequence* loop = MakeSequence("Loop", 48);  // read by the player every 25 ms
  AddNoteWith(loop, 0, 60, 10);
  AddNoteWith(loop, 24, 62, 10);
  AddSongPart(song, loop, 0, 0, kEndless);
  Sequence* other = MakeSequence("Other", 480);
  AddNoteWith(other, 60, 48, 100);
  StartPlaying();

  RepeatWhilePlaying([&](int i) {
    // One event's velocity (a sequence undo leaves the copies' events live).
    Event* first = loop->events;
    TakeUndoSnapshot(project(), first, false, "Velocity");
    HoldSequencePlay(loop, true);
    first->data = MidiWord(0x90, 60, static_cast<std::uint8_t>(1 + i % 100));
    HoldSequencePlay(loop, false);
    Undo(project());
    EXPECT_EQ(MidiWordByte(first->data, 2), 100);
    LetItPlay();

    // The whole playing sequence, changed and undone twice (undo, redo, undo).
    TakeUndoSnapshot(project(), loop, false, "Insert");
    Event* added = NewEventWith(kNoteEvent, 0, 36, MidiWord(0x90, 64, 90), 10);
    HoldSequencePlay(loop, true);
    InsertEvent(loop, added, nullptr);
    loop->length = 96;
    HoldSequencePlay(loop, false);
    for (int undo = 0; undo < 3; ++undo) {
      Undo(project());
      LetItPlay();
    }
    EXPECT_EQ(loop->length, 48);

    // The playing composition loses a part and gets it back.
    Part* extra = AddSongPart(song, other, 1 + i % 10, 0, kEndless);
    TakeUndoSnapshot(project(), song, false, "Delete part(s)");
    RemovePart(extra);
    FreePart(extra);
    Undo(project());
    LetItPlay();
    Undo(project());
    LetItPlay();
    ClearUndo(project());
  });
  StopRealTime(1);
  EXPECT_GT(ThePlayer().tickCounter, 960);
  EXPECT_GT(SentCount(), 40);
}

}  // namespace
}  // namespace velto::test
