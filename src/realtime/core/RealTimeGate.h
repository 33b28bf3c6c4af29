#pragma once
// The gate between the GUI thread and a real-time pass over shared state
// (the timer's tick, the player's step, the sampler's voices, the record
// pools, a device's render).
//
// Thread contract:
// - The GUI thread holds and releases the gate: Hold() returns once no pass
//   is inside, and from then on until the matching Release() no pass gets
//   in through TryEnter(). Holds nest. Raise() holds without waiting, for a
//   pass that still enters and itself does less while the gate is held.
// - The real-time thread passes through: TryEnter() or a GatePass when it
//   must stay out of a held gate, Enter() when it goes in regardless (and
//   looks at IsHeld()), Leave() after either.
// - Neither side may call the other's members: a hold from inside a pass
//   would wait for itself.
// The counts are sequentially consistent, so a pass entering and a hold
// being taken always see each other.
#include <atomic>
#include <cstdint>
#include <thread>

#include "realtime/core/BoundedWait.h"

namespace velto {

class RealTimeGate {
 public:
  RealTimeGate() = default;
  RealTimeGate(const RealTimeGate&) = delete;
  RealTimeGate& operator=(const RealTimeGate&) = delete;

  // ---- GUI thread
  void Hold() {
    Raise();
    WaitIdle();
  }
  void Raise() { holds_.fetch_add(1); }
  // Lowers the hold count, never below 0.
  void Release() {
    std::int32_t now = holds_.load();
    while (now > 0 && !holds_.compare_exchange_weak(now, now - 1)) {
    }
  }
  bool IsHeld() const { return holds_.load() >= 1; }
  std::int32_t Holds() const { return holds_.load(); }
  // Until no pass is inside; yields the processor now and then.
  void WaitIdle() const {
    for (std::uint32_t spins = 0; inside_.load() != 0; ++spins) {
      if ((spins & 63) == 63) std::this_thread::yield();
    }
  }
  // The same, but not longer than `ms` (a pass that may never end, such
  // as a device callback of a system that went away); true when idle.
  bool WaitIdleFor(std::uint32_t ms) const {
    return WaitBounded([this] { return inside_.load() == 0; }, ms);
  }
  bool IsIdle() const { return inside_.load() == 0; }
  // Both counts back to 0: for a gate whose passes cannot run now (a
  // device that is not started).
  void Reset() {
    holds_.store(0);
    inside_.store(0);
  }

  // ---- real-time thread
  // Goes in, held or not; false when another pass was already inside.
  bool Enter() { return inside_.fetch_add(1) == 0; }
  // Goes in only while the gate is not held.
  bool TryEnter() {
    inside_.fetch_add(1);
    if (holds_.load() <= 0) return true;
    Leave();
    return false;
  }
  void Leave() { inside_.fetch_sub(1); }

 private:
  std::atomic<std::int32_t> holds_{0};
  std::atomic<std::int32_t> inside_{0};
};

// A real-time pass through a gate for one scope; it is inside only when
// the gate was not held.
class GatePass {
 public:
  explicit GatePass(RealTimeGate& gate) : gate_(gate), inside_(gate.TryEnter()) {}
  ~GatePass() {
    if (inside_) gate_.Leave();
  }
  GatePass(const GatePass&) = delete;
  GatePass& operator=(const GatePass&) = delete;
  explicit operator bool() const { return inside_; }

 private:
  RealTimeGate& gate_;
  bool inside_;
};

}  // namespace velto
