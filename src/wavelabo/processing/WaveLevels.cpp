// The level functions and the loop cross-fade: the selection keeps its
// length, every frame is made from the frame read at its place.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kernel/messages/Message.h"
#include "model/SoundValues.h"
#include "model/Wave.h"
#include "wavelabo/processing/FrameRender.h"
#include "wavelabo/processing/WaveFunctions.h"

namespace velto {
namespace {

constexpr std::int32_t kFullScale = 32767;

// Renders the selection (or the wave) with `make`, finishes it with the
// selection keeping its length.
template <class Make>
Wave* RenderLevels(const Wave* wave, Make make, bool backwards = false) {
  if (wave == nullptr || NewResultLike(wave) == nullptr) return nullptr;
  WaveCursor cursor;
  InitCursorOnSelection(cursor, wave, kCursorUnitStep, true);
  if (backwards) SeekWaveCursor(cursor, WaveCursorLength(cursor) - 1, 0);
  RenderFrames(cursor, make, backwards);
  FinishResult(wave, kResultFixed, true);
  return TheResultWriter().wave;
}

std::int32_t Folded(std::int32_t v) {
  if (v < -kFullScale) return -2 * kFullScale - v;
  if (v > kFullScale) return 2 * kFullScale - v;
  return v;
}

}  // namespace

Wave* RenderNormalized(const Wave* wave) {
  if (wave == nullptr) return nullptr;
  WaveCursor cursor;
  InitCursorOnSelection(cursor, wave, kCursorUnitStep, true);
  // Every sample of the range, both channels: the largest magnitude.
  std::int32_t low = 0;
  std::int32_t high = 0;
  const auto count = static_cast<std::int64_t>(WaveCursorLength(cursor)) * cursor.channels;
  for (std::int64_t k = 0; k < count; ++k) {
    std::int16_t v = 0;
    std::memcpy(&v, cursor.start + 2 * k, 2);
    low = std::min<std::int32_t>(low, v);
    high = std::max<std::int32_t>(high, v);
  }
  const std::int32_t peak = std::max(-low, high);
  if (peak >= kFullScale) {
    BriefMessage("%s already has full dynamics", wave->name);
    return nullptr;
  }
  // A silent range has no peak to scale by and stays silent.
  const double factor = peak == 0 ? 0.0 : kFullScale / static_cast<double>(peak);
  return RenderLevels(wave, [factor](std::int32_t l, std::int32_t r, std::int32_t) {
    return StereoFrame{RoundedSample(l * factor), RoundedSample(r * factor)};
  });
}

Wave* RenderMuted(const Wave* wave) {
  return RenderLevels(wave, [](std::int32_t, std::int32_t, std::int32_t) { return StereoFrame{}; });
}

Wave* RenderReversed(const Wave* wave) {
  return RenderLevels(wave, [](std::int32_t l, std::int32_t r, std::int32_t) { return StereoFrame{l, r}; }, true);
}

Wave* RenderGainFade(const Wave* wave, const GainFadeSettings& settings) {
  if (wave == nullptr) return nullptr;
  const std::int32_t frames = std::max(SelectionOrWave(wave).Length(), 1);
  const double start = settings.startDb;
  const double perFrame = (settings.endDb - start) / frames;
  const bool fold = settings.fxClipping != 0;
  // The gain of frame p is 10^((start + p * perFrame) / 20): computed whole
  // once a block and carried from frame to frame by the per-frame factor.
  const double step = DbToGain(perFrame);
  std::int32_t last = -2;
  double gain = 1.0;
  return RenderLevels(wave, [&](std::int32_t l, std::int32_t r, std::int32_t p) {
    if (p == last + 1 && p % kRenderBlock != 0) {
      gain *= step;
    } else {
      gain = DbToGain(start + p * perFrame);
    }
    last = p;
    const auto level = [&](std::int32_t v) {
      const std::int32_t made = RoundedSample(v * gain);
      return std::clamp(fold ? Folded(made) : made, -kFullScale, kFullScale);
    };
    return StereoFrame{level(l), level(r)};
  });
}

std::int32_t CrossFadeLimit(std::int32_t loopStart, std::int32_t loopEnd) {
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(loopEnd) - loopStart, loopStart));
}

Wave* RenderCrossFade(const Wave* wave, std::int32_t loopStart, std::int32_t loopEnd, std::int32_t length) {
  if (wave == nullptr || length < 1 || length > CrossFadeLimit(loopStart, loopEnd)) return nullptr;
  if (NewResultLike(wave) == nullptr) return nullptr;
  WaveCursor cursor;
  InitCursorOnWave(cursor, wave, kCursorUnitStep, true);
  const std::int32_t fadeStart = loopEnd - length;
  const bool whole = RenderFrames(cursor, [&](std::int32_t l, std::int32_t r, std::int32_t p) {
    if (p < fadeStart || p >= loopEnd) return StereoFrame{l, r};
    const std::int32_t j = p - fadeStart;
    const double w = static_cast<double>(j) / length;
    const StereoFrame q = FrameOfCursor(cursor, loopStart - length + j);
    return StereoFrame{RoundedSample((1.0 - w) * l + w * q.left), RoundedSample((1.0 - w) * r + w * q.right)};
  });
  if (!whole) {
    // Aborted: the frames not rendered stay as they were, the wave keeps its length.
    const std::int32_t done = ResultWrittenFrames();
    CopyFrames(wave, done, WaveFrameCount(wave) - done, TheResultWriter().wave, done, kCopyWrite);
    SetResultWritten(WaveFrameCount(wave));
  }
  FinishResult(nullptr, kResultFixed, false);
  return TheResultWriter().wave;
}

}  // namespace velto
