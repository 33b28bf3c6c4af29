#pragma once
// The engine's periodic timer: one thread that wakes on absolute deadlines
// (clock_nanosleep on the monotonic clock) and calls one function per period.
// Two callbacks never overlap, and a late wake-up does not burst: missed
// periods are skipped and the caller catches up by reading the clock.
//
// A callback with nothing to do may let the timer rest: the next call then
// comes after the rest, or at once when another thread wakes the timer, so a
// program at rest does not wake a thousand times a second. A callback that
// knows nothing falls due in the next few periods may skip them the same way,
// keeping the periods' beat.
//
// On the test clock (platform/system/HostClock.h) no thread runs: the test clock
// calls the periods as a test moves it forward.
#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/system/HostClock.h"

namespace velto::platform {

using TimerFunction = void (*)(void* context);

// Shortest and longest period the system timer offers, in milliseconds.
struct TimerCapabilities {
  std::int32_t minPeriodMs = 1;
  std::int32_t maxPeriodMs = 1000;
};
// False when the system cannot tell (the caller then has no timer).
bool QueryTimerCapabilities(TimerCapabilities& capabilities);

class TimerThread {
 public:
  TimerThread() = default;
  TimerThread(const TimerThread&) = delete;
  TimerThread& operator=(const TimerThread&) = delete;
  ~TimerThread() { Stop(); }

  // Calls `function(context)` every `periodMs` from one period after now on.
  // False when already running, the period is not positive, or no thread
  // could be made.
  bool Start(std::int32_t periodMs, TimerFunction function, void* context);
  // Ends the periods and waits for a running callback to return. Must not be
  // called from the callback itself.
  void Stop();
  bool IsRunning() const { return running_.load(std::memory_order_acquire); }

  // From the callback: the period after this one comes `restMs` later, or
  // at once when Wake() comes first. The periods then go on from that call.
  // Without effect on the test clock, where every period is called.
  void Rest(std::int32_t restMs) { restUs_.store(restMs > 0 ? static_cast<std::uint64_t>(restMs) * 1000 : 0); }
  // From the callback: the next call comes at the first period that begins
  // when the system's monotonic clock has reached `untilUs`, or at once when
  // Wake() comes first. False on the test clock, where every period is
  // called.
  bool SkipUntil(std::uint64_t untilUs) {
    if (!ownThread_) return false;
    skipUntilUs_.store(untilUs);
    return true;
  }
  // From any thread, also the callback's: ends a rest at once, or keeps the
  // current callback's Rest from starting one. Takes no lock; it makes a
  // system call only while the timer rests.
  void Wake();
  // Whether the thread sleeps in a rest now (for tests).
  bool Resting() const { return resting_.load(); }
  // How many times the callback was called so far (for tests and benchmarks).
  std::uint64_t Calls() const { return calls_.load(std::memory_order_relaxed); }

 private:
  void Run();
  // Sleeps until the system's monotonic clock reaches `deadlineUs` or a
  // Wake() after the reading `seen` of the wake count; true when woken.
  bool SleepUnlessWoken(std::uint64_t deadlineUs, std::uint32_t seen);
  void Fire() const {
    calls_.fetch_add(1, std::memory_order_relaxed);
    function_(context_);
  }
  static void FireOnTestClock(const void* owner) { static_cast<const TimerThread*>(owner)->Fire(); }

  std::atomic<bool> running_{false};
  std::atomic<bool> stopRequested_{false};
  std::atomic<std::uint64_t> restUs_{0};
  std::atomic<std::uint64_t> skipUntilUs_{0};
  // Counts the Wake() calls; the resting or skipping thread sleeps on it.
  std::atomic<std::uint32_t> wakes_{0};
  // Set while the thread sleeps on the wake count (a rest or a skip).
  std::atomic<bool> asleep_{false};
  std::atomic<bool> resting_{false};
  mutable std::atomic<std::uint64_t> calls_{0};  // a count, not the timer's state
  std::thread thread_;
  bool ownThread_ = false;  // set before the thread starts: not on the test clock
  std::int32_t periodMs_ = 0;
  TimerFunction function_ = nullptr;
  void* context_ = nullptr;
  TestClockTimer testTimer_;  // while running on the test clock
};

}  // namespace velto::platform
