// The program's run between the kernel's start and end: the input handled
// after the object types and after each module's start, the file preview
// handed to the file choosers, and the splash's wait.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "controls/filechooser/FileChooser.h"
#include "gui/events/InputSeams.h"
#include "gui/events/EventQueue.h"
#include "gui/screen/RunLoop.h"
#include "kernel/base/OsClock.h"
#include "shell/RunProgram.h"
#include "support/TestTicks.h"

namespace velto::test {
namespace {

std::vector<std::string>& Steps() {
  static std::vector<std::string> steps;
  return steps;
}

void Pump() { Steps().emplace_back("pump"); }
Outcome StartModule(FourCC phase) {
  Steps().emplace_back(phase == kPhaseHot ? "start" : "cold");
  return Outcome::Done;
}
Outcome FailModule(FourCC) {
  Steps().emplace_back("fail");
  return Outcome::Failed;
}
void EndModule() { Steps().emplace_back("end"); }
Outcome RunAfterStart() {
  Steps().emplace_back("after start");
  return Outcome::Done;
}
Outcome RefuseObjectTypes() { return Outcome::Failed; }
void Preview(FourCC, const char*) {}

bool splashOpen = false;
std::uint32_t splashClosedAt = 0;
void ShowSplash() {
  splashOpen = true;
  Steps().emplace_back("splash");
}
bool SplashIsOpen() { return splashOpen; }
void CloseSplash() {
  splashOpen = false;
  splashClosedAt = TickCount();
  Steps().emplace_back("splash closed");
}

class RunProgramTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    if (HasFatalFailure()) return;
    Steps().clear();
    ClearEventQueue();
    splashOpen = false;
    splashClosedAt = 0;
    for (FourCC code : kModuleOrder) SetModuleHooks(code, StartModule, EndModule);
    SetAfterStart(RunAfterStart);
    TheInputSeams().pumpMessages = Pump;
    InstallProgramStartSeams({ShowSplash, SplashIsOpen, CloseSplash, Preview});
    FilePreviewCallback = nullptr;
  }

  void TearDown() override {
    StopTestTicks();
    ClearEventQueue();
    ResetProgramStartSeams();
    ResetModuleHooks();
    SetAfterStart(nullptr);
    SetObjectTypeRegistrar(nullptr);
    FilePreviewCallback = nullptr;
    ShellTest::TearDown();
  }

  // The steps of a run without a splash: pump after the object types and
  // after each started module.
  static std::vector<std::string> StartedSteps(int started) {
    std::vector<std::string> steps{"pump"};
    for (int i = 0; i < started; ++i) steps.insert(steps.end(), {"start", "pump"});
    return steps;
  }
};

TEST_F(RunProgramTest, InputIsHandledAfterEveryStartAndThePreviewHandedOver) {
  TheProgramStartSeams().splashIsOpen = [] { return false; };
  RunProgram();
  std::vector<std::string> expected{"splash"};
  for (const std::string& step : StartedSteps(kModuleCount)) expected.push_back(step);
  expected.emplace_back("after start");
  expected.insert(expected.end(), kModuleCount, "end");
  EXPECT_EQ(Steps(), expected);
  EXPECT_EQ(FilePreviewCallback, Preview);
}

TEST_F(RunProgramTest, AFailingModuleGetsNoPumpAndEndsWithThoseBefore) {
  TheProgramStartSeams().showSplash = [] {};
  SetModuleHooks(kModuleOrder[5], FailModule, EndModule);
  RunProgram();
  std::vector<std::string> expected = StartedSteps(5);
  expected.emplace_back("fail");
  expected.emplace_back("splash closed");  // before the message, on the failed start too
  expected.insert(expected.end(), 6, "end");
  EXPECT_EQ(Steps(), expected);
  EXPECT_TRUE(Showed("Initialization B5 failed"));
}

TEST_F(RunProgramTest, RefusedObjectTypesStartNothingAndSetNoPreview) {
  TheProgramStartSeams().showSplash = [] {};
  SetObjectTypeRegistrar(RefuseObjectTypes);
  RunProgram();
  EXPECT_EQ(Steps(), std::vector<std::string>{"splash closed"});  // and nothing started
  EXPECT_EQ(FilePreviewCallback, nullptr);
  EXPECT_TRUE(Showed("Initialization A0 failed"));
}

TEST_F(RunProgramTest, TheSplashStaysItsTimeUnlessAKeyOrAClickEndsIt) {
  constexpr std::uint32_t kShownAt = 50'000;
  const struct {
    const char* name;
    bool key, click, move;
    std::uint32_t step;  // ms the clock moves at each reading
    std::uint32_t closedFrom, closedBefore;
  } cases[] = {
      {"no input", false, false, false, 40, kShownAt + kSplashMilliseconds, kShownAt + kSplashMilliseconds + 41},
      {"a move only", false, false, true, 40, kShownAt + kSplashMilliseconds, kShownAt + kSplashMilliseconds + 41},
      {"a key", true, false, false, 0, kShownAt, kShownAt + 1},
      {"a click", false, true, false, 0, kShownAt, kShownAt + 1},
  };
  for (const auto& c : cases) {
    UseTestTicks(kShownAt);
    ClearEventQueue();
    if (c.key) QueueKeyDown(' ', 0, 0, 0, 0);
    if (c.click) QueueMouseEvent(kLeftClick, 10, 10, 0, 0, 0, 0);
    if (c.move) QueueMouseEvent(kMove, 10, 10, 0, 0, 0, 0);
    splashOpen = true;
    SetTestTickStep(c.step);
    WaitForSplash(kShownAt);
    SetTestTickStep(0);
    EXPECT_FALSE(splashOpen) << c.name;
    EXPECT_GE(splashClosedAt, c.closedFrom) << c.name;
    EXPECT_LT(splashClosedAt, c.closedBefore) << c.name;
    StopTestTicks();
  }
}

// The splash's time passes asleep in the window system's wait, a poll's
// interval at most, not in asking for input again and again.
std::vector<std::uint32_t>& SplashWaits() {
  static std::vector<std::uint32_t> waits;
  return waits;
}

TEST_F(RunProgramTest, TheSplashsTimePassesInTheWindowSystemsWait) {
  constexpr std::uint32_t kShownAt = 50'000;
  UseTestTicks(kShownAt + 10);
  SplashWaits().clear();
  TheInputSeams().waitForInput = [](std::uint32_t ms) {
    SplashWaits().push_back(ms);
    SetTestTicks(TestTicks() + ms);  // asleep until the wait is over
  };
  splashOpen = true;
  WaitForSplash(kShownAt);
  EXPECT_FALSE(splashOpen);
  EXPECT_EQ(splashClosedAt, kShownAt + kSplashMilliseconds);
  ASSERT_EQ(SplashWaits().size(), std::size_t{kSplashMilliseconds / kPollInterval});
  EXPECT_EQ(SplashWaits().front(), kPollInterval);
  EXPECT_EQ(SplashWaits().back(), kPollInterval - 10) << "no longer than the splash's time";
}

TEST_F(RunProgramTest, WithoutASplashThereIsNoWait) {
  UseTestTicks(1000);
  WaitForSplash(1000);
  EXPECT_TRUE(Steps().empty()) << "neither polled nor closed";
}

}  // namespace
}  // namespace velto::test
