// The attack detector: a half-wave peak envelope, its 10 ms average and a
// slow follower of that average; an attack is where the average stands out
// from the follower by the sensitivity's factor.
#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "model/objects/Wave.h"
#include "model/sound/WaveSearch.h"
#include "wavelabo/processing/FrameRender.h"
#include "wavelabo/processing/WaveFunctions.h"

namespace velto {
namespace {

constexpr double kThresholdFactors[] = {1.750, 1.500, 1.250, 1.000, 0.750};
constexpr double kLoudForSnap = 32767.0 / 64.0;
constexpr double kLongestSnap = 0.002;  // seconds

std::int32_t Magnitude(std::int32_t v) { return v == -32768 ? 32767 : std::abs(v); }

// e[k] of every frame of the range: the larger magnitude of the mono signal
// between two rising zero crossings, on the scale 0 .. 1.
void PeakEnvelope(const Wave* wave, const WaveCursor& c, std::int32_t s0, std::vector<float>& e) {
  const auto r = static_cast<std::int32_t>(e.size());
  for (std::int32_t p = 0; p < r;) {
    std::int32_t q = NextRisingZeroCrossing(wave, s0 + p);
    q = q < 0 || q - s0 > r ? r : q - s0;
    std::int32_t low = 32767;
    std::int32_t high = -32768;
    for (std::int32_t k = p; k < q; ++k) {
      const StereoFrame v = FrameInsideCursor(c, k);
      const std::int32_t mono = (v.left + v.right) / 2;
      low = std::min(low, mono);
      high = std::max(high, mono);
    }
    const auto peak = static_cast<float>(std::max(Magnitude(low), Magnitude(high)) / 32768.0);
    std::fill(e.begin() + p, e.begin() + q, peak);
    p = q;
  }
}

// a[j]: the mean of e over the m frames around j, the window cut to the range.
void ShortAverage(const std::vector<float>& e, std::int32_t m, std::vector<float>& a) {
  const auto r = static_cast<std::int32_t>(e.size());
  double sum = 0.0;
  std::int32_t first = -m / 2;  // the window [first, first + m)
  for (std::int32_t k = 0; k < std::min(first + m, r); ++k) sum += e[static_cast<std::size_t>(k)];
  for (std::int32_t j = 0; j < r; ++j, ++first) {
    if (j > 0) {
      if (first - 1 >= 0) sum -= e[static_cast<std::size_t>(first - 1)];
      if (first + m - 1 < r) sum += e[static_cast<std::size_t>(first + m - 1)];
    }
    const std::int32_t count = std::min(first + m, r) - std::max(first, 0);
    a[static_cast<std::size_t>(j)] = static_cast<float>(count > 0 ? sum / count : 0.0);
  }
}

// A loud attack moves to the nearest zero crossing within 2 ms, as long as
// that stays inside the analysed range (a peak is a frame of the range).
std::int32_t Snapped(const Wave* wave, std::int32_t position, FrameRange range) {
  if (MonoSampleAt(wave, position) <= kLoudForSnap) return position;
  const std::int32_t z = NearestZeroCrossing(wave, position, true);
  const bool near = static_cast<double>(std::abs(z - position)) / wave->sampleRate <= kLongestSnap;
  return near && z >= range.start && z < range.end ? z : position;
}

}  // namespace

WaveOutcome FindPeaks(const Wave* wave, std::int32_t (&peaks)[kMostPeaks], int sensitivity, bool snap, int& count) {
  count = 0;
  if (wave == nullptr || wave->sampleRate <= 0) return WaveOutcome::kNothingToDo;
  const FrameRange range = SelectionOrWave(wave);
  const std::int32_t r = range.Length();
  if (r <= 0) return WaveOutcome::kNoSamples;
  const auto m = static_cast<std::int32_t>(wave->sampleRate * 10 / 1000.0 + 0.5);
  const double k = (40000000 / wave->sampleRate) / 1000000.0;
  const double t = sensitivity >= 0 && sensitivity <= 4 ? kThresholdFactors[sensitivity] : 1.250;
  std::vector<float> e;
  std::vector<float> a;
  try {
    e.resize(static_cast<std::size_t>(r));
    a.resize(static_cast<std::size_t>(r));
  } catch (const std::bad_alloc&) {
    return WaveOutcome::kNoRoom;
  }
  WaveCursor cursor;
  InitCursorOnSelection(cursor, wave, kCursorUnitStep, false);
  // A format the cursor cannot read has no signal to find attacks in.
  if (WaveCursorLength(cursor) != r) return WaveOutcome::kNothingToDo;
  PeakEnvelope(wave, cursor, range.start, e);
  ShortAverage(e, std::max(m, 1), a);
  bool armed = true;
  double f = 0.0;
  for (std::int32_t j = 0; j < r; ++j) {
    const double aj = a[static_cast<std::size_t>(j)];
    f += (aj - f) * k;
    const double d = aj - f;
    if (d >= f * t) {
      if (armed) {
        std::int32_t position = range.start + (j == 0 ? 0 : j + m / 4);
        if (snap) position = Snapped(wave, position, range);
        if (count < kMostPeaks) peaks[count++] = position;
      }
      armed = false;
    } else if (d < 0) {
      armed = true;
    }
  }
  return WaveOutcome::kDone;
}

}  // namespace velto
