#include "kernel/base/Watchdog.h"

#include "kernel/base/OsClock.h"

namespace velto {

WatchdogClockState WatchdogClock;

namespace {

bool Active() { return WatchdogClock.active.load(std::memory_order_acquire) != 0; }

// The reference is stored before the nesting count drops to 0, so the audio
// side never pairs an open clock with a stale reference.
void Restart() {
  WatchdogClock.reference.store(TickCount(), std::memory_order_release);
  WatchdogClock.nesting.store(0, std::memory_order_release);
}

}  // namespace

void WatchdogStart() {
  Restart();
  WatchdogClock.active.store(-1, std::memory_order_release);
}

void WatchdogStop() {
  WatchdogClock.active.store(0, std::memory_order_release);
  WatchdogClock.nesting.store(0, std::memory_order_release);
}

void WatchdogPause() {
  if (!Active()) return;
  WatchdogClock.nesting.store(WatchdogClock.nesting.load(std::memory_order_relaxed) + 1,
                              std::memory_order_release);
}

void WatchdogResume() {
  if (!Active()) return;
  const std::int32_t left = WatchdogClock.nesting.load(std::memory_order_relaxed) - 1;
  if (left <= 0) {
    Restart();
  } else {
    WatchdogClock.nesting.store(left, std::memory_order_release);
  }
}

void WatchdogTouch() {
  if (Active()) WatchdogClock.reference.store(TickCount(), std::memory_order_release);
}

std::uint32_t WatchdogIdleMs(std::uint32_t now) {
  if (!Active() || WatchdogClock.nesting.load(std::memory_order_acquire) != 0) return 0;
  const std::uint32_t reference = WatchdogClock.reference.load(std::memory_order_acquire);
  // A `now` read just before a resume lies before the new reference: not idle.
  return TickReached(now, reference) ? TicksBetween(reference, now) : 0;
}

}  // namespace velto
