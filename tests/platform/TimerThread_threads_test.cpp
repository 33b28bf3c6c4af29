// The periodic timer's rest and skip: a callback that lets it rest, or skip
// periods, is not called again until the rest or skip ends or another
// thread wakes it; a wake during the callback keeps the rest from starting;
// a stop ends a rest at once. Runs under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "platform/system/TimerThread.h"
#include "support/WaitFor.h"

namespace velto::platform {
namespace {

using velto::test::WaitFor;

// Long enough that no call in a test comes from its end.
constexpr std::int32_t kLongRestMs = 600'000;

struct Calls {
  TimerThread timer;
  std::atomic<int> count{0};
  // From this call on, each call lets the timer rest (or skip periods).
  int restFrom = 1;
  bool wakeFirst = false;
  bool skips = false;

  static void Call(void* context) {
    auto& calls = *static_cast<Calls*>(context);
    const int n = calls.count.fetch_add(1) + 1;
    if (n < calls.restFrom) return;
    if (calls.wakeFirst && n == calls.restFrom) calls.timer.Wake();
    if (calls.skips) {
      calls.timer.SkipUntil(SystemMicroseconds() + std::uint64_t{kLongRestMs} * 1000);
    } else {
      calls.timer.Rest(kLongRestMs);
    }
  }
  bool Start() { return timer.Start(1, &Calls::Call, this); }
};

TEST(TimerThreadRestTest, ARestingTimerCallsAgainOnlyWhenWoken) {
  Calls calls;
  calls.restFrom = 3;
  ASSERT_TRUE(calls.Start());
  ASSERT_TRUE(WaitFor([&] { return calls.timer.Resting(); }));
  EXPECT_EQ(calls.count.load(), 3);
  for (int woken = 1; woken <= 2; ++woken) {
    calls.timer.Wake();
    ASSERT_TRUE(WaitFor([&] { return calls.count.load() == 3 + woken && calls.timer.Resting(); }));
  }
  calls.timer.Stop();
  EXPECT_EQ(calls.count.load(), 5);
}

TEST(TimerThreadRestTest, AWakeDuringTheCallKeepsTheRestFromStarting) {
  Calls calls;
  calls.restFrom = 1;
  calls.wakeFirst = true;
  ASSERT_TRUE(calls.Start());
  // The first call woke the timer before asking for a rest: the second
  // comes without anyone waking it, and then the timer rests.
  ASSERT_TRUE(WaitFor([&] { return calls.count.load() == 2 && calls.timer.Resting(); }));
  calls.timer.Stop();
  EXPECT_EQ(calls.count.load(), 2);
}

// A skip is no rest: the timer sleeps all the same, and a wake brings the
// next call at once, before or during the callback.
TEST(TimerThreadRestTest, ASkipEndsAtItsEndOrWhenWoken) {
  for (const bool wakeFirst : {false, true}) {
    Calls calls;
    calls.skips = true;
    calls.restFrom = 2;
    calls.wakeFirst = wakeFirst;
    ASSERT_TRUE(calls.Start());
    const int first = wakeFirst ? 3 : 2;
    ASSERT_TRUE(WaitFor([&] { return calls.count.load() == first; }));
    calls.timer.Wake();
    ASSERT_TRUE(WaitFor([&] { return calls.count.load() == first + 1; }));
    EXPECT_FALSE(calls.timer.Resting());
    calls.timer.Stop();
    EXPECT_EQ(calls.count.load(), first + 1) << (wakeFirst ? "woken in the callback" : "woken while asleep");
    EXPECT_EQ(calls.timer.Calls(), static_cast<std::uint64_t>(first + 1));
  }
}

TEST(TimerThreadRestTest, StopEndsARestAtOnce) {
  Calls calls;
  ASSERT_TRUE(calls.Start());
  ASSERT_TRUE(WaitFor([&] { return calls.timer.Resting(); }));
  const auto before = std::chrono::steady_clock::now();
  calls.timer.Stop();
  EXPECT_FALSE(calls.timer.IsRunning());
  EXPECT_LT(std::chrono::steady_clock::now() - before, velto::test::kGenerousLimit);
  EXPECT_EQ(calls.count.load(), 1);
}

}  // namespace
}  // namespace velto::platform
