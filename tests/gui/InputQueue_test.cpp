#include <gtest/gtest.h>

#include <algorithm>

#include "IactorTestSupport.h"
#include "ScriptedHands.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputOutlets.h"
#include "gui/events/InputWatch.h"
#include "gui/events/InputTests.h"

namespace velto {
namespace {

using test::InputTest;
using test::SetTestTicks;
using test::SetTestTickStep;
using test::TestTicks;

class InputQueueTest : public InputTest {};

bool Move(std::int32_t y, std::int32_t x) { return QueueMouseEvent(kMove, y, x, 0, 0, 0, 0); }
bool Click(FourCC kind, std::int32_t y, std::int32_t x) { return QueueMouseEvent(kind, y, x, 0, 0, 0, 0); }

// Takes the next event into CurrentEvent; false when the queue is empty.
bool Take() {
  const InputEvent* event = NextQueuedEvent();
  if (event == nullptr) return false;
  CurrentEvent = *event;
  return true;
}

TEST_F(InputQueueTest, ABurstOfMovesIsDeliveredAsItsLastPosition) {
  Move(1, 1);
  Click(kLeftClick, 5, 5);
  Move(2, 2);
  Move(3, 3);
  ASSERT_TRUE(Take());
  EXPECT_EQ(IsMouseMove(), -1);
  EXPECT_EQ(MouseY(), 3);
  ASSERT_TRUE(Take());
  EXPECT_EQ(IsLeftClick(), -1);
  ASSERT_TRUE(Take());  // the second move was deleted, the third comes again
  EXPECT_EQ(MouseY(), 3);
  EXPECT_FALSE(Take());
}

TEST_F(InputQueueTest, KeysComeWithTheModifiersTheWindowSaw) {
  QueueKeyDown('a', -1, 0, -1, 0);
  ASSERT_TRUE(Take());
  EXPECT_EQ(IsKey('A'), -1);
  EXPECT_EQ(ModifiersMatch(-1, 0, -1, 0), -1);
  QueueWheelEvent(10, 20, -2, 0, -1, 0, 0);
  ASSERT_TRUE(Take());
  EXPECT_EQ(CurrentEvent.subKind, kWheel);
  EXPECT_EQ(CurrentEvent.mouse.wheel, -2);
  EXPECT_EQ(CurrentEvent.control, -1);
  QueueSystemEvent(kQuit);
  ASSERT_TRUE(Take());
  EXPECT_EQ(CurrentEvent.kind, kSystem);
  EXPECT_EQ(CurrentEvent.subKind, kQuit);
}

TEST_F(InputQueueTest, UngetPutsAMouseEventBackAsGlobal) {
  Click(kLeftClick, 40, 30);
  QueueKeyDown('B', 0, 0, 0, 0);
  ASSERT_TRUE(Take());
  CurrentEvent.mouse.marker = kLocalMarker;  // as the run loop leaves it
  CurrentEvent.mouse.localY = 4;
  CursorState = RememberedMouse{};
  UngetEvent();
  EXPECT_EQ(CursorState.y, 40);
  EXPECT_EQ(CursorState.x, 30);
  ASSERT_TRUE(Take());
  EXPECT_EQ(CurrentEvent.mouse.marker, kGlobalMarker);
  EXPECT_EQ(MouseY(), 40);
  ASSERT_TRUE(Take());
  EXPECT_EQ(IsKey('B'), -1);
}

TEST_F(InputQueueTest, AFullQueueDropsTheNewestEventsAndKeepsThePendingOnes) {
  for (int i = 0; i < kEventQueueSlots - 1; ++i) ASSERT_TRUE(QueueKeyDown('A' + i % 26, 0, 0, 0, 0));
  EXPECT_FALSE(QueueKeyDown('Z', 0, 0, 0, 0));
  EXPECT_FALSE(QueueMidiEvent(0, 0, 0x90, 60, 1, 0));
  EXPECT_EQ(DroppedEventCount(), 2u);
  EXPECT_EQ(QueuedEventCount(), kEventQueueSlots - 1);
  ASSERT_TRUE(Take());
  EXPECT_EQ(IsKey('A'), -1);
  // Putting it back into a queue that is full again costs the newest event,
  // never the whole queue.
  ASSERT_TRUE(QueueKeyDown('Q', 0, 0, 0, 0));
  UngetEvent();
  EXPECT_EQ(QueuedEventCount(), kEventQueueSlots - 1);
  ASSERT_TRUE(Take());
  EXPECT_EQ(IsKey('A'), -1);
  int taken = 1;
  while (Take()) ++taken;
  EXPECT_EQ(taken, kEventQueueSlots - 1);
  EXPECT_EQ(IsKey('Q'), 0);  // the newest event was the one given up
}

TEST_F(InputQueueTest, WaitingForAKeyConsumesTheMouseEventsBeforeIt) {
  Click(kLeftClick, 1, 1);
  Move(2, 2);
  QueueKeyDown('K', 0, 0, 0, 0);
  Click(kRightClick, 3, 3);
  EXPECT_TRUE(WaitForKey(true));
  EXPECT_EQ(IsKey('K'), -1);
  EXPECT_FALSE(WaitForKey(false));  // the right click is dropped too
  EXPECT_EQ(QueuedEventCount(), 0);
  Click(kLeftClick, 1, 1);
  EXPECT_TRUE(WaitForKeyOrMouse(false));
  EXPECT_EQ(IsLeftClick(), -1);
}

// A loop that looks only for keys (a long job's Esc) must not take the
// program's request to end away from the main loop, and a wait for a key
// nobody will press ends when that request comes.
TEST_F(InputQueueTest, AQuitMetWhileWaitingForAKeyStaysQueuedAndEndsTheWait) {
  QueueSystemEvent(kQuit);
  QueueKeyDown('K', 0, 0, 0, 0);
  EXPECT_TRUE(WaitForKey(false));
  EXPECT_EQ(IsKey('K'), -1);
  EXPECT_FALSE(WaitForKey(false));
  EXPECT_TRUE(QuitWaiting());
  // A key comes much later: the wait must have ended before it.
  static int pumps = 0;
  pumps = 0;
  TheInputWatch().pumped = [] {
    if (++pumps == 100) QueueKeyDown('L', 0, 0, 0, 0);
  };
  EXPECT_FALSE(WaitForKey(true)) << "the wait ended";
  EXPECT_LT(pumps, 100);
  ASSERT_EQ(QueuedEventCount(), 1);
  EXPECT_TRUE(WaitForEvent(false, false, false, true, false));
  EXPECT_EQ(CurrentEvent.kind, kSystem);
  EXPECT_EQ(CurrentEvent.subKind, kQuit);
  EXPECT_EQ(QueuedEventCount(), 0);
  EXPECT_FALSE(QuitWaiting());
}

TEST_F(InputQueueTest, WaitingPumpsTheWindowUntilAnEventArrives) {
  static int pumps = 0;
  pumps = 0;
  TheInputWatch().pumped = [] {
    if (++pumps == 5) QueueKeyDown(kKeyReturn, 0, 0, 0, 0);
  };
  EXPECT_TRUE(WaitForKeyOrMidi(true));
  EXPECT_EQ(pumps, 5);
  EXPECT_EQ(IsKey(kKeyReturn), -1);
}

// Waiting sleeps in the window system's wait between looks instead of
// asking again at once (a waiting dialog must not keep a core busy), and it
// looks again after each sleep, so input that came meanwhile is taken.
TEST_F(InputQueueTest, WaitingSleepsBetweenEmptyLooksAndWakesForTheEvent) {
  static int sleeps = 0;
  static std::uint32_t longest = 0;
  sleeps = 0;
  longest = 0;
  TheInputWatch().resting = [](std::uint32_t ms) {
    longest = std::max(longest, ms);
    if (++sleeps == 3) QueueMidiEvent(0, 0, 0x90, 60, 100, 0);
  };
  EXPECT_TRUE(WaitForEvent(false, false, true, false, true));
  EXPECT_EQ(sleeps, 3);
  EXPECT_GT(longest, 0u);
  EXPECT_LE(longest, kInputWaitMs);
  EXPECT_EQ(CurrentEvent.kind, kMidi);
  // Not waiting: an empty queue answers at once, without sleeping.
  EXPECT_FALSE(WaitForKey(false));
  EXPECT_EQ(sleeps, 3);
  // An event already queued is taken without a sleep.
  QueueKeyDown('W', 0, 0, 0, 0);
  EXPECT_TRUE(WaitForKey(true));
  EXPECT_EQ(sleeps, 3);
}

TEST_F(InputQueueTest, PollMouseReportsTheCursorAndHeldButtons) {
  test::PutMouse(17, 23, kRightButton);
  InjectKey('A');
  PollMouse();
  EXPECT_EQ(CurrentEvent.kind, kMouse);
  EXPECT_EQ(CurrentEvent.subKind, 0u);
  EXPECT_EQ(MouseY(), 17);
  EXPECT_EQ(MouseX(), 23);
  EXPECT_EQ(IsRightButtonDown(), -1);
  EXPECT_EQ(IsLeftButtonDown(), 0);
  WaitForMouseDown();  // returns at once: a button is held
}

// A delivered left click at (100, 100) and time 1000.
void DeliverClick() {
  Click(kLeftClick, 100, 100);
  ASSERT_TRUE(Take());
  CursorState = RememberedMouse{100, 100, kLeftButton};
  test::PutMouse(100, 100, kLeftButton);  // the hand stays where it clicked
}

TEST_F(InputQueueTest, ASecondClickNearbyInTimeIsADoubleClick) {
  SetTestTickStep(1);
  DeliverClick();
  SetTestTicks(1100);
  Click(kLeftClick, 103, 97);  // 3 pixels away
  EXPECT_TRUE(IsDoubleClick());
  EXPECT_EQ(NextQueuedEvent(), nullptr);  // the second click never reaches the loop
}

TEST_F(InputQueueTest, ASecondClickFourPixelsAwayIsNot) {
  SetTestTickStep(1);
  DeliverClick();
  Click(kLeftClick, 104, 100);
  EXPECT_FALSE(IsDoubleClick());
  EXPECT_TRUE(Take());
  EXPECT_EQ(IsLeftClick(), -1);
}

TEST_F(InputQueueTest, AMovedCursorOrASlowReleaseEndsTheWait) {
  SetTestTickStep(1);
  DeliverClick();
  test::PutMouse(96, 100, kLeftButton);
  EXPECT_FALSE(IsDoubleClick());

  DeliverClick();
  SetTestTicks(CurrentEvent.time + 10);
  Click(kLeftUp, 100, 100);  // released after 10 ms: give up after 40 ms
  const std::uint32_t start = CurrentEvent.time;
  EXPECT_FALSE(IsDoubleClick());
  EXPECT_LT(TestTicks() - start, 60u);
}

TEST_F(InputQueueTest, RepeatWaitPacesWhileAKeyIsHeld) {
  SetTestTickStep(1);
  test::HoldCharacterKey('A', true);
  RepeatWait(RepeatStep::kStart, 'A');
  std::uint32_t start = TestTicks();
  RepeatWait(RepeatStep::kWait, 'A');
  EXPECT_GE(TestTicks() - start, 350u);
  EXPECT_LT(TestTicks() - start, 360u);
  start = TestTicks();
  RepeatWait(RepeatStep::kWait, 'A');
  EXPECT_GE(TestTicks() - start, 20u);
  EXPECT_LT(TestTicks() - start, 30u);
  test::HoldCharacterKey('A', false);
  start = TestTicks();
  RepeatWait(RepeatStep::kWait, 'A');  // nothing held: at once
  EXPECT_LT(TestTicks() - start, 5u);
}

}  // namespace
}  // namespace velto
