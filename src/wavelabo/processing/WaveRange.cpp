/*
 * Bounds a wave's stored selection to its frame count and turns an empty one into the whole wave.
 */
#include "wavelabo/processing/WaveRange.h"

#include <algorithm>

#include "model/objects/Wave.h"

namespace velto {

FrameRange WaveSelection(const Wave* wave) {
  if (wave == nullptr) return {};
  const std::int32_t frames = WaveFrameCount(wave);
  return {std::clamp(wave->selectionStart, 0, frames), std::clamp(wave->selectionEnd, 0, frames)};
}

FrameRange SelectionOrWave(const Wave* wave) {
  if (wave == nullptr) return {};
  const FrameRange selection = WaveSelection(wave);
  // A selection of 500 .. 900 in a wave of 300 frames clamps to 300 .. 300, which counts as empty.
  return selection.Empty() ? FrameRange{0, WaveFrameCount(wave)} : selection;
}

WaveOutcome CheckFrames(const Wave* wave) {
  if (wave == nullptr) return WaveOutcome::kNothingToDo;
  return WaveFrameCount(wave) > 0 ? WaveOutcome::kDone : WaveOutcome::kNoSamples;
}

}  // namespace velto
