#pragma once
// Waiting for something another thread or process does: tests wait for the
// condition itself, never for a stretch of wall-clock time. The limit only
// keeps a broken run from hanging; it is generous so that a loaded machine,
// however slow, never turns a run red.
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

// Polls `condition` until it holds (true) or the limit has passed (false).
template <class Condition>
bool WaitFor(Condition&& condition, std::chrono::milliseconds limit = kGenerousLimit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
