#pragma once
// How a sample-editor command runs a wave function for the user: the
// status box "Resulting <n> samples" while it renders, "Abort ?" when a key
// is pressed meanwhile (and a stop unasked when the program is asked to
// end), and afterwards the message its outcome calls for.
#include <cstdint>

#include "wavelabo/processing/WaveProgress.h"
#include "wavelabo/processing/WaveResult.h"

namespace velto {

struct Wave;

// The status box of one rendering: shown at the first report, brought up
// to date at most every 50 ms, closed when the rendering ends.
class StatusBoxProgress final : public WaveProgress {
 public:
  StatusBoxProgress() = default;
  StatusBoxProgress(const StatusBoxProgress&) = delete;
  StatusBoxProgress& operator=(const StatusBoxProgress&) = delete;
  ~StatusBoxProgress() override;
  void Report(std::int64_t frames) override;
  // Asks only when the box was just brought up to date: a key pressed
  // meanwhile asks "Abort ?"; true on Yes, or when the program is asked to
  // end.
  [[nodiscard]] bool StopRequested() override;

 private:
  bool shown_ = false;
  bool due_ = false;  // the box was brought up to date: time to look at the keys
  std::uint32_t lastShown_ = 0;
};

// Tells the user why a function made nothing (the wave or result named
// `name`); true when the outcome left a result to accept.
bool ShowWaveOutcome(WaveOutcome outcome, const char* name);

// True when the wave has frames to work on; else "<name> has no samples"
// tells the user (nothing, without a wave).
bool HasFramesOrSaysSo(const Wave* wave);

// Runs `render(result, progress)` under the status box, then shows its
// outcome: true when `result` holds something to accept.
template <class Render>
bool RenderForUser(WaveResult& result, const char* name, Render render) {
  WaveOutcome outcome = WaveOutcome::kNothingToDo;
  {
    StatusBoxProgress progress;
    outcome = render(result, progress);
  }
  return ShowWaveOutcome(outcome, name);
}

}  // namespace velto
