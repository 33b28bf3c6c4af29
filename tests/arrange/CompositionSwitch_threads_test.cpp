// The GUI thread switching compositions and toggling mutes while the
// timer thread plays. Runs under ThreadSanitizer.
#include <chrono>
#include <thread>

#include "ArrangeFixture.h"
#include "arrange/compositions/Mutes.h"
#include "support/WaitFor.h"

namespace velto::test {
namespace {

// Real timer playback runs against calls from the test's thread: each round moves track, part and
// group mutes, queues a switch, and waits until the timer has played past it. The two busy songs
// take turns as target, so each switch is a real change.
class SwitchThreadsTest : public ArrangeTest {
 protected:
  void SetUp() override {
    ArrangeTest::SetUp();
    RealTimePriority = 0;
  }

  Composition* Busy(const char* name) {
    Composition* song = MakeComposition(kSongComposition, name);
    for (int track = 0; track < 8; ++track) NotePart(song, track, 0, kEndless, 240, 40 + track);
    return song;
  }
  static Ticks PlayedTicks() { return PublishedPlayerPositions().tickCounter; }
};

TEST_F(SwitchThreadsTest, SwitchesAndMuteMovesMeetThePlayingTimerCleanly) {
  DisableAudio = 1;
  Composition* first = Busy("First");
  Composition* second = Busy("Second");
  SetCurrentComposition(first);
  project()->playSnap = 960;
  ASSERT_EQ(StartRealTime(), 1);
  // The timer is held while the position and the playing flag are set, so it can't play between
  // the two steps.
  HoldRealTime(true);
  PositionPlayer(0);
  ThePlayer().playing.store(-1);
  HoldRealTime(false);
  Composition* target = second;
  for (int round = 0; round < 6; ++round) {
    ToggleTrackMutes(CurrentComposition(), round % 8, 7);
    SetPartMute(CurrentComposition()->parts, round % 2 == 0);
    StoreOrRecallMuteGroup(kStoreMuteGroup, CurrentComposition(), round);
    MakeCompositionCurrent(target);
    const Ticks due = QueuedSwitchTime();
    // The sign of the difference decides: with due at 960 the wait ends once the counter shows
    // 961, after the switch tick was played.
    ASSERT_TRUE(WaitFor([due] { return static_cast<std::int32_t>(PlayedTicks() - due) > 0; }));
    EXPECT_EQ(WaitCompositionSwitch(), target) << round;
    target = target == first ? second : first;
  }
  StopRealTime(1);
  EXPECT_GT(SentCount(), 8);
}

}  // namespace
}  // namespace velto::test
