#pragma once
#include <atomic>
#include <cstdint>

namespace velto {

// Keeps calls that block the GUI thread on the system or the user (file reads
// and writes, system boxes, the browser launch, sleep mode) from looking like
// a stalled GUI to the audio side. Written by the GUI thread only; the render
// reads it through WatchdogIdleMs.
struct WatchdogClockState {
  std::atomic<std::int32_t> active{0};       // 0 or -1
  std::atomic<std::uint32_t> reference{0};   // TickCount of the last resume or touch
  std::atomic<std::int32_t> nesting{0};      // blocking calls in progress
};

extern WatchdogClockState WatchdogClock;

// Starts the clock (at start-up, with the input state): active, no call in
// progress, reference now.
void WatchdogStart();
// Stops it again (shut-down and tests).
void WatchdogStop();

// When active: one more blocking call in progress.
void WatchdogPause();
// When active: one fewer; when none is left the reference becomes now.
void WatchdogResume();
// When active: the reference becomes now.
void WatchdogTouch();

// What the render compares with SystemTooSlowTreshold: the milliseconds since
// the reference while the clock is active and no blocking call is in
// progress, else 0.
std::uint32_t WatchdogIdleMs(std::uint32_t now);

// Pause for the lifetime of the object.
class WatchdogBracket {
 public:
  WatchdogBracket() { WatchdogPause(); }
  ~WatchdogBracket() { WatchdogResume(); }
  WatchdogBracket(const WatchdogBracket&) = delete;
  WatchdogBracket& operator=(const WatchdogBracket&) = delete;
};

}  // namespace velto
