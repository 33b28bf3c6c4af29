#include "shell/sounds/WaveOverview.h"

#include <algorithm>
#include <array>
#include <vector>

#include "model/objects/Wave.h"

namespace velto {

// Three sizes of blocks, each 16 of the one before.
inline constexpr int kOverviewLevels = 3;
inline constexpr std::int32_t kOverviewLevelFactor = 16;
inline constexpr std::array<std::int32_t, kOverviewLevels> kOverviewBlockFrames = {16, 256, 4096};
inline constexpr int kOverviewFingerprint = 32;

struct OverviewBlock {
  std::int16_t low;
  std::int16_t high;
};

struct WaveOverviewData {
  const Wave* wave = nullptr;
  std::int32_t dataSize = 0;
  std::int32_t channels = 0;
  std::array<std::int16_t, kOverviewFingerprint> fingerprint{};
  std::array<std::vector<OverviewBlock>, kOverviewLevels> levels;
  std::uint64_t lastUse = 0;
};

namespace {

constexpr std::size_t kKeptWaves = 4;

std::array<WaveOverviewData, kKeptWaves>& Kept() {
  static std::array<WaveOverviewData, kKeptWaves> kept;
  return kept;
}

std::uint64_t& UseClock() {
  static std::uint64_t clock = 0;
  return clock;
}

const std::int16_t* Samples(const Wave* wave) { return reinterpret_cast<const std::int16_t*>(wave->Samples()); }

std::int64_t SampleCount(const Wave* wave) {
  return static_cast<std::int64_t>(WaveFrameCount(wave)) * std::max<std::int32_t>(wave->channels, 1);
}

std::array<std::int16_t, kOverviewFingerprint> Fingerprint(const Wave* wave) {
  std::array<std::int16_t, kOverviewFingerprint> print{};
  const std::int64_t count = SampleCount(wave);
  if (count <= 0) return print;
  for (int k = 0; k < kOverviewFingerprint; ++k) {
    print[static_cast<std::size_t>(k)] = Samples(wave)[count * k / kOverviewFingerprint];
  }
  return print;
}

bool Matches(const WaveOverviewData& o, const Wave* wave) {
  return o.wave == wave && o.dataSize == wave->dataSize && o.channels == wave->channels &&
         o.fingerprint == Fingerprint(wave);
}

OverviewBlock ScanSamples(const std::int16_t* s, std::int64_t count) {
  std::int16_t low = 0;
  std::int16_t high = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    low = std::min(low, s[i]);
    high = std::max(high, s[i]);
  }
  return {low, high};
}

void Build(WaveOverviewData& o, const Wave* wave) {
  o.wave = wave;
  o.dataSize = wave->dataSize;
  o.channels = std::max<std::int32_t>(wave->channels, 1);
  o.fingerprint = Fingerprint(wave);
  const std::int32_t frames = WaveFrameCount(wave);
  const std::int64_t blockSamples = static_cast<std::int64_t>(kOverviewBlockFrames[0]) * o.channels;
  std::vector<OverviewBlock>& first = o.levels[0];
  first.resize(static_cast<std::size_t>(frames / kOverviewBlockFrames[0]));
  const std::int16_t* s = Samples(wave);
  for (std::size_t b = 0; b < first.size(); ++b) {
    first[b] = ScanSamples(s + static_cast<std::int64_t>(b) * blockSamples, blockSamples);
  }
  for (std::size_t level = 1; level < kOverviewLevels; ++level) {
    const std::vector<OverviewBlock>& below = o.levels[level - 1];
    std::vector<OverviewBlock>& blocks = o.levels[level];
    blocks.resize(below.size() / kOverviewLevelFactor);
    for (std::size_t c = 0; c < blocks.size(); ++c) {
      OverviewBlock peaks{0, 0};
      for (std::size_t b = c * kOverviewLevelFactor; b < (c + 1) * kOverviewLevelFactor; ++b) {
        peaks.low = std::min(peaks.low, below[b].low);
        peaks.high = std::max(peaks.high, below[b].high);
      }
      blocks[c] = peaks;
    }
  }
}

const WaveOverviewData& OverviewOf(const Wave* wave) {
  auto& kept = Kept();
  WaveOverviewData* slot = nullptr;
  for (WaveOverviewData& o : kept) {
    if (o.wave == wave) slot = &o;
  }
  if (slot == nullptr) {
    slot = &*std::min_element(kept.begin(), kept.end(), [](const WaveOverviewData& a, const WaveOverviewData& b) {
      return a.lastUse < b.lastUse;
    });
    slot->wave = nullptr;
  }
  if (!Matches(*slot, wave)) Build(*slot, wave);
  slot->lastUse = ++UseClock();
  return *slot;
}

void Take(SamplePeaks& peaks, OverviewBlock block) {
  peaks.low = std::min<std::int32_t>(peaks.low, block.low);
  peaks.high = std::max<std::int32_t>(peaks.high, block.high);
}

SamplePeaks PeaksWith(const Wave* wave, const WaveOverviewData* o, std::int32_t from, std::int32_t to) {
  SamplePeaks peaks;
  if (wave == nullptr || wave->bitsPerSample != 16) return peaks;
  from = std::clamp(from, 0, WaveFrameCount(wave));
  to = std::clamp(to, from, WaveFrameCount(wave));
  const std::int32_t channels = std::max<std::int32_t>(wave->channels, 1);
  const std::int16_t* s = Samples(wave);
  const auto raw = [&](std::int32_t a, std::int32_t b) {
    if (b > a) {
      Take(peaks, ScanSamples(s + static_cast<std::int64_t>(a) * channels, static_cast<std::int64_t>(b - a) * channels));
    }
  };
  if (to - from < 2 * kOverviewBlockFrames[0]) {
    raw(from, to);
    return peaks;
  }
  if (o == nullptr) o = &OverviewOf(wave);
  const auto take = [&](std::size_t level, std::int32_t at) {
    Take(peaks, o->levels[level][static_cast<std::size_t>(at / kOverviewBlockFrames[level])]);
  };
  // Up the sizes to the largest blocks that fit, then down again.
  std::int32_t f = std::min((from + kOverviewBlockFrames[0] - 1) / kOverviewBlockFrames[0] * kOverviewBlockFrames[0], to);
  raw(from, f);
  for (std::size_t level = 0; level + 1 < kOverviewLevels; ++level) {
    const std::int32_t size = kOverviewBlockFrames[level];
    for (; f + size <= to && f % kOverviewBlockFrames[level + 1] != 0; f += size) take(level, f);
  }
  for (std::size_t level = kOverviewLevels; level-- > 0;) {
    for (; f + kOverviewBlockFrames[level] <= to; f += kOverviewBlockFrames[level]) take(level, f);
  }
  raw(f, to);
  return peaks;
}

}  // namespace

SamplePeaks WaveRangePeaks(const Wave* wave, std::int32_t from, std::int32_t to) {
  return PeaksWith(wave, nullptr, from, to);
}

WavePeakReader::WavePeakReader(const Wave* wave) : wave_(wave) {
  if (wave != nullptr && wave->bitsPerSample == 16) overview_ = &OverviewOf(wave);
}

SamplePeaks WavePeakReader::Peaks(std::int32_t from, std::int32_t to) const {
  return PeaksWith(wave_, overview_, from, to);
}

void BuildWaveOverview(const Wave* wave) {
  if (wave != nullptr && wave->bitsPerSample == 16) OverviewOf(wave);
}

void ForgetWaveOverview(const Wave* wave) {
  for (WaveOverviewData& o : Kept()) {
    if (o.wave == wave) o = WaveOverviewData{};
  }
}

void ForgetAllWaveOverviews() {
  for (WaveOverviewData& o : Kept()) o = WaveOverviewData{};
}

}  // namespace velto
