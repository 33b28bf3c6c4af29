/*
 * Runs a callback once per period, either from a thread of its own or from the test clock. Start
 * stores the callback and picks one of the two; Run then sleeps to a deadline, fires and moves the
 * deadline on by one period. Stop sets a flag that Run reads after each sleep, then joins the
 * thread.
 */
#include "platform/TimerThread.h"

#include <time.h>

#include "platform/HostPriority.h"

namespace velto::platform {
namespace {

constexpr std::uint64_t kMicrosPerMilli = 1000;
constexpr std::uint64_t kNanosPerMicro = 1000;
constexpr std::uint64_t kMicrosPerSecond = 1'000'000;

timespec AsTimespec(std::uint64_t us) {
  timespec t{};
  t.tv_sec = static_cast<time_t>(us / kMicrosPerSecond);
  t.tv_nsec = static_cast<long>((us % kMicrosPerSecond) * kNanosPerMicro);
  return t;
}

// Sleeps until the system's monotonic clock reaches `deadlineUs`, across signals.
void SleepUntil(std::uint64_t deadlineUs) {
  // The deadline is absolute, so a sleep broken by a signal can be repeated without making the
  // wait longer.
  const timespec deadline = AsTimespec(deadlineUs);
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) != 0) {
  }
}

}  // namespace

bool QueryTimerCapabilities(TimerCapabilities& capabilities) {
  timespec resolution{};
  if (::clock_getres(CLOCK_MONOTONIC, &resolution) != 0) return false;
  // The clock is asked just to learn that it works; the range is the struct's own defaults, 1 to
  // 1000 ms.
  capabilities = TimerCapabilities{};
  return true;
}

bool TimerThread::Start(std::int32_t periodMs, TimerFunction function, void* context) {
  if (IsRunning() || periodMs <= 0 || function == nullptr) return false;
  periodMs_ = periodMs;
  function_ = function;
  context_ = context;
  stopRequested_.store(false, std::memory_order_release);

  if (TestClockInUse()) {
    testTimer_ = {0, static_cast<std::uint64_t>(periodMs) * kMicrosPerMilli, &TimerThread::FireOnTestClock, this};
    if (!AttachTestClockTimer(testTimer_)) return false;
    running_.store(true, std::memory_order_release);
    return true;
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
  DetachTestClockTimer(testTimer_);
  stopRequested_.store(true, std::memory_order_release);
  // Run must first reach its next deadline to see the flag, so this can wait about a period.
  // Without the join, the next Start would assign over a joinable thread, which terminates the
  // program.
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
    // Keeps to the original grid: with a period of 10000, a deadline of 110000 and now at 137000,
    // the remainder is 7000 and the next deadline 140000. A delay of up to one period is not
    // skipped; the next sleep just returns at once.
    if (now > deadline + period) deadline = now + period - (now - deadline) % period;
  }
}

}  // namespace velto::platform
