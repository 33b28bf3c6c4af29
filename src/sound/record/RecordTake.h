#pragma once
// What a recorded take becomes: a wave holding the captured frames (with
// silence before them when the take reached the input early), a "Start"
// locator where the song position passed the start tick, a patch on the
// wave and, when the sequencer ran, a part with one note that starts the
// take at the position where recording began.
#include <cstdint>
#include <vector>

#include "model/base/MusicalTime.h"

namespace velto {

struct Part;
struct Patch;
struct Project;
struct Wave;

// Frames of a take: interleaved 16-bit samples of 1 or 2 channels.
struct RecordedTake {
  std::vector<std::int16_t> samples;
  std::int32_t channels = 1;
  std::int32_t rate = 44100;
  std::int32_t Frames() const { return channels > 0 ? static_cast<std::int32_t>(samples.size()) / channels : 0; }
};

// The frames after which the take holds what was played when the song
// position passed the start tick: the input's and the output's latency and
// the user's time shift while the sequencer plays, else 0.
std::int32_t TakeOffset(bool sequencerPlayed, std::int32_t inputLatency, std::int32_t outputLatency,
                        std::int32_t timeShift);

// The take as a wave of the project named `name`: a negative offset puts
// that much silence before the frames; the "Start" locator sits at the
// offset (0 then). Null when there is no memory for it.
Wave* MakeTakeWave(Project* project, const RecordedTake& take, std::int32_t offset, const char* name);

// Where the take plays in the current composition: from `startTick`
// (where recording began) to `endTick` (where it ended; equal when the
// sequencer did not run).
struct TakePlacement {
  Ticks startTick = 0;
  Ticks endTick = 0;
};
struct CompletedTake {
  Patch* patch = nullptr;
  Part* part = nullptr;  // null when the sequencer did not run
};
// The patch (volume 100, release 1, starting at the "Start" locator, the
// edited patch from now on) and, when the sequencer ran, a sequence named
// like the wave with one note of key 64 at p (the start tick in a loop
// composition, else the start tick within its bar), put into the current
// composition from start tick - p. With `normalize` the samples first
// reach full scale.
CompletedTake CompleteTake(Project* project, Wave* wave, const TakePlacement& placement, bool normalize);

}  // namespace velto
