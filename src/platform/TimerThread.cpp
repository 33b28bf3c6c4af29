#include "platform/TimerThread.h"

#include <time.h>

#include <array>
#include <mutex>

#include "platform/HostPriority.h"

namespace velto::platform {
namespace {

constexpr std::uint64_t kMicrosPerMilli = 1000;
constexpr std::uint64_t kNanosPerMicro = 1000;
constexpr std::uint64_t kMicrosPerSecond = 1'000'000;

std::uint64_t SystemMicroseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * kMicrosPerSecond +
         static_cast<std::uint64_t>(now.tv_nsec) / kNanosPerMicro;
}

timespec AsTimespec(std::uint64_t us) {
  timespec t{};
  t.tv_sec = static_cast<time_t>(us / kMicrosPerSecond);
  t.tv_nsec = static_cast<long>((us % kMicrosPerSecond) * kNanosPerMicro);
  return t;
}

// Sleeps until the monotonic clock reaches `deadlineUs`, across signals.
void SleepUntil(std::uint64_t deadlineUs) {
  const timespec deadline = AsTimespec(deadlineUs);
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) != 0) {
  }
}

// The test clock and the timers running on it. The mutex only ever guards
// test code: no real timer takes it.
struct TestClock {
  std::atomic<bool> inUse{false};
  std::atomic<std::uint64_t> nowUs{0};
  std::mutex mutex;
  std::array<TimerThread*, 8> timers{};
};

TestClock& TheTestClock() {
  static TestClock clock;
  return clock;
}

}  // namespace

struct TestClockAccess {
  static std::uint64_t& Deadline(TimerThread& timer) { return timer.nextDeadlineUs_; }
  static std::int32_t Period(const TimerThread& timer) { return timer.periodMs_; }
  static void Fire(const TimerThread& timer) { timer.Fire(); }
};

bool QueryTimerCapabilities(TimerCapabilities& capabilities) {
  timespec resolution{};
  if (::clock_getres(CLOCK_MONOTONIC, &resolution) != 0) return false;
  capabilities = TimerCapabilities{};
  return true;
}

std::uint64_t MonotonicMicroseconds() {
  TestClock& test = TheTestClock();
  if (test.inUse.load(std::memory_order_acquire)) return test.nowUs.load(std::memory_order_acquire);
  return SystemMicroseconds();
}

bool TimerThread::Start(std::int32_t periodMs, TimerFunction function, void* context) {
  if (IsRunning() || periodMs <= 0 || function == nullptr) return false;
  periodMs_ = periodMs;
  function_ = function;
  context_ = context;
  stopRequested_.store(false, std::memory_order_release);

  TestClock& test = TheTestClock();
  if (test.inUse.load(std::memory_order_acquire)) {
    const std::lock_guard lock(test.mutex);
    for (TimerThread*& slot : test.timers) {
      if (slot != nullptr) continue;
      nextDeadlineUs_ = test.nowUs.load() + static_cast<std::uint64_t>(periodMs) * kMicrosPerMilli;
      slot = this;
      running_.store(true, std::memory_order_release);
      return true;
    }
    return false;
  }

  running_.store(true, std::memory_order_release);
  try {
    thread_ = std::thread(&TimerThread::Run, this);
  } catch (...) {
    running_.store(false, std::memory_order_release);
    return false;
  }
  return true;
}

void TimerThread::Stop() {
  if (!IsRunning()) return;
  TestClock& test = TheTestClock();
  {
    const std::lock_guard lock(test.mutex);
    for (TimerThread*& slot : test.timers) {
      if (slot == this) slot = nullptr;
    }
  }
  stopRequested_.store(true, std::memory_order_release);
  if (thread_.joinable()) thread_.join();
  running_.store(false, std::memory_order_release);
}

void TimerThread::Run() {
  const EngineThreadRegistration engineThread;
  const std::uint64_t period = static_cast<std::uint64_t>(periodMs_) * kMicrosPerMilli;
  std::uint64_t deadline = SystemMicroseconds() + period;
  for (;;) {
    SleepUntil(deadline);
    if (stopRequested_.load(std::memory_order_acquire)) return;
    Fire();
    deadline += period;
    // A wake-up later than one whole period skips the periods it missed.
    const std::uint64_t now = SystemMicroseconds();
    if (now > deadline + period) deadline = now + period - (now - deadline) % period;
  }
}

void UseTestClock(bool on, std::uint64_t startUs) {
  TestClock& test = TheTestClock();
  const std::lock_guard lock(test.mutex);
  test.nowUs.store(startUs, std::memory_order_release);
  test.inUse.store(on, std::memory_order_release);
}

bool TestClockInUse() { return TheTestClock().inUse.load(std::memory_order_acquire); }

void AdvanceTestClock(std::uint64_t us) {
  TestClock& test = TheTestClock();
  const std::lock_guard lock(test.mutex);
  const std::uint64_t target = test.nowUs.load() + us;
  for (;;) {
    TimerThread* due = nullptr;
    for (TimerThread* timer : test.timers) {
      if (timer == nullptr || TestClockAccess::Deadline(*timer) > target) continue;
      if (due == nullptr || TestClockAccess::Deadline(*timer) < TestClockAccess::Deadline(*due)) due = timer;
    }
    if (due == nullptr) break;
    std::uint64_t& deadline = TestClockAccess::Deadline(*due);
    test.nowUs.store(deadline, std::memory_order_release);
    deadline += static_cast<std::uint64_t>(TestClockAccess::Period(*due)) * kMicrosPerMilli;
    TestClockAccess::Fire(*due);
  }
  test.nowUs.store(target, std::memory_order_release);
}

}  // namespace velto::platform
