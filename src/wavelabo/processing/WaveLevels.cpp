// The level functions and the loop cross-fade: the selection keeps its
// length, every frame is made from the frame read at its place.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/sound/SoundValues.h"
#include "model/objects/Wave.h"
#include "wavelabo/processing/FrameRender.h"
#include "wavelabo/processing/WaveFunctions.h"

namespace velto {
namespace {

constexpr std::int32_t kFullScale = 32767;

// Renders the selection (or the wave) with `render(cursor)` (false when
// stopped), finishes it with the selection keeping its length.
template <class Render>
WaveOutcome RenderLevelsWith(const Wave* wave, WaveResult& result, Render render, bool backwards = false) {
  const WaveOutcome frames = CheckFrames(wave);
  if (frames != WaveOutcome::kDone) return frames;
  if (!result.OpenLike(wave)) return WaveOutcome::kNoRoom;
  WaveCursor cursor;
  InitCursorOnSelection(cursor, wave, kCursorUnitStep, true);
  if (backwards) SeekWaveCursor(cursor, WaveCursorLength(cursor) - 1, 0);
  const bool whole = render(cursor);
  result.Finish(wave, kResultFixed, true);
  return whole ? WaveOutcome::kDone : WaveOutcome::kAborted;
}

// The same with every frame made by `make`.
template <class Make>
WaveOutcome RenderLevels(const Wave* wave, WaveResult& result, WaveProgress& progress, Make make,
                         bool backwards = false) {
  return RenderLevelsWith(
      wave, result, [&](WaveCursor& cursor) { return RenderFrames(cursor, result, progress, make, backwards); },
      backwards);
}

// Each of these compares one value with one limit: such a choice becomes a
// single instruction, so loops of them vectorise.
double AtLeast(double v, double low) { return v < low ? low : v; }
double AtMost(double v, double high) { return v > high ? high : v; }

// A bound of the largest magnitude among the values, at most twice it: the
// bits of all magnitudes (less one for negative values) together, plus one.
// Cheaper than the exact largest, which the test below does not need.
std::int32_t MagnitudeBound(const std::int32_t* values, std::int32_t count) {
  std::int32_t bits = 0;
  for (std::int32_t k = 0; k < count; ++k) bits |= values[k] ^ (values[k] >> 31);
  return bits + 1;
}

// A product made a sample limited to full scale. Truncation keeps the order
// of values and the limits are whole, so limiting before it gives what
// limiting the integer would.
std::int32_t LimitedSample(double product) {
  return static_cast<std::int32_t>(AtMost(AtLeast(product + 0.5, -kFullScale), kFullScale));
}

// The part of v above 0 and the part below it, without a branch: with
// those the fold below vectorises.
std::int32_t PartAbove0(std::int32_t v) { return v & ~(v >> 31); }
std::int32_t PartBelow0(std::int32_t v) { return v & (v >> 31); }

// A product made a sample folded back at full scale (32767 + k becomes
// 32767 - k), then limited to it. Beyond three times full scale every value
// ends at the limit, so the product is held inside that first.
std::int32_t FoldedSample(double product) {
  constexpr double kFoldedAway = 3.0 * kFullScale + 1;
  const auto t = static_cast<std::int32_t>(AtMost(AtLeast(product + 0.5, -kFoldedAway), kFoldedAway));
  const std::int32_t folded = t - 2 * PartAbove0(t - kFullScale) - 2 * PartBelow0(t + kFullScale);
  return folded - PartAbove0(folded - kFullScale) - PartBelow0(folded + kFullScale);
}

}  // namespace

WaveOutcome RenderNormalized(const Wave* wave, WaveResult& result, WaveProgress& progress) {
  if (wave == nullptr) return WaveOutcome::kNothingToDo;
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
  if (peak >= kFullScale) return WaveOutcome::kFullDynamics;
  // A silent range has no peak to scale by and stays silent.
  const double factor = peak == 0 ? 0.0 : kFullScale / static_cast<double>(peak);
  return RenderLevels(wave, result, progress, [factor](std::int32_t l, std::int32_t r, std::int32_t) {
    // At most full scale times the factor (under 32768): inside 32 bits.
    return StereoFrame{RoundedSmall(l * factor), RoundedSmall(r * factor)};
  });
}

WaveOutcome RenderMuted(const Wave* wave, WaveResult& result, WaveProgress& progress) {
  return RenderLevelsWith(wave, result, [&](WaveCursor& cursor) {
    const auto silence = [](const std::int32_t*, std::int32_t* out, std::int32_t count, std::int32_t) {
      std::fill_n(out, 2 * count, 0);
    };
    return RenderBlocks<false>(cursor, result, progress, silence);
  });
}

WaveOutcome RenderReversed(const Wave* wave, WaveResult& result, WaveProgress& progress) {
  return RenderLevels(
      wave, result, progress, [](std::int32_t l, std::int32_t r, std::int32_t) { return StereoFrame{l, r}; }, true);
}

WaveOutcome RenderGainFade(const Wave* wave, const GainFadeSettings& settings, WaveResult& result,
                           WaveProgress& progress) {
  if (wave == nullptr) return WaveOutcome::kNothingToDo;
  const std::int32_t frames = std::max(SelectionOrWave(wave).Length(), 1);
  const double start = settings.startDb;
  const double perFrame = (settings.endDb - start) / frames;
  const bool fold = settings.fxClipping != 0;
  // The gain of frame p is 10^((start + p * perFrame) / 20): that of the
  // block's first frame times that of the steps since, the latter once a
  // render, so the frames of a block are made independently of each other.
  std::vector<double> steps(kRenderBlock);
  for (std::int32_t k = 0; k < kRenderBlock; ++k) steps[static_cast<std::size_t>(k)] = DbToGain(k * perFrame);
  return RenderLevelsWith(wave, result, [&](WaveCursor& cursor) {
    const auto fade = [&](const std::int32_t* in, std::int32_t* out, std::int32_t count, std::int32_t first) {
      const double base = DbToGain(start + first * perFrame);
      const double* step = steps.data();
      // The gain is monotonic over a block: its larger end bounds it. When
      // no value of the block can reach full scale, nothing folds or clips.
      const double most = base * std::max(step[0], step[count - 1]);
      if (most * MagnitudeBound(in, 2 * count) + 0.5 < kFullScale) {
        for (std::int32_t k = 0; k < count; ++k) {
          const double gain = base * step[k];
          out[2 * k] = RoundedSmall(in[2 * k] * gain);
          out[2 * k + 1] = RoundedSmall(in[2 * k + 1] * gain);
        }
        return;
      }
      if (!fold) {
        for (std::int32_t k = 0; k < count; ++k) {
          const double gain = base * step[k];
          out[2 * k] = LimitedSample(in[2 * k] * gain);
          out[2 * k + 1] = LimitedSample(in[2 * k + 1] * gain);
        }
        return;
      }
      const auto level = [](std::int32_t v, double gain) { return FoldedSample(v * gain); };
      for (std::int32_t k = 0; k < count; ++k) {
        const double gain = base * step[k];
        out[2 * k] = level(in[2 * k], gain);
        out[2 * k + 1] = level(in[2 * k + 1], gain);
      }
    };
    return RenderBlocks(cursor, result, progress, fade);
  });
}

std::int32_t CrossFadeLimit(std::int32_t loopStart, std::int32_t loopEnd) {
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(loopEnd) - loopStart, loopStart));
}

WaveOutcome RenderCrossFade(const Wave* wave, std::int32_t loopStart, std::int32_t loopEnd, std::int32_t length,
                            WaveResult& result, WaveProgress& progress) {
  if (wave == nullptr || length < 1 || length > CrossFadeLimit(loopStart, loopEnd)) return WaveOutcome::kNothingToDo;
  if (!result.OpenLike(wave)) return WaveOutcome::kNoRoom;
  WaveCursor cursor;
  InitCursorOnWave(cursor, wave, kCursorUnitStep, true);
  const std::int32_t fadeStart = loopEnd - length;
  const bool whole = RenderFrames(cursor, result, progress, [&](std::int32_t l, std::int32_t r, std::int32_t p) {
    if (p < fadeStart || p >= loopEnd) return StereoFrame{l, r};
    const std::int32_t j = p - fadeStart;
    const double w = static_cast<double>(j) / length;
    const StereoFrame q = FrameOfCursor(cursor, loopStart - length + j);
    return StereoFrame{RoundedSample((1.0 - w) * l + w * q.left), RoundedSample((1.0 - w) * r + w * q.right)};
  });
  if (!whole) {
    // Aborted: the frames not rendered stay as they were, the wave keeps its length.
    const std::int32_t done = result.Written();
    CopyFrames(wave, done, WaveFrameCount(wave) - done, result.Get(), done, kCopyWrite);
    result.SetWritten(WaveFrameCount(wave));
  }
  result.Finish(nullptr, kResultFixed, false);
  return whole ? WaveOutcome::kDone : WaveOutcome::kAborted;
}

}  // namespace velto
