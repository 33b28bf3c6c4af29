#pragma once
// Keeps an output that takes whatever it is given (ALSA's "null" device, a
// plug-in with no clock of its own) to real time. A device that plays frees
// at most what its clock played since a moment plus what its buffer held
// then; one that offers more does not pace, and from then on the system's
// clock says how much may be written. Times are the caller's, in
// microseconds, so the rule can be tested without waiting.
#include <cstdint>

namespace velto {

class OutputPacer {
 public:
  // At the device's start: `written` frames went out into its buffer of
  // `bufferFrames`; `marginFrames` is what a period's rounding and clock
  // drift may add.
  void Start(std::uint64_t nowUs, std::uint32_t written, std::uint32_t bufferFrames, std::uint32_t marginFrames,
             std::int32_t rate);
  // The frames that may be written now when the device offers `room`
  // (never more than `room`). Finds out that the device does not pace.
  std::uint32_t Allowed(std::uint64_t nowUs, std::uint32_t written, std::uint32_t room);
  // True once the device was found not to pace: the clock paces it.
  bool SelfPaced() const { return selfPaced_; }

  // A playing device's bound is measured anew this often.
  static constexpr std::uint64_t kWindowUs = 2'000'000;

 private:
  std::uint64_t ElapsedFrames(std::uint64_t nowUs) const;

  std::uint64_t windowUs_ = 0;
  std::uint32_t windowFrames_ = 0;  // written at the window's start
  std::uint32_t heldAtWindow_ = 0;  // what the device may still have held then
  std::uint32_t bufferFrames_ = 0;
  std::uint32_t marginFrames_ = 0;
  std::int32_t rate_ = 0;
  bool selfPaced_ = false;
};

}  // namespace velto
