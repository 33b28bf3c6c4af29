// The program's run between the kernel's start and end: the input handled
// after the object types and after each module's start, the file preview
// handed to the file choosers, and the splash's wait.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "controls/filechooser/FileChooser.h"
#include "gui/events/InputWatch.h"
#include "gui/events/EventQueue.h"
#include "gui/screen/RunLoop.h"
#include "gui/window/MainWindow.h"
#include "kernel/base/OsClock.h"
#include "kernel/system/KernelSettings.h"
#include "shell/RunProgram.h"
#include "shell/Splash.h"
#include "support/TestTicks.h"

namespace velto::test {
namespace {

std::vector<std::string>& Steps() {
  static std::vector<std::string> steps;
  return steps;
}

// Each step the run takes is written down; before it, "splash" or "splash
// closed" when the splash came or went since the step before.
bool splashSeen = false;
void Record(const char* step) {
  if (SplashIsOpen() != splashSeen) {
    splashSeen = SplashIsOpen();
    Steps().emplace_back(splashSeen ? "splash" : "splash closed");
  }
  Steps().emplace_back(step);
}

void Pump() { Record("pump"); }
Outcome StartModule(FourCC phase) {
  Record(phase == kPhaseHot ? "start" : "cold");
  return Outcome::Done;
}
Outcome FailModule(FourCC) {
  Record("fail");
  return Outcome::Failed;
}
void EndModule() { Record("end"); }
Outcome RunAfterStart() {
  Record("after start");
  return Outcome::Done;
}
Outcome RefuseObjectTypes() {
  Record("types refused");
  return Outcome::Failed;
}
void Preview(FourCC, const char*) {}

class RunProgramTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    if (HasFatalFailure()) return;
    Steps().clear();
    ClearEventQueue();
    splashSeen = false;
    for (FourCC code : kModuleOrder) SetModuleHooks(code, StartModule, EndModule);
    SetAfterStart(RunAfterStart);
    TheInputWatch().pumped = Pump;
    // The splash's clock readings are counted: the window's pump, which reads
    // the clock to yield between pumps, yields not.
    softPolling_ = SoftIactPolling;
    SoftIactPolling = 0;
    InstallProgramStartSeams({Preview});
    FilePreviewCallback = nullptr;
  }

  void TearDown() override {
    CloseSplash();
    StopTestTicks();
    ClearEventQueue();
    ResetProgramStartSeams();
    ResetModuleHooks();
    SetAfterStart(nullptr);
    SetObjectTypeRegistrar(nullptr);
    FilePreviewCallback = nullptr;
    SoftIactPolling = softPolling_;
    ShellTest::TearDown();
  }

  // The steps of a run without a splash: pump after the object types and
  // after each started module.
  static std::vector<std::string> StartedSteps(int started) {
    std::vector<std::string> steps{"pump"};
    for (int i = 0; i < started; ++i) steps.insert(steps.end(), {"start", "pump"});
    return steps;
  }

 private:
  std::int32_t softPolling_ = 0;
};

TEST_F(RunProgramTest, InputIsHandledAfterEveryStartAndThePreviewHandedOver) {
  // The clock passes the splash's time at its first reading: no wait.
  UseTestTicks(1000);
  SetTestTickStep(kSplashMilliseconds);
  RunProgram();
  SetTestTickStep(0);
  std::vector<std::string> expected{"splash"};
  for (const std::string& step : StartedSteps(kModuleCount)) expected.push_back(step);
  expected.emplace_back("splash closed");
  expected.emplace_back("after start");
  expected.insert(expected.end(), kModuleCount, "end");
  EXPECT_EQ(Steps(), expected);
  EXPECT_EQ(FilePreviewCallback, Preview);
}

TEST_F(RunProgramTest, AFailingModuleGetsNoPumpAndEndsWithThoseBefore) {
  SetModuleHooks(kModuleOrder[5], FailModule, EndModule);
  RunProgram();
  std::vector<std::string> expected{"splash"};
  for (const std::string& step : StartedSteps(5)) expected.push_back(step);
  expected.emplace_back("fail");
  expected.emplace_back("splash closed");  // on the failed start too
  expected.insert(expected.end(), 6, "end");
  EXPECT_EQ(Steps(), expected);
  EXPECT_TRUE(Showed("Initialization B5 failed"));
}

TEST_F(RunProgramTest, RefusedObjectTypesStartNothingAndSetNoPreview) {
  SetObjectTypeRegistrar(RefuseObjectTypes);
  RunProgram();
  EXPECT_EQ(Steps(), (std::vector<std::string>{"splash", "types refused"}));  // and nothing started
  EXPECT_FALSE(SplashIsOpen());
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
    ShowSplash();
    UseTestTicks(kShownAt);
    ClearEventQueue();
    if (c.key) QueueKeyDown(' ', 0, 0, 0, 0);
    if (c.click) QueueMouseEvent(kLeftClick, 10, 10, 0, 0, 0, 0);
    if (c.move) QueueMouseEvent(kMove, 10, 10, 0, 0, 0, 0);
    SetTestTickStep(c.step);
    WaitForSplash(kShownAt);
    // Closing the splash reads the clock once (the pointer's hover is found
    // anew); this reading is the next one.
    const std::uint32_t closedAt = TickCount() - c.step;
    SetTestTickStep(0);
    EXPECT_FALSE(SplashIsOpen()) << c.name;
    EXPECT_GE(closedAt, c.closedFrom) << c.name;
    EXPECT_LT(closedAt, c.closedBefore) << c.name;
    StopTestTicks();
  }
}

// A key pressed while the modules started ends the splash as soon as they
// stand: the look for it follows the last module's pump within the same
// millisecond, where a polling pump would first sleep SoftIactPolling ms
// (set long here, so that such a sleep stands out from any load).
TEST_F(RunProgramTest, AKeyWaitingWhenTheModulesStandEndsTheSplashWithoutASleep) {
  using Clock = std::chrono::steady_clock;
  UseTestTicks(50'000);
  SoftIactPolling = 8000;
  ShowSplash();
  PumpInputBetweenSteps();  // the last module's
  QueueKeyDown(' ', 0, 0, 0, 0);
  const Clock::time_point start = Clock::now();
  WaitForSplash(50'000);
  const Clock::duration took = Clock::now() - start;
  EXPECT_FALSE(SplashIsOpen());
  EXPECT_LT(took, std::chrono::milliseconds(6000));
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
  TheInputWatch().resting = [](std::uint32_t ms) {
    SplashWaits().push_back(ms);
    SetTestTicks(TestTicks() + ms);  // asleep until the wait is over
  };
  ShowSplash();
  WaitForSplash(kShownAt);
  EXPECT_FALSE(SplashIsOpen());
  EXPECT_EQ(TickCount(), kShownAt + kSplashMilliseconds);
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
