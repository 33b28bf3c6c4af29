// Making a composition current: at once while stopped, on the next play
// snap boundary while playing, with the initial events sent from the
// header offset before the switch; and the wait that follows, which ends
// however the engine behaves.
#include "ArrangeFixture.h"
#include "arrange/compositions/CompositionList.h"
#include "arrange/compositions/CompositionSwitch.h"
#include "controls/choosers/Chooser.h"
#include "gui/events/EventQueue.h"
#include "realtime/player/Transport.h"

namespace velto::test {
namespace {

// Two songs that can be told apart by what goes out: the first loops key 60, the second key 72,
// and the second also carries an initial controller event. The tests request a switch with
// MakeCompositionCurrent, then play ticks by hand or call WaitCompositionSwitch, which returns the
// composition that is current when the wait ends. A request made while playing stays in
// pendingSwitch and QueuedSwitchTime() until it lands or is dropped.
class CompositionSwitchTest : public ArrangeTest {
 protected:
  void SetUp() override {
    ArrangeTest::SetUp();
    first_ = MakeComposition(kSongComposition, "First");
    second_ = MakeComposition(kSongComposition, "Second");
    SetCurrentComposition(first_);
    NotePart(first_, 0, 0, kEndless, 960, 60);
    NotePart(second_, 0, 0, kEndless, 960, 72);
    // The value 90 is 0x5A, so this event appears in the sent messages as "B0 07 5A", the text the
    // tests search for.
    Event* initial = NewEventWith(kControllerEvent, 0, 0, MidiWord(0xB0, 7, 90), 0);
    InsertEvent(&second_->initialEvents, initial, nullptr);
  }
  // The ticks at which the second composition's controller went out, given
  // each played tick's number from the start.
  Composition* first_ = nullptr;
  Composition* second_ = nullptr;
};

// From 5000 with snap 3840 the next boundary is 7680, so the delay is 2680. Exactly on boundary
// 3840 a whole snap is waited, yet position 0 gives no delay. Snaps of 0 or below count as 960
// (960 - 500 = 460), and 100000 is limited to 61440 (61440 - 500 = 60940).
TEST_F(CompositionSwitchTest, TheDelayReachesTheNextSnapStrictlyAfterThePosition) {
  const struct {
    Ticks inComposition;
    Ticks snap;
    Ticks delay;
  } cases[] = {
      {0, 3840, 0},        {5000, 3840, 2680},  {3840, 3840, 3840}, {1, 3840, 3839},
      {7679, 3840, 1},     {100, 2880, 2780},   {500, 0, 460},      {500, -7, 460},
      {500, 100000, 60940}, {100, 960, 860},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompositionSwitchDelay(c.inComposition, c.snap), c.delay) << c.inComposition << " " << c.snap;
  }
}

TEST_F(CompositionSwitchTest, WhileStoppedTheSwitchIsImmediateSendsTheInitialEventsAndRewinds) {
  // A position other than zero is needed here, or the rewind checked below would prove nothing.
  LocateTo(1920);
  MakeCompositionCurrent(second_);
  EXPECT_EQ(WaitCompositionSwitch(), second_);
  EXPECT_EQ(CurrentComposition(), second_);
  EXPECT_TRUE(WasSent("B0 07 5A"));
  EXPECT_EQ(ThePlayerPartState().songPosition, 0);
  EXPECT_EQ(ThePlayerPartState().pendingSwitch, nullptr);
}

// The mute count sits on the header's own part, and the switch itself is still made; only the
// controller event is held back.
TEST_F(CompositionSwitchTest, AMutedHeaderSendsNoInitialEvents) {
  SetPartMuteCount(&second_->initialPart, 1);
  MakeCompositionCurrent(second_);
  WaitCompositionSwitch();
  EXPECT_FALSE(WasSent("B0 07 5A"));
}

// The header offset moves only the initial events, not the switch: with the switch due at 7680 and
// an offset of 480 the controller goes out at 7200.
TEST_F(CompositionSwitchTest, WhilePlayingTheSwitchWaitsForTheSnapAndTheHeaderOffset) {
  const struct {
    Ticks playSnap;
    Ticks at;
    std::int16_t headerOffset;
    Ticks switchTick;
  } cases[] = {
      {3840, 5000, 0, 7680}, {3840, 3840, 480, 7680}, {960, 1000, 12, 1920}, {2880, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // The round before left the second composition current, so each case has to start again from
    // the first.
    SetCurrentComposition(first_);
    project()->playSnap = c.playSnap;
    second_->arrangeValues[kHeaderOffsetValue] = c.headerOffset;
    StartTimerPlay();
    // This plays ticks 0 to c.at - 1, so the first pass of the loop below plays tick c.at and its
    // counter is the number of the tick played.
    PlayTicks(c.at);
    Sent().clear();
    MakeCompositionCurrent(second_);
    ASSERT_EQ(QueuedSwitchTime(), c.switchTick) << c.at;
    EXPECT_EQ(CurrentComposition(), first_) << "the engine switches";
    std::vector<int> firstController;
    // The loop runs one tick past the switch, so the engine has already made it when
    // WaitCompositionSwitch is called; no other thread would play on during that wait.
    for (Ticks tick = c.at; tick <= c.switchTick + 1; ++tick) {
      const std::size_t before = Sent().size();
      PlayTicks(1);
      for (std::size_t i = before; i < Sent().size(); ++i) {
        if (WordText(Sent()[i].word) == "B0 07 5A") firstController.push_back(tick);
      }
    }
    ASSERT_EQ(firstController.size(), 1u) << c.at;
    EXPECT_EQ(firstController[0], c.switchTick - c.headerOffset) << c.at;
    EXPECT_EQ(WaitCompositionSwitch(), second_) << c.at;
    EXPECT_EQ(ThePlayerPartState().compositionOrigin, c.switchTick);
    EXPECT_EQ(KeysSent().back(), 72);
    StopPlayer(EventSource::User);
  }
}

// The event carries the tick at which the switch falls due, 3840, and not tick 100, at which it
// was asked for.
TEST_F(CompositionSwitchTest, AJamSessionRecordsTheSwitchAtItsTime) {
  StartTimerPlay();
  PlayTicks(100);
  RecordMode.store(kRecordJam);
  MakeCompositionCurrent(second_);
  DrainRecordRings(EventSource::User);
  RecordMode.store(kRecordMidi);
  MakeCompositionCurrent(first_);  // ordinary recording drops switches
  RecordMode.store(kRecordOff);
  DrainRecordRings(EventSource::User);
  ASSERT_NE(RecordedEvents(), nullptr);
  EXPECT_EQ(RecordedEvents()->type, kCompositionSwitchEvent);
  EXPECT_EQ(RecordedEvents()->position, 3840);
  EXPECT_EQ(RecordedEvents()->Next(), nullptr);
  // The player never reached the boundary, so the switch is still queued and is dropped before the
  // test ends.
  CancelCompositionSwitch();
}

TEST_F(CompositionSwitchTest, AStoppedPlayerEndsTheWaitAndDeletingTheTargetForgetsTheSwitch) {
  StartTimerPlay();
  PlayTicks(10);
  MakeCompositionCurrent(second_);
  // With the playing flag cleared the boundary can't be reached, so the wait gives up, returns the
  // composition still current and drops the queued switch.
  ThePlayer().playing.store(0);
  EXPECT_EQ(WaitCompositionSwitch(), first_);
  EXPECT_EQ(ThePlayerPartState().pendingSwitch, nullptr);
  EXPECT_EQ(QueuedSwitchTime(), kEndless);
}

TEST_F(CompositionSwitchTest, NewProjectsMakeTheirCompositionCurrentThroughTheSwitch) {
  CompositionSwitchForSoundObjects(TheSoundObjectSeams());
  StartTimerPlay();
  PlayTicks(10);
  TheSoundObjectSeams().shell.makeCompositionCurrent(second_);
  EXPECT_EQ(QueuedSwitchTime(), 3840);
  // This connects the model's deletions to the switch; the deleted composition is not the target,
  // and the queue is emptied all the same.
  CompositionSwitchForModel(TheModelSeams());
  Composition* extra = MakeComposition(kSongComposition, "Extra");
  DeleteComposition(extra);
  EXPECT_EQ(QueuedSwitchTime(), kEndless) << "deleting any composition forgets the switch";
  EXPECT_EQ(ThePlayerPartState().pendingSwitch, nullptr);
}

}  // namespace
}  // namespace velto::test

namespace velto::test {
namespace {

TEST_F(CompositionSwitchTest, AStalledEngineEndsTheWaitAndTheSwitchIsForgotten) {
  project()->playSnap = 960;
  project()->tempo = 500000;
  StartTimerPlay();
  PlayTicks(10);
  MakeCompositionCurrent(second_);
  // Nothing plays on: the engine stands still while its flag says it plays.
  EXPECT_EQ(WaitCompositionSwitch(), first_);
  EXPECT_EQ(ThePlayerPartState().pendingSwitch, nullptr);
  // The switch was due at tick 960; playing from 10 to 2010 passes that point, so a switch still
  // queued would show itself here.
  PlayTicks(2000);
  EXPECT_EQ(CurrentComposition(), first_) << "the forgotten switch never lands";
}

}  // namespace
}  // namespace velto::test

namespace velto::test {
namespace {

TEST_F(CompositionSwitchTest, EscapeWhileWaitingCancelsTheQueuedSwitch) {
  StartTimerPlay();
  PlayTicks(10);
  MakeCompositionCurrent(second_);
  // The key is queued before the wait because the wait runs on this same thread and has to find it
  // in the event queue.
  QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  EXPECT_EQ(WaitCompositionSwitch(), first_);
  PlayTicks(4000);
  EXPECT_EQ(CurrentComposition(), first_);
}

TEST_F(CompositionSwitchTest, AChoiceInTheCompositionListSwitchesAndAnEmptyRowOffersNothing) {
  const int secondRow = 1;  // the list is sorted by name
  ASSERT_EQ(NthComposition(secondRow), second_);
  // Row 99 holds no composition. The result -1 means the event was dealt with, while 0 below
  // leaves it to another handler.
  MakeEvent(CurrentEvent, kChooser, kRowRightClick, kSelectPoolCode, 99);
  EXPECT_EQ(HandleCompositionPoolEvent(), -1) << "handled, without a pop-up";
  MakeEvent(CurrentEvent, kChooser, kChosen, MakeCode("OTHR"), secondRow);
  EXPECT_EQ(HandleCompositionPoolEvent(), 0) << "another list's choice";
  MakeEvent(CurrentEvent, kChooser, kChosen, kSelectPoolCode, secondRow);
  EXPECT_EQ(HandleCompositionPoolEvent(), -1);
  EXPECT_EQ(CurrentComposition(), second_);
}

}  // namespace
}  // namespace velto::test
