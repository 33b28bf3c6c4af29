#pragma once
// The engine's periodic timer: one thread that wakes on absolute deadlines
// (clock_nanosleep on the monotonic clock) and calls one function per period.
// Two callbacks never overlap, and a late wake-up does not burst: missed
// periods are skipped and the caller catches up by reading the clock.
//
// On the test clock (platform/HostClock.h) no thread runs: the test clock
// calls the periods as a test moves it forward.
#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/HostClock.h"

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

 private:
  void Run();
  void Fire() const { function_(context_); }
  static void FireOnTestClock(const void* owner) { static_cast<const TimerThread*>(owner)->Fire(); }

  std::atomic<bool> running_{false};
  std::atomic<bool> stopRequested_{false};
  std::thread thread_;
  std::int32_t periodMs_ = 0;
  TimerFunction function_ = nullptr;
  void* context_ = nullptr;
  TestClockTimer testTimer_;  // while running on the test clock
};

}  // namespace velto::platform
