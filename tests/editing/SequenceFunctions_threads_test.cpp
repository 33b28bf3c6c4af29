// Every Sequence-menu change that touches events in place or moves them,
// run on the GUI thread while the timer thread plays the sequence. Runs
// under ThreadSanitizer.
#include <functional>

#include "editing/functions/Calculation.h"
#include "editing/session/EditSession.h"
#include "editing/functions/FunctionEvents.h"
#include "editing/functions/FunctionFrame.h"
#include "editing/functions/FunctionTime.h"
#include "editing/functions/SequenceLength.h"
#include "model/objects/Composition.h"
#include "model/objects/Grids.h"
#include "model/objects/Project.h"
#include "realtime/player/Player.h"
#include "shell/ShellFixture.h"
#include "shell/UserFunctions.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

// Runs a list of sequence changes one after another while the player keeps reading the same
// events, then checks the event list. The test fills a sequence, starts the engine, sets it
// playing from position 0 and hands each change to RunSequenceFunction. After each one LetItPlay
// waits for the published tick counter to advance, so the player meets the result before the next
// change comes.
class SequenceFunctionThreadsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // A fatal failure in ShellTest::SetUp leaves only that function, so it has to be tested for
    // here.
    if (HasFatalFailure()) return;
    RealTimePriority = 0;
    ResetEditSession();
  }
  void TearDown() override {
    FunctionComposition = nullptr;
    ResetEditSession();
    ShellTest::TearDown();
  }
  static Ticks PlayedTicks() { return PublishedPlayerPositions().tickCounter; }
  // Lets the engine play on for a while before the next change.
  static void LetItPlay() {
    const Ticks from = PlayedTicks();
    // An ASSERT in a helper leaves just the helper, so after a timeout the test goes on with the
    // next change.
    ASSERT_TRUE(WaitFor([from] { return static_cast<std::int32_t>(PlayedTicks() - from) > 240; }));
  }
};

TEST_F(SequenceFunctionThreadsTest, EachFunctionMeetsThePlayingEngineCleanly) {
  DisableAudio = 1;
  Sequence* sequence = SongTrack(1920);
  for (Ticks p = 0; p < 1920; p += 37) AddNoteWith(sequence, p, 40 + p % 50, 30);
  Composition* song = CurrentComposition();
  song->parts->flags |= kSelected;
  FunctionComposition = song;
  project()->grid = BuiltInGrid(kNewProjectGrid);
  ASSERT_EQ(StartRealTime(), 1);
  // Under the hold the position and the playing flag are both set before the engine goes on.
  HoldRealTime(true);
  PositionPlayer(0);
  ThePlayer().playing.store(-1);
  HoldRealTime(false);

  // The order matters: the type goes to poly pressure and back to notes before the calculations,
  // and the length is doubled by repeating before it is folded back to 1920.
  const std::function<void(Sequence*, const Part&)> changes[] = {
      [](Sequence* s, const Part&) { QuantizeSequence(s, kNoteEvent, 50, CurrentProject()->grid); },
      [](Sequence* s, const Part&) { UndoQuantizeSequence(s); },
      [](Sequence* s, const Part&) { FixQuantizeSequence(s); },
      [](Sequence* s, const Part&) { RotateSequence(s, 500, kRotateRight); },
      [](Sequence* s, const Part&) { ShiftEventsFrom(s, 900, 100); },
      [](Sequence* s, const Part&) { ShiftEventsFrom(s, 900, -100); },
      [](Sequence* s, const Part&) { ChangeTypeInSequence(s, kPolyPressureEvent); },
      [](Sequence* s, const Part&) { ChangeTypeInSequence(s, kNoteEvent); },
      [](Sequence* s, const Part&) { ChangePlayerInSequence(s, 0); },
      [](Sequence* s, const Part& p) { CalculateInSequence(s, 'K', kCalcAdd, 3, 0, p.start); },
      [](Sequence* s, const Part& p) { CalculateInSequence(s, 'V', kCalcPercent, 50, 0, p.start); },
      [](Sequence* s, const Part& p) { CalculateInSequence(s, 'L', kCalcAdd, 5, 0, p.start); },
      [](Sequence* s, const Part& p) { CalculateInSequence(s, 'P', kCalcAdd, 3, 0, p.start); },
      [](Sequence* s, const Part&) { ChangeSequenceLength(s, 3840, kRepeat); },
      [](Sequence* s, const Part&) { ChangeSequenceLength(s, 1920, kRotate); },
  };
  for (const auto& change : changes) {
    RunSequenceFunction(change);
    LetItPlay();
  }
  // Stopped first, so that the list is checked with no player running over it.
  StopRealTime(1);
  EXPECT_GT(SentCount(), 8);
  ExpectEvents(*sequence);
}

}  // namespace
}  // namespace velto::test
