#pragma once
// What a wave function tells the one who runs it, and hears back: how far
// its result has come, whether it is to stop, and how it ended. The
// function shows and asks nothing itself; its caller turns the progress
// into a status box and the outcome into the message the user reads.
#include <cstdint>

namespace velto {

enum class WaveOutcome : std::uint8_t {
  kDone,             // the result is complete
  kAborted,          // stopped on request: the result holds what was made so far
  kNoRoom,           // the result would not fit in memory; nothing was made
  kNothingToDo,      // no wave, or values that make nothing; nothing was made
  kNoSamples,        // the wave has no frames to work on
  kNothingSelected,  // the function works on a selection, and there is none
  kFullDynamics,     // Normalize: the range already reaches full scale
  kNoGrains,         // TimeStretch: no rising zero crossing to cut grains at
};

// True when the target holds a result (complete, or as far as it came).
inline bool MadeResult(WaveOutcome outcome) {
  return outcome == WaveOutcome::kDone || outcome == WaveOutcome::kAborted;
}

class WaveProgress {
 public:
  virtual ~WaveProgress() = default;
  // `frames` frames of the result are made; called often, cheap to ignore.
  virtual void Report(std::int64_t frames) = 0;
  // True when the function is to stop now, keeping what it made.
  [[nodiscard]] virtual bool StopRequested() = 0;
};

// Progress nobody watches: it never stops a function.
class UnwatchedProgress final : public WaveProgress {
 public:
  void Report(std::int64_t) override {}
  [[nodiscard]] bool StopRequested() override { return false; }
};

// Reports the frames made and answers whether to stop.
inline bool ReportAndCheckStop(WaveProgress& progress, std::int64_t frames) {
  progress.Report(frames);
  return progress.StopRequested();
}

}  // namespace velto
