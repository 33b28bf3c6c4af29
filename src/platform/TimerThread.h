#pragma once
// The engine's periodic timer: one thread that wakes on absolute deadlines
// (clock_nanosleep on the monotonic clock) and calls one function per period.
// Two callbacks never overlap, and a late wake-up does not burst: missed
// periods are skipped and the caller catches up by reading the clock.
//
// Tests switch to a test clock: no thread runs, time stands still, and
// AdvanceTestClock moves it forward, calling every due period of every
// running timer on the calling thread, in deadline order.
#include <atomic>
#include <cstdint>
#include <thread>

namespace velto::platform {

using TimerFunction = void (*)(void* context);

// Shortest and longest period the system timer offers, in milliseconds.
struct TimerCapabilities {
  std::int32_t minPeriodMs = 1;
  std::int32_t maxPeriodMs = 1000;
};
// False when the system cannot tell (the caller then has no timer).
bool QueryTimerCapabilities(TimerCapabilities& capabilities);

// Microseconds of the monotonic clock (or of the test clock while it is in use).
std::uint64_t MonotonicMicroseconds();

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
  friend struct TestClockAccess;
  void Run();
  void Fire() const { function_(context_); }

  std::atomic<bool> running_{false};
  std::atomic<bool> stopRequested_{false};
  std::thread thread_;
  std::int32_t periodMs_ = 0;
  TimerFunction function_ = nullptr;
  void* context_ = nullptr;
  std::uint64_t nextDeadlineUs_ = 0;  // test clock only
};

// ---- test clock
// While on, MonotonicMicroseconds reads the test clock and timers start no
// thread. Switching it on sets the clock to `startUs`.
void UseTestClock(bool on, std::uint64_t startUs = 1'000'000);
bool TestClockInUse();
// Moves the test clock forward by `us`, firing every period that falls due.
void AdvanceTestClock(std::uint64_t us);

}  // namespace velto::platform
