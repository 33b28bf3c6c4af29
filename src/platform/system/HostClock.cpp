/*
 * Reads the system's clocks and, while a test has switched it on, puts a counter that tests move
 * in place of the monotonic one. MonotonicMicroseconds chooses between the two by an atomic flag,
 * so real readings take no lock. Timers are held by pointer in a fixed table, and AdvanceTestClock
 * fires them on its caller's thread with the table's mutex held.
 */
#include "platform/system/HostClock.h"

#include <time.h>

#include <array>
#include <atomic>
#include <mutex>

namespace velto::platform {
namespace {

constexpr std::uint64_t kMicrosPerSecond = 1'000'000;
constexpr std::uint64_t kNanosPerMicro = 1000;
constexpr std::uint64_t kMicrosPerMilli = 1000;

// The test clock and the timers running on it. The mutex only ever guards
// test code: no real timer takes it.
struct TestClock {
  std::atomic<bool> inUse{false};
  std::atomic<std::uint64_t> nowUs{0};
  std::atomic<std::uint64_t> stepUs{0};
  std::mutex mutex;
  std::array<TestClockTimer*, 8> timers{};
};

TestClock& TheTestClock() {
  static TestClock clock;
  return clock;
}

// The earliest timer due by `target`, or null.
TestClockTimer* NextDue(const TestClock& test, std::uint64_t target) {
  TestClockTimer* due = nullptr;
  for (TestClockTimer* timer : test.timers) {
    if (timer == nullptr || timer->deadlineUs > target) continue;
    // Strictly earlier, so of two timers with the same deadline the one in the lower slot fires
    // first.
    if (due == nullptr || timer->deadlineUs < due->deadlineUs) due = timer;
  }
  return due;
}

}  // namespace

std::uint64_t SystemMicroseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * kMicrosPerSecond +
         static_cast<std::uint64_t>(now.tv_nsec) / kNanosPerMicro;
}

std::uint64_t ThreadCpuMicroseconds() {
  timespec used{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
  return static_cast<std::uint64_t>(used.tv_sec) * kMicrosPerSecond +
         static_cast<std::uint64_t>(used.tv_nsec) / kNanosPerMicro;
}

void SleepSystemMicroseconds(std::uint64_t us) {
  timespec span{};
  span.tv_sec = static_cast<time_t>(us / kMicrosPerSecond);
  span.tv_nsec = static_cast<long>(us % kMicrosPerSecond * kNanosPerMicro);
  // When a signal interrupts the sleep, nanosleep writes the time left back into the span, so the
  // next round sleeps only the rest.
  while (::nanosleep(&span, &span) != 0) {
  }
}

std::uint64_t MonotonicMicroseconds() {
  TestClock& test = TheTestClock();
  if (!test.inUse.load(std::memory_order_acquire)) return SystemMicroseconds();
  const std::uint64_t step = test.stepUs.load(std::memory_order_acquire);
  // One atomic operation reads and moves the clock: from 1,000,000 with a step of 5, two readings
  // give 1,000,000 and 1,000,005.
  return test.nowUs.fetch_add(step, std::memory_order_acq_rel);
}

std::uint32_t MonotonicMilliseconds() { return static_cast<std::uint32_t>(MonotonicMicroseconds() / kMicrosPerMilli); }

HostDate LocalHostDate() {
  const time_t now = ::time(nullptr);
  tm local{};
  ::localtime_r(&now, &local);
  return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

void UseTestClock(bool on, std::uint64_t startUs) {
  TestClock& test = TheTestClock();
  const std::lock_guard lock(test.mutex);
  test.nowUs.store(startUs, std::memory_order_release);
  test.stepUs.store(0, std::memory_order_release);
  // Stored last, so a reader that sees the flag switched on also sees the new start and step.
  test.inUse.store(on, std::memory_order_release);
}

bool TestClockInUse() { return TheTestClock().inUse.load(std::memory_order_acquire); }

void AdvanceTestClock(std::uint64_t us) {
  TestClock& test = TheTestClock();
  const std::lock_guard lock(test.mutex);
  const std::uint64_t target = test.nowUs.load() + us;
  // From 0, with a period of 300 and an advance of 1000, a timer fires at 300, 600 and 900, and
  // its next deadline is 1200. The period must be above 0 or this loop never ends. A callback must
  // not attach, detach or advance, because the mutex it would need is already held here.
  while (TestClockTimer* due = NextDue(test, target)) {
    test.nowUs.store(due->deadlineUs, std::memory_order_release);
    due->deadlineUs += due->periodUs;
    due->fire(due->owner);
  }
  test.nowUs.store(target, std::memory_order_release);
}

void SetTestClock(std::uint64_t us) { TheTestClock().nowUs.store(us, std::memory_order_release); }

void SetTestClockStep(std::uint64_t us) { TheTestClock().stepUs.store(us, std::memory_order_release); }

std::uint64_t TestClockMicroseconds() { return TheTestClock().nowUs.load(std::memory_order_acquire); }

bool AttachTestClockTimer(TestClockTimer& timer) {
  TestClock& test = TheTestClock();
  const std::lock_guard lock(test.mutex);
  for (TestClockTimer*& slot : test.timers) {
    if (slot != nullptr) continue;
    timer.deadlineUs = test.nowUs.load() + timer.periodUs;
    // Only the address is kept, so the timer must stay in place until it is detached.
    slot = &timer;
    return true;
  }
  return false;
}

void DetachTestClockTimer(const TestClockTimer& timer) {
  TestClock& test = TheTestClock();
  const std::lock_guard lock(test.mutex);
  for (TestClockTimer*& slot : test.timers) {
    if (slot == &timer) slot = nullptr;
  }
}

}  // namespace velto::platform
