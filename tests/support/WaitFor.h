#pragma once
// Waiting for something another thread or process does: tests wait for the
// condition itself, never for a stretch of wall-clock time. The limit only
// keeps a broken run from hanging; it is generous so that a loaded machine,
// however slow, never turns a run red.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

namespace velto::test {

inline constexpr std::chrono::seconds kGenerousLimit{60};
// The same in milliseconds, for a time limit of the program's own that a
// test sets where the work is meant to finish (a child process that must
// answer, however slowly a busy machine starts it).
inline constexpr std::int32_t kGenerousLimitMs =
    static_cast<std::int32_t>(std::chrono::milliseconds(kGenerousLimit).count());

// How long a wait that has lasted `waited` sleeps before it looks again:
// each millisecond at first, then less often, at most every 5 ms, so that a
// long wait (a window, a server, a busy machine) does not wake a thousand
// times a second, and a wait never sees its condition later than an eighth
// of what it had waited already (or one millisecond).
inline std::chrono::microseconds PollPause(std::chrono::steady_clock::duration waited) {
  constexpr std::chrono::microseconds kFirst{1000};
  constexpr std::chrono::microseconds kLongest{5000};
  const auto eighth = std::chrono::duration_cast<std::chrono::microseconds>(waited) / 8;
  return std::clamp(eighth, kFirst, kLongest);
}

// Polls `condition` until it holds (true) or the limit has passed (false).
template <class Condition>
bool WaitFor(Condition&& condition, std::chrono::milliseconds limit = kGenerousLimit) {
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + limit;
  while (!condition()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    std::this_thread::sleep_for(PollPause(now - start));
  }
  return true;
}

// As WaitFor, but polls again at once (yielding only the processor), for
// tests whose point is one thread racing another.
template <class Condition>
bool SpinFor(Condition&& condition, std::chrono::milliseconds limit = kGenerousLimit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace velto::test
