#pragma once
// The frames a sample-editor command works on: the wave's selection bounded
// to its frames (whatever a file left there), and that selection or the
// whole wave when nothing is selected.
#include <cstdint>

#include "wavelabo/processing/WaveProgress.h"

namespace velto {

struct Wave;

// A half-open frame range; empty when start >= end.
struct FrameRange {
  std::int32_t start = 0;
  std::int32_t end = 0;
  bool Empty() const { return start >= end; }
  std::int32_t Length() const { return Empty() ? 0 : end - start; }
};

// The selection of the wave bounded to its frames; empty without a wave.
FrameRange WaveSelection(const Wave* wave);
// The selection, or the whole wave when it is empty.
FrameRange SelectionOrWave(const Wave* wave);
// kDone when the wave has frames to work on; else kNothingToDo without a
// wave and kNoSamples without frames (a result of no frames would still be
// a wave of one frame).
WaveOutcome CheckFrames(const Wave* wave);

}  // namespace velto
