#include "platform/system/TimerThread.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/HostPriority.h"

namespace velto::platform {
namespace {

constexpr std::uint64_t kTimerMicrosPerMilli = 1000;
constexpr std::uint64_t kTimerNanosPerMicro = 1000;
constexpr std::uint64_t kTimerMicrosPerSecond = 1'000'000;

timespec AsTimespec(std::uint64_t us) {
  timespec t{};
  t.tv_sec = static_cast<time_t>(us / kTimerMicrosPerSecond);
  t.tv_nsec = static_cast<long>((us % kTimerMicrosPerSecond) * kTimerNanosPerMicro);
  return t;
}

// Sleeps until the system's monotonic clock reaches `deadlineUs`, across signals.
void SleepUntil(std::uint64_t deadlineUs) {
  const timespec deadline = AsTimespec(deadlineUs);
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) != 0) {
  }
}

// The wake count is a plain 32-bit word the kernel can compare and sleep on.
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
              std::atomic<std::uint32_t>::is_always_lock_free);

std::uint32_t* FutexWord(std::atomic<std::uint32_t>& word) { return reinterpret_cast<std::uint32_t*>(&word); }

// Sleeps while `word` holds `seen`, until it is woken or the monotonic clock
// reaches `deadlineUs`; true when woken.
bool FutexWaitUntil(std::atomic<std::uint32_t>& word, std::uint32_t seen, std::uint64_t deadlineUs) {
  const timespec deadline = AsTimespec(deadlineUs);
  while (word.load() == seen) {
    const long slept = ::syscall(SYS_futex, FutexWord(word), FUTEX_WAIT_BITSET_PRIVATE, seen, &deadline, nullptr,
                                 FUTEX_BITSET_MATCH_ANY);
    if (slept != 0 && errno == ETIMEDOUT) return false;
  }
  return true;
}

void FutexWakeAll(std::atomic<std::uint32_t>& word) {
  ::syscall(SYS_futex, FutexWord(word), FUTEX_WAKE_PRIVATE, INT32_MAX, nullptr, nullptr, 0);
}

}  // namespace

bool QueryTimerCapabilities(TimerCapabilities& capabilities) {
  timespec resolution{};
  if (::clock_getres(CLOCK_MONOTONIC, &resolution) != 0) return false;
  capabilities = TimerCapabilities{};
  return true;
}

bool TimerThread::Start(std::int32_t periodMs, TimerFunction function, void* context) {
  if (IsRunning() || periodMs <= 0 || function == nullptr) return false;
  periodMs_ = periodMs;
  function_ = function;
  context_ = context;
  stopRequested_.store(false, std::memory_order_release);
  ownThread_ = !TestClockInUse();

  if (!ownThread_) {
    testTimer_ = {0, static_cast<std::uint64_t>(periodMs) * kTimerMicrosPerMilli, &TimerThread::FireOnTestClock, this};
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
  Wake();
  if (thread_.joinable()) thread_.join();
  running_.store(false, std::memory_order_release);
}

void TimerThread::Run() {
  const EngineThreadRegistration engineThread;
  // Named, so that a look at the process's threads tells its share apart.
  ::pthread_setname_np(::pthread_self(), "velto-timer");
  const std::uint64_t period = static_cast<std::uint64_t>(periodMs_) * kTimerMicrosPerMilli;
  std::uint64_t deadline = SystemMicroseconds() + period;
  bool due = false;  // the deadline has come already (the end of a rest or skip)
  for (;;) {
    if (!due) SleepUntil(deadline);
    due = false;
    if (stopRequested_.load(std::memory_order_acquire)) return;
    // Read before the callback looks at its work, so that a Wake() for work
    // it did not see yet ends the rest or skip it asks for.
    const std::uint32_t seen = wakes_.load();
    restUs_.store(0);
    skipUntilUs_.store(0);
    Fire();
    if (const std::uint64_t rest = restUs_.exchange(0); rest != 0) {
      resting_.store(true);
      SleepUnlessWoken(SystemMicroseconds() + rest, seen);
      resting_.store(false);
      deadline = SystemMicroseconds();
      due = true;
      continue;
    }
    deadline += period;
    // A wake-up later than one whole period skips the periods it missed.
    const std::uint64_t now = SystemMicroseconds();
    if (now > deadline + period) deadline = now + period - (now - deadline) % period;
    if (const std::uint64_t until = skipUntilUs_.exchange(0); until > deadline) {
      deadline += (until - deadline + period - 1) / period * period;
      // Woken early, the call comes at once and the periods go on from it.
      if (SleepUnlessWoken(deadline, seen)) deadline = SystemMicroseconds();
      due = true;
    }
  }
}

void TimerThread::Wake() {
  wakes_.fetch_add(1);
  if (asleep_.load()) FutexWakeAll(wakes_);
}

bool TimerThread::SleepUnlessWoken(std::uint64_t deadlineUs, std::uint32_t seen) {
  asleep_.store(true);
  const bool woken = FutexWaitUntil(wakes_, seen, deadlineUs);
  asleep_.store(false);
  return woken;
}

}  // namespace velto::platform
