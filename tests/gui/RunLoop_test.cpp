// The run loop driven by queued input: how each mode ends, disabling and
// greying outside a run, HOLD and POLL timing on the test clock, and the
// developer keys.
#include <gtest/gtest.h>

#include <functional>

#include "FrameTestSupport.h"
#include "ScriptedHands.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputOutlets.h"
#include "gui/events/InputWatch.h"
#include "gui/screen/RunLoop.h"
#include "kernel/memory/Stack.h"

namespace velto {
namespace {

using test::FrameTest;
using test::PaintedFrame;
using test::Received;
using test::SetTestTickStep;
using test::TestTicks;

// An object that records its events and runs a test's reaction to them.
class Actor : public Iactor {
 public:
  explicit Actor(std::string name) : name(std::move(name)) {}
  std::int32_t HandleEvent() override {
    std::string line = name + ":" + test::CodeText(CurrentEvent.kind);
    if (CurrentEvent.kind == kMouse) line += "/" + test::CodeText(CurrentEvent.subKind);
    if (CurrentEvent.kind != kEnable && CurrentEvent.kind != kFocus && CurrentEvent.kind != kInit &&
        CurrentEvent.kind != kExit) {
      Received().push_back(line);
    }
    return react ? react() : answer;
  }
  std::string name;
  std::int32_t answer = -1;
  std::function<std::int32_t()> react;
};

bool Got(const std::string& line) {
  return std::find(Received().begin(), Received().end(), line) != Received().end();
}

class RunLoopTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    MakeScreen(false, 40, 60);
    SetTestTickStep(1);  // every reading of the clock takes 1 ms
    main.OpenAt(0, 0, 30, 40);
    SetIactorSize(button, 5, 5);
    OpenIactor(button, &main, 2, 2);
    ShowIactor(main, true, true);
    popup.OpenAt(20, 45, 10, 10);
    ShowIactor(popup, true, true);
    UpdateScreen();
    Received().clear();
  }
  // An object inside the frame that takes POLL and reacts to it.
  static void OpenPoller(Actor& poller, Frame& frame, std::function<void()> onPoll) {
    poller.flags |= kTakesPoll;
    poller.react = [onPoll = std::move(onPoll)] {
      if (CurrentEvent.kind == kPoll) onPoll();
      return -1;
    };
    SetIactorSize(poller, 2, 2);
    OpenIactor(poller, &frame, 0, 0);
    ShowIactor(poller, false, true);
  }
  void ClickButton() {
    QueueMouseEvent(kMove, 3, 3, 0, 0, 0, 0);
    QueueMouseEvent(kLeftClick, 3, 3, 0, 0, 0, 0);
  }
  PaintedFrame main{"main", kRed};
  Actor button{"button"};
  PaintedFrame popup{"popup", kBlue, -1};
};

TEST_F(RunLoopTest, ASlowPopUpClosesAtAClickOutsideItWhichNobodyGets) {
  popup.answer = 0;
  ClickButton();
  RunFrame(&popup, kRunSlow);
  EXPECT_FALSE(popup.IsOpen());
  EXPECT_FALSE(Got("button:MOUS/LCLK"));
  EXPECT_TRUE(Got("popup:MOUS/LCLK@-17,-42"));  // the focus had it, local to the pop-up
  EXPECT_EQ(button.enableCount, 1);
  EXPECT_EQ(QueuedEventCount(), 0);
}

TEST_F(RunLoopTest, AnyOtherModeCodeRunsAsSlow) {
  popup.answer = 0;
  ClickButton();
  RunFrame(&popup, MakeCode("SOFT"));
  EXPECT_FALSE(popup.IsOpen());
  EXPECT_EQ(QueuedEventCount(), 0);
}

TEST_F(RunLoopTest, AFastPopUpPutsTheClickBackForTheLoopOutside) {
  popup.answer = 0;
  ClickButton();
  RunFrame(&popup, kRunFast);
  EXPECT_FALSE(popup.IsOpen());
  EXPECT_FALSE(Got("button:MOUS/LCLK"));
  button.react = [this] {
    if (CurrentEvent.kind == kMouse && CurrentEvent.subKind == kLeftClick) CloseIactor(main);
    return -1;
  };
  RunFrame(nullptr, kRunSlow);  // the main loop ends with the last top-level frame
  EXPECT_TRUE(Got("button:MOUS/LCLK"));
  EXPECT_EQ(TopLevelList, nullptr);
}

TEST_F(RunLoopTest, AHardDialogIgnoresClicksOutsideAndStays) {
  popup.clientCallback = [](Frame& frame) -> std::int32_t {
    if (CurrentEvent.kind == kKeyDown) Received().push_back(frame.IsOpen() ? "escape while open" : "closed");
    return StandardDialogKeys(frame);
  };
  ClickButton();
  QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  RunFrame(&popup, kRunHard);
  EXPECT_FALSE(Got("button:MOUS/LCLK"));
  EXPECT_TRUE(Got("escape while open"));
  EXPECT_EQ(popup.result, 0);
  EXPECT_EQ(button.enableCount, 1);  // enabled again after the run
}

TEST_F(RunLoopTest, EverythingOutsideARunningFrameIsDisabled) {
  std::int32_t seen = 99;
  Actor poller("poller");
  OpenPoller(poller, popup, [&] {
    seen = button.enableCount;
    CloseIactor(popup);
  });
  RunFrame(&popup, kRunHard);
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(button.enableCount, 1);
}

class GreyTest : public RunLoopTest {
 protected:
  // Runs the pop-up in the mode; its first POLL reads the main frame's grey
  // count and the window, then closes it.
  void RunAndLook(RunMode mode) {
    Actor poller("poller");
    OpenPoller(poller, popup, [this] {
      UpdateScreen();
      greyDuring = main.greyCount;
      pixelDuring = TestWindow::pixels->ColourAt(10, 10);
      if (inner != nullptr) inner();
      CloseIactor(popup);
    });
    RunFrame(&popup, mode);
    UpdateScreen();
  }
  std::int32_t greyDuring = -1;
  ColourWord pixelDuring = 0;
  std::function<void()> inner;
  using TestWindow = test::TestWindow;
};

TEST_F(GreyTest, GrayGreysTheOtherFramesForTheRunOnly) {
  RunAndLook(kRunGray);
  EXPECT_EQ(greyDuring, 1);
  EXPECT_NE(pixelDuring, kRed);
  EXPECT_EQ(main.greyCount, 0);
  EXPECT_EQ(TestWindow::pixels->ColourAt(10, 10), kRed);
}

TEST_F(GreyTest, HardGreysOnlyWithTheSetting) {
  RunAndLook(kRunHard);
  EXPECT_EQ(greyDuring, 0);
  EXPECT_EQ(pixelDuring, kRed);
  GrayoutDisabledIactors = -1;
  popup.OpenAt(20, 45, 10, 10);
  ShowIactor(popup, true, true);
  RunAndLook(kRunHard);
  EXPECT_EQ(greyDuring, 1);
  EXPECT_EQ(main.greyCount, 0);
}

TEST_F(GreyTest, AnInnerRunThatDoesNotGreyLeavesTheOuterGreyingAlone) {
  std::int32_t greyAfterInner = -1;
  inner = [&] {
    PaintedFrame dialog("dialog", kGreen, 0);
    dialog.OpenAt(0, 45, 5, 5);
    ShowIactor(dialog, true, true);
    QueueKeyDown('X', 0, 0, 0, 0);  // unhandled: ends the inner SLOW run
    RunFrame(&dialog, kRunSlow);
    greyAfterInner = main.greyCount;
  };
  RunAndLook(kRunGray);
  EXPECT_EQ(greyAfterInner, 1);
  EXPECT_EQ(main.greyCount, 0);
}

class TimingTest : public RunLoopTest {
 protected:
  void SetUp() override {
    RunLoopTest::SetUp();
    hover.flags |= kHandlesHold | kTakesPoll;
    SetIactorSize(hover, 5, 5);
    OpenIactor(hover, &main, 10, 10);
    ShowIactor(hover, false, true);
  }
  Actor hover{"hover"};
};

TEST_F(TimingTest, HoldComesOnce750msAfterTheMouseStopsAndAMoveRestartsTheWait) {
  std::vector<std::uint32_t> holds;
  std::uint32_t start = 0;
  bool movedAgain = false;
  hover.react = [&] {
    const std::uint32_t now = TestTicks();
    if (CurrentEvent.kind == kMouse && CurrentEvent.subKind == kHold) holds.push_back(now - start);
    if (CurrentEvent.kind == kPoll && !movedAgain && now - start >= 400) {
      movedAgain = true;
      QueueMouseEvent(kMove, 12, 13, 0, 0, 0, 0);  // one pixel on
    }
    if (CurrentEvent.kind == kPoll && now - start >= 3000) CloseIactor(main);
    return -1;
  };
  start = TestTicks();
  QueueMouseEvent(kMove, 12, 12, 0, 0, 0, 0);
  CloseIactor(popup);
  RunFrame(nullptr, kRunSlow);
  ASSERT_EQ(holds.size(), 1u);
  EXPECT_GE(holds[0], 400u + 750u);
  EXPECT_LT(holds[0], 400u + 750u + 120u);
  EXPECT_TRUE(Got("hover:MOUS/ENTR"));
}

TEST_F(TimingTest, PollReachesTheObjectsThatWantItEvery50ms) {
  std::vector<std::uint32_t> polls;
  hover.react = [&] {
    if (CurrentEvent.kind == kPoll) polls.push_back(TestTicks());
    if (polls.size() == 5) CloseIactor(main);
    return -1;
  };
  CloseIactor(popup);
  RunFrame(nullptr, kRunSlow);
  ASSERT_EQ(polls.size(), 5u);
  for (std::size_t i = 1; i < polls.size(); ++i) {
    EXPECT_GE(polls[i] - polls[i - 1], 50u);
    EXPECT_LT(polls[i] - polls[i - 1], 60u);
  }
  EXPECT_FALSE(Got("button:POLL"));
}

// The main loop gives the keys and system events that no object used to the
// program's global handler: those the focus does not take, and all of them
// while nothing has the focus. What the focus takes stays there.
std::vector<std::string>& LeftOvers() {
  static std::vector<std::string> leftOvers;
  return leftOvers;
}
std::int32_t RecordLeftOver() {
  LeftOvers().push_back(test::CodeText(CurrentEvent.kind) + "/" + std::to_string(CurrentEvent.subKind));
  if (CurrentEvent.kind == kSystem) CloseAllTopLevel();
  return -1;
}

TEST_F(RunLoopTest, TheMainLoopHandsWhatNoObjectUsedToTheGlobalHandler) {
  LeftOvers().clear();
  CloseIactor(popup);
  SetFocus(button, true);
  button.react = [] { return CurrentEvent.kind == kKeyDown && CurrentEvent.subKind == 'u' ? -1 : 0; };
  QueueKeyDown('u', 0, 0, 0, 0);  // the button uses it
  QueueKeyDown(' ', 0, 0, 0, 0);  // the button does not
  QueueSystemEvent(kQuit);      // nor this: the handler closes everything
  RunMainPasses(RecordLeftOver);
  EXPECT_TRUE(Got("button:KEYB"));
  EXPECT_EQ(LeftOvers(), (std::vector<std::string>{"KEYB/32", test::CodeText(kSystem) + "/" + std::to_string(kQuit)}));

  LeftOvers().clear();
  main.OpenAt(0, 0, 30, 40);
  ShowIactor(main, true, true);
  SetFocus(main, false);
  FocusIactor = nullptr;
  QueueKeyDown('u', 0, 0, 0, 0);
  QueueSystemEvent(kQuit);
  RunMainPasses(RecordLeftOver);
  EXPECT_EQ(LeftOvers().size(), 2u);
  EXPECT_EQ(LeftOvers().front(), "KEYB/117");
}

// Press and release taken in one batch, with no move before them: the
// object under the press gets the click, not the one under the last move.
TEST_F(RunLoopTest, AClickGoesToTheObjectUnderItsOwnPlaceWithoutAMoveBefore) {
  LeftOvers().clear();
  CloseIactor(popup);
  test::PutMouse(25, 35, 0);  // where the last move left it
  CursorState.y = 25;
  CursorState.x = 35;
  QueueMouseEvent(kLeftClick, 3, 3, 0, 0, 0, 0);
  QueueMouseEvent(kLeftUp, 3, 3, 0, 0, 0, 0);
  QueueSystemEvent(kQuit);
  RunMainPasses(RecordLeftOver);
  EXPECT_TRUE(Got("button:MOUS/LCLK"));
}

// With nothing queued and nothing to draw the loop sleeps for input until
// the next POLL is due, never longer; a queued event is taken at once.
TEST_F(TimingTest, AnIdleLoopSleepsForInputUntilTheNextPollIsDue) {
  static std::vector<std::uint32_t> waits;
  waits.clear();
  TheInputWatch().resting = [](std::uint32_t ms) {
    waits.push_back(ms);
    test::SetTestTicks(test::TestTicks() + ms);  // slept that long
  };
  std::int32_t polls = 0;
  hover.react = [&] {
    if (CurrentEvent.kind == kPoll && ++polls == 4) CloseIactor(main);
    return -1;
  };
  CloseIactor(popup);
  HoverIactor = nullptr;
  RunFrame(nullptr, kRunSlow);
  ResetInputWatch();
  ASSERT_FALSE(waits.empty());
  for (const std::uint32_t ms : waits) {
    EXPECT_GT(ms, 0u);
    EXPECT_LE(ms, kPollInterval);
  }
  // Asleep nearly all the time: a handful of waits per POLL, not thousands.
  EXPECT_LT(waits.size(), 4u * 5u);
}

// What a POLL draws is shown in the same pass, before the loop rests, not by
// a pass right after it: that pass would look at the input again at once
// (within the same millisecond, after a sleep). One look at the input a POLL.
TEST_F(TimingTest, WhatAPollDrawsIsShownBeforeTheLoopRests) {
  static std::int32_t pumps = 0;
  pumps = 0;
  TheInputWatch().pumped = [] { ++pumps; };
  TheInputWatch().resting = [](std::uint32_t ms) {
    EXPECT_FALSE(ScreenUpdatePending);
    test::SetTestTicks(test::TestTicks() + ms);  // slept that long
  };
  std::int32_t polls = 0;
  hover.react = [&] {
    if (CurrentEvent.kind != kPoll) return -1;
    InvalidateIactor(hover, false);
    EXPECT_TRUE(ScreenUpdatePending);
    if (++polls == 4) CloseIactor(main);
    return -1;
  };
  CloseIactor(popup);
  HoverIactor = nullptr;
  RunFrame(nullptr, kRunSlow);
  ResetInputWatch();
  ASSERT_EQ(polls, 4);
  EXPECT_LE(pumps, polls + 1);
}

TEST_F(RunLoopTest, ControlAltFunctionKeysBelongToTheDeveloperTools) {
  static std::int32_t menus = 0;
  menus = 0;  // the test may run more than once in a program
  TheFrameServiceSeams().chooseFromListAtMouse = [](const char* const* texts, std::int32_t count) {
    ++menus;
    EXPECT_EQ(count, 8);
    EXPECT_STREQ(texts[0], "Start editing layouts ...");
    return 0;
  };
  popup.answer = 0;
  QueueKeyDown(kKeyF1 + 4, 0, -1, -1, 0);  // Ctrl+Alt+F5: consumed
  QueueKeyDown(kKeyF1 + 3, 0, -1, -1, 0);  // Ctrl+Alt+F4: the developer menu
  QueueKeyDown(kKeyF1 + 4, 0, -1, 0, 0);   // Ctrl+F5: an ordinary key, unhandled
  RunFrame(&popup, kRunSlow);
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(DeveloperClickMode, kDeveloperEditLayouts);
  ASSERT_EQ(std::count_if(Received().begin(), Received().end(),
                          [](const std::string& line) { return line == "popup:KEYB"; }),
            1);
}

TEST_F(RunLoopTest, ADeepStackWarnsOncePerRun) {
  const std::uintptr_t savedBase = StackBase;
  RecordStackBase();
  StackBase += static_cast<std::uintptr_t>(kStackWarningDepth);
  const int answers = ScriptedAnswersLeft();
  popup.answer = 0;
  QueueKeyDown('A', 0, 0, 0, 0);
  RunFrame(&popup, kRunSlow);
  EXPECT_EQ(ScriptedAnswersLeft(), answers - 1);
  EXPECT_EQ(LastShownBox().text, "Danger for stack overflow !\nIt's best to save & restart !");
  StackBase += 1000;
  popup.OpenAt(20, 45, 10, 10);
  ShowIactor(popup, true, true);
  QueueKeyDown('A', 0, 0, 0, 0);
  RunFrame(&popup, kRunSlow);
  EXPECT_EQ(ScriptedAnswersLeft(), answers - 1);
  StackBase = savedBase;
}

}  // namespace
}  // namespace velto
