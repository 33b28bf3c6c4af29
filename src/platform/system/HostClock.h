#pragma once
#include <cstdint>

namespace velto::platform {

// The program's one clock: the system's monotonic clock, or the test clock
// while a test has switched it on. Every time reading of the program goes
// through here.

// Microseconds of the clock.
std::uint64_t MonotonicMicroseconds();

// Milliseconds of the same clock, cut to 32 bits: it wraps every 49.7 days,
// so compare two readings only by their unsigned difference.
std::uint32_t MonotonicMilliseconds();

// The system's monotonic clock itself, also while the test clock is on: only
// for code that sleeps on the system clock (the timer thread).
std::uint64_t SystemMicroseconds();
// The processor time the calling thread has used (what a piece of work
// cost, whatever else the machine ran meanwhile).
std::uint64_t ThreadCpuMicroseconds();
// Sleeps the calling thread on the system's clock (a bounded wait for what
// another thread or a device does).
void SleepSystemMicroseconds(std::uint64_t us);

struct HostDate {
  int day;    // 1 to 31
  int month;  // 1 to 12
  int year;   // e.g. 2024
};
// Today's date in the user's time zone.
HostDate LocalHostDate();

// ---- test clock
// While on, the clock stands still except where a test moves it, and timers
// start no thread: AdvanceTestClock calls every due period of every running
// timer on the calling thread, in deadline order. Switching it on or off sets
// it to `startUs` and its step to 0.
void UseTestClock(bool on, std::uint64_t startUs = 1'000'000);
bool TestClockInUse();
// Moves the test clock forward by `us`, firing every period that falls due.
void AdvanceTestClock(std::uint64_t us);
// Sets the test clock (also backwards), firing nothing.
void SetTestClock(std::uint64_t us);
// Every later reading of the clock moves it on by `us` first, so that code
// waiting for time to pass sees it pass.
void SetTestClockStep(std::uint64_t us);
// The test clock's value, without a step.
std::uint64_t TestClockMicroseconds();

// A periodic timer as the test clock runs it (the timer thread keeps one).
struct TestClockTimer {
  std::uint64_t deadlineUs = 0;
  std::uint64_t periodUs = 0;
  void (*fire)(const void* owner) = nullptr;
  const void* owner = nullptr;
};
// Puts the timer on the test clock, its first deadline one period from now;
// false when the test clock holds no more timers.
bool AttachTestClockTimer(TestClockTimer& timer);
void DetachTestClockTimer(const TestClockTimer& timer);

}  // namespace velto::platform
