/*
 * Finds where a wave's signal changes sign or is loud enough, looks up its locators and copies
 * ranges of it. The signal is read through MonoSampleAt, which gives 0 outside the wave, so
 * searches may look past either end. The crossing searches walk over runs of one sign class;
 * Nearest chooses between their answers, and SnapToZeroCrossing picks the kind of crossing by
 * ZeroCrossMatchMode. TrimToThreshold joins a loudness scan with the rising searches.
 */
#include "model/sound/WaveSearch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/objects/Wave.h"

namespace velto {

std::int8_t ZeroCrossMatchMode = kMatchRising;

namespace {

const std::int16_t* SamplesOf(const Wave* wave) { return reinterpret_cast<const std::int16_t*>(wave->Samples()); }

bool IsNegative(const Wave* wave, std::int32_t frame) { return MonoSampleAt(wave, frame) < 0; }

// The first frame after `frame` whose class is not `negative`, or N.
std::int32_t WalkForwardOver(const Wave* wave, std::int32_t frame, bool negative) {
  const std::int32_t n = WaveFrameCount(wave);
  while (frame < n && IsNegative(wave, frame) == negative) ++frame;
  return frame;
}

// The first frame of the run of `negative` frames that ends at `frame`.
std::int32_t WalkBackOver(const Wave* wave, std::int32_t frame, bool negative) {
  while (frame > 0 && IsNegative(wave, frame - 1) == negative) --frame;
  return frame;
}

std::int32_t Magnitude(const Wave* wave, std::int32_t frame) {
  return std::min(std::abs(MonoSampleAt(wave, frame)), 32767);
}

using Search = std::int32_t (*)(const Wave*, std::int32_t);

std::int32_t Nearest(const Wave* wave, std::int32_t p, bool substitute, bool isCrossing, Search previous,
                     Search next) {
  const std::int32_t n = WaveFrameCount(wave);
  // No crossing can lie before frame 0, so only the next one can answer.
  if (p <= 0) {
    const std::int32_t after = next(wave, p);
    return after < 0 && substitute ? n : after;
  }
  if (isCrossing) return p;
  std::int32_t before = previous(wave, p);
  std::int32_t after = next(wave, p);
  if (substitute) {
    if (before < 0) before = 0;
    if (after < 0) after = n;
  }
  // Without substitute either side may be -1; when both are, the result is -1.
  if (before < 0) return after;
  if (after < 0) return before;
  // From 10, crossings at 7 and 13 are equally far and 7 wins. With substitute, a position past N
  // makes the right side negative, so N is chosen.
  return p - before <= after - p ? before : after;
}

}  // namespace

std::int32_t MonoSampleAt(const Wave* wave, std::int32_t frame) {
  // Samples of another width than 16 bits read as 0 too, so such a wave shows no crossings.
  if (frame < 0 || frame >= WaveFrameCount(wave) || wave->bitsPerSample != 16) return 0;
  const int channels = std::max<int>(wave->channels, 1);
  // The offset is widened before the product, which could pass 32 bits in a long wave with several
  // channels.
  const std::int16_t* s = SamplesOf(wave) + static_cast<std::int64_t>(frame) * channels;
  if (channels == 1) return s[0];
  // Floor differs from a cast below zero: -3 and 0 give -1.5 and so -2, where a cast would give
  // -1.
  if (channels == 2) return static_cast<std::int32_t>(std::floor((s[0] + s[1]) / 2.0));
  std::int32_t sum = 0;
  for (int c = 0; c < channels; ++c) sum += s[c];
  return static_cast<std::int32_t>(static_cast<double>(sum) / channels + 0.5);
}

// Leaves the run that holds p; the first frame of the other class is the answer. In 5, 3, -2, -4,
// 6 a search from 0 gives 2, and one from 2 gives 4.
std::int32_t NextZeroCrossing(const Wave* wave, std::int32_t p) {
  const std::int32_t n = WaveFrameCount(wave);
  if (p >= n - 1) return -1;
  p = std::max(p, -1);  // frames before the wave read as 0, like frame -1
  const std::int32_t k = WalkForwardOver(wave, p, IsNegative(wave, p));
  return k < n ? k : -1;
}

std::int32_t NextRisingZeroCrossing(const Wave* wave, std::int32_t p) {
  const std::int32_t n = WaveFrameCount(wave);
  if (p >= n - 1) return -1;
  p = std::max(p, -1);
  // A rise needs a negative run first, so a non-negative start is walked off before it. In 5, 3,
  // -2, -4, 6 a search from 0 stops at 2, then answers 4. With no negative frame left, both walks
  // end at N and the result is -1.
  if (!IsNegative(wave, p)) p = WalkForwardOver(wave, p, false);
  const std::int32_t k = WalkForwardOver(wave, p, true);
  return k < n ? k : -1;
}

std::int32_t PrevZeroCrossing(const Wave* wave, std::int32_t p) {
  if (p <= 0) return -1;
  // The limit is N + 1 and not N because a negative last frame makes N itself a crossing; starting
  // from N would step over it.
  p = std::min(p, WaveFrameCount(wave) + 1);  // frames after the wave read as 0, like frame N + 1
  // When p is a crossing, the walk must start in the run before it, or it would return p itself.
  // In 5, 3, -2, -4, 6 a search from 4 steps to 3 and walks back to 2.
  if (IsNegative(wave, p - 1) != IsNegative(wave, p)) --p;
  const std::int32_t k = WalkBackOver(wave, p, IsNegative(wave, p));
  // A run that reaches frame 0 has no frame of the other class before it, so its start is no
  // crossing.
  return k > 0 ? k : -1;
}

std::int32_t PrevRisingZeroCrossing(const Wave* wave, std::int32_t p) {
  if (p <= 0) return -1;
  p = std::min(p, WaveFrameCount(wave) + 1);
  // Steps off a rise at p itself, so that the answer lies strictly before p.
  if (!IsNegative(wave, p) && IsNegative(wave, p - 1)) --p;
  if (IsNegative(wave, p)) {
    p = WalkBackOver(wave, p, true);
    // The negative run opens the wave, so no rise can come before it.
    if (p <= 0) return -1;
    --p;  // the last frame of the non-negative run before
  }
  const std::int32_t k = WalkBackOver(wave, p, false);
  return k > 0 ? k : -1;
}

std::int32_t NearestZeroCrossing(const Wave* wave, std::int32_t p, bool substitute) {
  // Frame 0 is not counted even when negative, although the frame before it reads as 0.
  const bool crossing = p > 0 && IsNegative(wave, p - 1) != IsNegative(wave, p);
  return Nearest(wave, p, substitute, crossing, PrevZeroCrossing, NextZeroCrossing);
}

std::int32_t NearestRisingZeroCrossing(const Wave* wave, std::int32_t p, bool substitute) {
  const bool crossing = p > 0 && IsNegative(wave, p - 1) && !IsNegative(wave, p);
  return Nearest(wave, p, substitute, crossing, PrevRisingZeroCrossing, NextRisingZeroCrossing);
}

// At -20 dB this is 3276.7 + 0.5, truncated to 3277.
std::int32_t ThresholdLevel(std::int32_t db) {
  return static_cast<std::int32_t>(std::pow(10.0, db / 20.0) * 32767.0 + 0.5);
}

// Scans inwards from both ends. With magnitudes 10, 500, 800, 20, a level of 300 and no snap, the
// range [0, 4) becomes [1, 3). The end is searched after the start has moved, so the second scan
// stops at the new start.
void TrimToThreshold(const Wave* wave, std::int32_t& start, std::int32_t& end, std::int32_t db, bool snap) {
  const std::int32_t level = ThresholdLevel(db);
  std::int32_t i = start;
  while (i < end && Magnitude(wave, i) < level) ++i;
  if (!snap) {
    start = i;
  } else if (const std::int32_t k = PrevRisingZeroCrossing(wave, i); k >= 0 && k > start) {
    start = k;
  }
  // The range is half-open: its last frame is end - 1, so the scan back
  // starts there and never reads the frame after the range; without snap
  // the new end is just past the last loud frame.
  std::int32_t j = end - 1;
  while (j > start && Magnitude(wave, j) < level) --j;
  // If no frame is loud enough, start has already reached end and the range becomes empty there.
  if (!snap) {
    end = j >= start && Magnitude(wave, j) >= level ? j + 1 : start;
  } else if (const std::int32_t k = NextRisingZeroCrossing(wave, j); k >= 0 && k < end) {
    end = k;
  }
}

int FindLocator(const Wave* wave, const char* name) {
  for (int k = 0; k < kWaveLocatorCount; ++k) {
    const WaveLocator& l = wave->locators[k];
    // A negative frame marks an unused slot. The comparison stops at the label's size, so a longer
    // name could match on its first characters alone; the length test refuses it.
    if (l.frame >= 0 && std::strncmp(l.label, name, sizeof l.label) == 0 &&
        std::strlen(name) < sizeof l.label) {
      return k;
    }
  }
  return -1;
}

int CountLocators(const Wave* wave) {
  return static_cast<int>(
      std::count_if(std::begin(wave->locators), std::end(wave->locators), [](const WaveLocator& l) { return l.frame >= 0; }));
}

Wave* CopyWaveRange(const Wave* wave, const char* name, std::int32_t from, std::int32_t to) {
  const std::int32_t n = WaveFrameCount(wave);
  from = std::clamp(from, 0, n);
  to = std::clamp(to, 0, n);
  // An empty or reversed range ends here, before anything is allocated.
  if (from >= to) return nullptr;
  const std::int32_t frameBytes = WaveFrameBytes(wave);
  const std::int64_t bytes = static_cast<std::int64_t>(to - from) * frameBytes;
  Wave* copy = NewWave(wave->owner, name, static_cast<std::int32_t>(bytes));
  if (copy == nullptr) return nullptr;
  copy->flags = wave->flags;
  copy->sampleRate = wave->sampleRate;
  copy->channels = wave->channels;
  copy->bitsPerSample = wave->bitsPerSample;
  copy->sourcePath[0] = '\0';
  copy->dataSize = static_cast<std::int32_t>(bytes);
  // The offset counts whole frames in the source's own frame size, so the channels stay in step.
  std::memcpy(copy->Samples(), wave->Samples() + static_cast<std::int64_t>(from) * frameBytes,
              static_cast<std::size_t>(bytes));
  return copy;
}

void SnapToZeroCrossing(const Wave* wave, std::int32_t& frame) {
  if (ZeroCrossMatchMode == kMatchOff || wave == nullptr) return;
  // Substitution is on, so a wave without crossings gives 0 or N and the caller's position never
  // becomes -1.
  frame = ZeroCrossMatchMode == kMatchAny ? NearestZeroCrossing(wave, frame, true)
                                          : NearestRisingZeroCrossing(wave, frame, true);
}

}  // namespace velto
