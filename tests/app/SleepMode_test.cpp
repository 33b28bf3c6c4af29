// Sleep mode: playback and the engine stop, the user is asked to wake the
// program, and afterwards the engine runs again from the song's start.
#include "kernel/messages/MessageBox.h"
#include "kernel/base/Watchdog.h"
#include "platform/system/HostClock.h"
#include "realtime/RealTimeFixture.h"
#include "realtime/player/Transport.h"
#include "shell/run/SleepMode.h"

namespace velto::test {
namespace {

class SleepModeTest : public RealTimeTest {
 protected:
  void SetUp() override {
    RealTimeTest::SetUp();
    platform::UseTestClock(true);
    RealTimePriority = 0;
    OpenRltmSlowly = 0;
    WatchdogStart();
  }
  void TearDown() override {
    WatchdogStop();
    RealTimeTest::TearDown();
    EndTimerPeriod();
    platform::UseTestClock(false);
    ClearScriptedAnswers();
  }
};

TEST_F(SleepModeTest, TheProgramWakesWithTheEngineRunningAtTheStart) {
  DisableAudio = 1;
  ASSERT_EQ(StartRealTime(), 1);
  LocateTo(EventSource::User, 3840);
  ScriptAnswers({0});
  EnterSleepMode();
  EXPECT_EQ(LastShownBox().text, "Press / Click anything to wake-up ...");
  EXPECT_TRUE(RealTimeStarted());
  EXPECT_FALSE(IsPlaying());
  EXPECT_EQ(PublishedPlayerPositions().songPosition, 0);
  EXPECT_EQ(WatchdogClock.nesting.load(), 0);  // paused and resumed once
}

}  // namespace
}  // namespace velto::test
