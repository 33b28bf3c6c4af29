// Cycled and Stepped Record without their window: what the engine recorded
// is taken at each poll, paired into notes, folded into the cycle or put at
// the step, and handed to the take-over; the temporary part leaves the
// composition as it found it on every way out.
#include <string>
#include <vector>

#include "RecordFunctionFixture.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"

namespace velto::test {
namespace {

// ---- Cycled Record

struct CycledCase {
  const char* what;
  Ticks on;   // engine ticks after recording began
  // May lie in a later pass than `on`. The length is taken from the two engine times, not from the
  // folded positions.
  Ticks off;
  bool autoQuantize;
  // Position counted from the left locator, key, length, and the shift left by quantising, which
  // is the played position minus the placed one.
  RecordedNote expected;
};

class CycledRecordTest : public RecordFunctionTest {};

TEST_F(CycledRecordTest, NotesFoldIntoTheCycle) {
  constexpr Ticks C = kCycle;
  // Positions fold by the cycle C: 2C + 500 becomes 500. Lengths do not stop at the cycle's end,
  // so C - 100 to C + 200 stays 300, but C - 1 is the longest: C + 10 is cut to that. Quantising
  // goes to the nearest grid line: 130 is past the middle of 0 to 240, so it moves to 240 with
  // shift 130 - 240 = -110. It comes before folding: C - 10 moves to C, which is 0 of the next
  // pass, with shift -10.
  const CycledCase cases[] = {
      {"inside the first pass", 960, 1200, false, {960, 60, 240, 0}},
      {"in the third pass", 2 * C + 500, 2 * C + 740, false, {500, 60, 240, 0}},
      {"100 before the end, released 300 later", C - 100, C + 200, false, {C - 100, 60, 300, 0}},
      {"held longer than the cycle", 0, C + 10, false, {0, 60, static_cast<std::uint32_t>(C - 1), 0}},
      {"Auto-Quantize: 130 on a 240 grid", 130, 370, true, {240, 60, 240, -110}},
      {"Auto-Quantize onto the cycle's end", C - 10, C + 100, true, {0, 60, 110, -10}},
  };
  for (const CycledCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetRecordQuantise(c.autoQuantize);
    // Declared before the session that is given it, so it is destroyed after the session, whose
    // destructor still has work to do.
    CycledRecordHooks hooks;
    RecordFunctionSession session(kLeft, kRight, hooks, NoteLengths::Played, false);
    ASSERT_TRUE(session.Ready());
    EXPECT_EQ(session.position, kLeft) << "the window starts at the song position";
    PlayedNote(kTickCount + c.on, kTickCount + c.off, 60);
    ASSERT_TRUE(session.Poll());
    EXPECT_EQ(NotesOf(session.Recording()), std::vector<RecordedNote>{c.expected});
  }
}

TEST_F(CycledRecordTest, AQuantisedNoteKeepsItsShiftThroughTheTakeOver) {
  SetRecordQuantise(true);  // the panel's one switch: the take-over quantises too
  {
    CycledRecordHooks hooks;
    RecordFunctionSession session(kLeft, kRight, hooks, NoteLengths::Played, false);
    // 130 is placed on 240 with shift -110. The take-over then quantises a note that already lies
    // on the grid; a shift worked out afresh would be 0 and the played position would be lost.
    PlayedNote(kTickCount + 130, kTickCount + 370, 60);
    ASSERT_TRUE(session.Poll());
    session.Finish();
  }
  EXPECT_EQ(HandedTake::Notes(), (std::vector<RecordedNote>{{240, 60, 240, -110}}))
      << "Undo Quantize can still take it back to where it was played";
}

TEST_F(CycledRecordTest, ThePositionFollowsTheEngineRoundTheCycle) {
  PublishPositions(kTickCount, kLeft + 1000, 0);
  CycledRecordHooks hooks;
  RecordFunctionSession session(kLeft, kRight, hooks, NoteLengths::Played, false);
  EXPECT_EQ(session.position, kLeft + 1000);
  // Played at the very tick recording began, the note belongs at 1000, where the player stood in
  // the cycle, and not at the left locator.
  PlayedNote(kTickCount, kTickCount + 100, 62);
  PublishPositions(kTickCount + kCycle + 7000, kLeft + 8000 - kCycle, 0);
  ASSERT_TRUE(session.Poll());
  // The whole extra cycle drops out, leaving 8000 modulo the cycle's length.
  EXPECT_EQ(session.position, kLeft + (1000 + kCycle + 7000) % kCycle);
  EXPECT_EQ(NotesOf(session.Recording()), (std::vector<RecordedNote>{{1000, 62, 100, 0}}));
}

TEST_F(CycledRecordTest, NoteOffsEndTheNewestNoteOfTheirKeyAndChannel) {
  CycledRecordHooks hooks;
  RecordFunctionSession session(kLeft, kRight, hooks, NoteLengths::Played, false);
  const Ticks t = kTickCount;
  Played(t + 10, 64, 0);              // a note-off without its note-on is dropped
  Played(t + 100, 60, 90);
  // Pressed while channel 1 holds the same key, so pairing by key alone would let the next
  // note-off end the wrong note.
  Played(t + 150, 60, 90, 0x91);      // the same key on channel 2
  Played(t + 200, 60, 64, 0x80);      // a note-off as $8n ends channel 1's
  Played(t + 300, 60, 0, 0x91);
  Played(t + 400, 67, 100);           // still held when the window closes
  ASSERT_TRUE(session.Poll());
  // The lengths are 200 - 100 on channel 1 and 300 - 150 on channel 2. Key 67 has no note-off yet,
  // so it is counted as held and is not in the recording.
  EXPECT_EQ(NotesOf(session.Recording()), (std::vector<RecordedNote>{{100, 60, 100, 0}, {150, 60, 150, 0}}));
  EXPECT_EQ(session.HeldCount(), 1);
}

TEST_F(CycledRecordTest, KeysThatAreNeverReleasedDoNotPileUp) {
  CycledRecordHooks hooks;
  RecordFunctionSession session(kLeft, kRight, hooks, NoteLengths::Played, false);
  const int pressed = static_cast<int>(kMostHeldNotes) + 100;
  // No note-off comes in between, so each press stays held until the limit is reached. The key
  // numbers start again at 0 after 128 presses.
  for (int i = 0; i < pressed; ++i) Played(kTickCount + i, i % 128, 100);
  ASSERT_TRUE(session.Poll());
  EXPECT_EQ(session.HeldCount(), static_cast<std::int32_t>(kMostHeldNotes));
  // Releases the key of the last press, made one tick earlier, hence the expected length of 1. The
  // limit must not have pushed out that newest press.
  Played(kTickCount + pressed, (pressed - 1) % 128, 0);
  ASSERT_TRUE(session.Poll());
  EXPECT_EQ(NotesOf(session.Recording()), (std::vector<RecordedNote>{{pressed - 1, (pressed - 1) % 128, 1, 0}}))
      << "the newest press of the key is the one released";
}

TEST_F(CycledRecordTest, ClearKeyAndClearCycleRemoveWhatTheyName) {
  CycledRecordHooks hooks;
  RecordFunctionSession session(kLeft, kRight, hooks, NoteLengths::Played, false);
  PlayedNote(kTickCount + 0, kTickCount + 10, 60);
  PlayedNote(kTickCount + 480, kTickCount + 490, 62);
  // Folds to 960 in the same cycle, so the recording holds key 60 from two passes when the key is
  // cleared.
  PlayedNote(kTickCount + kCycle + 960, kTickCount + kCycle + 970, 60);
  PlayedOther(kTickCount + 20, kControllerEvent, MidiWord(0xB0, 60, 100));
  ASSERT_TRUE(session.Poll());
  ClearCycle(session, 60);
  // The row at 20 is the controller: its first data byte, 60, is read as a key and its length is
  // 0.
  EXPECT_EQ(NotesOf(session.Recording()), (std::vector<RecordedNote>{{20, 60, 0, 0}, {480, 62, 10, 0}}))
      << "only the notes of the key go, not a controller numbered like it";
  // -1 stands for every key and takes the controller as well, leaving the list empty.
  ClearCycle(session, -1);
  EXPECT_EQ(session.Recording().events, nullptr);
}

TEST_F(CycledRecordTest, APausedRecordingKeepsTheWindowOpenAndResumesArmed) {
  CycledRecordHooks hooks;
  RecordFunctionSession session(kLeft, kRight, hooks, NoteLengths::Played, false);
  EXPECT_EQ(RecordMode.load(), kRecordArmed);
  PlayedNote(kTickCount + 10, kTickCount + 20, 60);
  // Pausing has to collect the waiting note itself, since no poll has run since it was played.
  session.Pause();
  EXPECT_EQ(RecordMode.load(), kRecordOff);
  EXPECT_EQ(NotesOf(session.Recording()).size(), 1u) << "what was recorded before the pause is taken";
  // RecordMode is kRecordOff here just as it is after the transport's stop below, so the session
  // must remember that it was the one that paused. Only a stop it did not make ends the recording.
  EXPECT_TRUE(session.Poll()) << "a poll while the key is asked for does not end the recording";
  session.Resume();
  EXPECT_EQ(RecordMode.load(), kRecordArmed);
  EXPECT_TRUE(session.Poll());
  EXPECT_EQ(SetRecord(kRecordOff), Outcome::Done);  // the transport ends the recording
  EXPECT_FALSE(session.Poll());
}

TEST_F(CycledRecordTest, APlayerOutsideTheCycleGoesToTheLeftLocatorAndCountsOff) {
  project()->countIn = 2;
  // Beyond the right locator, so MoveIntoCycle has to bring the player back to the left one; it
  // also leaves the song's cycle switched on.
  PositionPlayer(kRight + 960);
  MoveIntoCycle(*song_);
  EXPECT_EQ(ThePlayerPartState().songPosition, kLeft);
  EXPECT_EQ(song_->cycle, -1);
  CycledRecordHooks hooks;
  {
    // The last argument makes the session start playback, which is when the project's two beats of
    // count-in are set up. The other tests pass false and set the engine's positions themselves.
    RecordFunctionSession session(kLeft, kRight, hooks, NoteLengths::Played, true);
    EXPECT_TRUE(IsPlaying());
    EXPECT_EQ(ThePlayer().countInTicks.load(), 2 * kTicksPerBeat);
  }
  StopPlay(EventSource::User);
  PositionPlayer(kLeft + 960);
  MoveIntoCycle(*song_);
  EXPECT_EQ(ThePlayerPartState().songPosition, kLeft + 960) << "inside the cycle it stays";
}

// ---- Stepped Record

struct Key {
  int key;
  int velocity;  // 0 releases it
};

struct SteppedCase {
  const char* what;
  std::vector<Key> played;
  std::vector<RecordedNote> expected;
  // The step at which the next note would go.
  Ticks stepAfter;
};

class SteppedRecordTest : public RecordFunctionTest {
 protected:
  void SetUp() override {
    RecordFunctionTest::SetUp();
    project()->grid = BuiltInGrid(1);  // 1/8: 480 ticks
  }
};

TEST_F(SteppedRecordTest, NotesAndChordsGoToTheStepWhichMovesWhenEveryKeyIsUp) {
  // The step moves on only when the number of held keys falls to 0. In the second case that number
  // runs 1, 2, 1, 2, 1, 0, so 60, 62 and 64 all stay on step 0 and 65 is the first on 480. In the
  // third case 62 is still down at the end: it is not recorded, and the step waits at 480 instead
  // of going on to 960.
  const SteppedCase cases[] = {
      {"a chord of three, then a note",
       {{60, 100}, {64, 100}, {67, 100}, {60, 0}, {64, 0}, {67, 0}, {72, 90}, {72, 0}},
       {{0, 60, 479, 0}, {0, 64, 479, 0}, {0, 67, 479, 0}, {480, 72, 479, 0}},
       960},
      {"a key pressed while another is held joins its step",
       {{60, 100}, {62, 100}, {60, 0}, {64, 100}, {62, 0}, {64, 0}, {65, 100}, {65, 0}},
       {{0, 60, 479, 0}, {0, 62, 479, 0}, {0, 64, 479, 0}, {480, 65, 479, 0}},
       960},
      {"a key still down when it ends is not recorded", {{60, 100}, {60, 0}, {62, 100}}, {{0, 60, 479, 0}}, 480},
  };
  for (const SteppedCase& c : cases) {
    SCOPED_TRACE(c.what);
    SteppedRecordHooks hooks;
    // There is no cycle to fold into, and NoteLengths::Grid gives each note the grid step less one
    // tick, 479, however long its key was held.
    RecordFunctionSession session(0, kEndless, hooks, NoteLengths::Grid, false);
    ASSERT_TRUE(session.Ready());
    Ticks time = kTickCount;
    // The events are one tick apart, just enough to keep them in order; neither positions nor
    // lengths follow from these times.
    for (const Key& k : c.played) Played(time++, k.key, k.velocity);
    ASSERT_TRUE(session.Poll());
    EXPECT_EQ(NotesOf(session.Recording()), c.expected);
    EXPECT_EQ(session.position, c.stepAfter);
  }
}

TEST_F(SteppedRecordTest, ControllersAndPitchBendAreRefused) {
  SteppedRecordHooks hooks;
  RecordFunctionSession session(0, kEndless, hooks, NoteLengths::Grid, false);
  PlayedOther(kTickCount, kControllerEvent, MidiWord(0xB0, 1, 64));
  PlayedOther(kTickCount + 1, kPitchBendEvent, MidiWord(0xE0, 0, 80));
  PlayedNote(kTickCount + 2, kTickCount + 3, 60);
  ASSERT_TRUE(session.Poll());
  // The refused events did not use up a step either: the note still goes to 0.
  EXPECT_EQ(NotesOf(session.Recording()), (std::vector<RecordedNote>{{0, 60, 479, 0}}));
}

TEST_F(SteppedRecordTest, ClearPositionTakesOnlyTheStepsEvents) {
  SteppedRecordHooks hooks;
  RecordFunctionSession session(0, kEndless, hooks, NoteLengths::Grid, false);
  PlayedNote(kTickCount, kTickCount + 1, 60);
  PlayedNote(kTickCount + 2, kTickCount + 3, 62);
  ASSERT_TRUE(session.Poll());
  // After two notes the step stands at 960, where nothing lies. It is put back to the step of key
  // 62, because ClearStepPosition clears at the session's current position.
  session.position = 480;
  ClearStepPosition(session);
  EXPECT_EQ(NotesOf(session.Recording()), (std::vector<RecordedNote>{{0, 60, 479, 0}}));
}

// ---- every way out

enum class Exit { OkWithNotes, OkWithNothing, RecordingEndedElsewhere, WindowNeverFinished };

struct ExitCase {
  const char* what;
  Exit exit;
  bool handed;  // the take-over handed the notes to the take
};

class RecordFunctionExitTest : public RecordFunctionTest {
 protected:
  // Given to the record track before the session begins, so that the session has a former player
  // to put back when it replaces it with OwnPlayerId.
  static constexpr PlayerId kFormerTrackPlayer = 0x00000005;
  void SetUp() override {
    RecordFunctionTest::SetUp();
    if (HasFatalFailure()) return;
    Sequence* sequence = MakeSequence("Before", 3840);
    former_ = AddSongPart(song_, sequence, 3, 0, 3840);
    SetCurrentPart(former_, false);
    song_->trackPlayers[kRecordFunctionTrack] = kFormerTrackPlayer;
  }
  // Valid only after the session has been destroyed, because without a call to Finish it is the
  // destructor that has to restore everything.
  void ExpectPutBack() {
    EXPECT_EQ(PartsOnRecordTrack(), 0);
    EXPECT_EQ(song_->trackPlayers[kRecordFunctionTrack], kFormerTrackPlayer);
    EXPECT_EQ(CurrentPart(), former_);
    EXPECT_EQ(RecordMode.load(), kRecordOff);
    // Events that arrived after the last poll must not stay behind in the engine's list, or the
    // next recording would begin with them.
    EXPECT_EQ(RecordedEvents(), nullptr);
    ExpectComposition(*song_);
  }
  Part* former_ = nullptr;
};

TEST_F(RecordFunctionExitTest, TheTemporaryPartGoesAndTheTrackAndCurrentPartComeBack) {
  const ExitCase cases[] = {
      {"OK with notes", Exit::OkWithNotes, true},
      {"OK with nothing recorded", Exit::OkWithNothing, false},
      {"the recording ended by the transport", Exit::RecordingEndedElsewhere, true},
      {"the window never finished", Exit::WindowNeverFinished, false},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.what);
    {
      CycledRecordHooks hooks;
      RecordFunctionSession session(kLeft, kRight, hooks, NoteLengths::Played, false);
      ASSERT_TRUE(session.Ready());
      EXPECT_EQ(PartsOnRecordTrack(), 1);
      EXPECT_EQ(CurrentPart(), &session.TemporaryPart());
      EXPECT_FALSE(session.TemporaryPart().IsSelected());
      EXPECT_EQ(song_->trackPlayers[kRecordFunctionTrack], OwnPlayerId);
      if (c.exit != Exit::OkWithNothing) PlayedNote(kTickCount + 480, kTickCount + 720, 60);
      ASSERT_TRUE(session.Poll());
      // This note is neither handed over nor left in the engine's list, whichever way the session
      // ends.
      Played(kTickCount + 900, 62, 100);  // after the last poll: dropped
      if (c.exit == Exit::RecordingEndedElsewhere) {
        // A stop from outside makes Poll return false but hands nothing over by itself; the notes
        // reach the take through the Finish below.
        EXPECT_EQ(SetRecord(kRecordOff), Outcome::Done);
        EXPECT_FALSE(session.Poll());
      }
      // Only Finish hands the notes over. Without it the recorded note is discarded, though the
      // composition is still restored.
      if (c.exit != Exit::WindowNeverFinished) session.Finish();
    }
    ExpectPutBack();
    const Ticks start = HandedTake::Start();
    const std::vector<RecordedNote> handed = HandedTake::Notes();
    if (c.handed) {
      EXPECT_EQ(start, kLeft) << "the take starts where the cycle does";
      // The note's position counts from the take's start, the left locator, and its length is 720
      // - 480 = 240.
      EXPECT_EQ(handed, (std::vector<RecordedNote>{{480, 60, 240, 0}}));
    } else {
      EXPECT_TRUE(handed.empty());
    }
    // Sets the starting point again, so that a round that failed to restore the current part does
    // not make the next one fail too.
    SetCurrentPart(former_, false);
  }
}

}  // namespace
}  // namespace velto::test
