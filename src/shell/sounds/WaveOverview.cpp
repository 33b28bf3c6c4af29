#include "shell/sounds/WaveOverview.h"

#include <algorithm>
#include <array>
#include <vector>

#include "model/Wave.h"

namespace velto {
namespace {

constexpr std::int32_t kFineFrames = 64;
constexpr std::int32_t kCoarseFrames = 4096;
constexpr std::int32_t kCoarseBlocks = kCoarseFrames / kFineFrames;
constexpr int kFingerprintSamples = 32;
constexpr std::size_t kKeptWaves = 4;

struct BlockPeaks {
  std::int16_t low;
  std::int16_t high;
};

struct Overview {
  const Wave* wave = nullptr;
  std::int32_t dataSize = 0;
  std::int32_t channels = 0;
  std::array<std::int16_t, kFingerprintSamples> fingerprint{};
  std::vector<BlockPeaks> fine;
  std::vector<BlockPeaks> coarse;
  std::uint64_t lastUse = 0;
};

std::array<Overview, kKeptWaves>& Kept() {
  static std::array<Overview, kKeptWaves> kept;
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

std::array<std::int16_t, kFingerprintSamples> Fingerprint(const Wave* wave) {
  std::array<std::int16_t, kFingerprintSamples> print{};
  const std::int64_t count = SampleCount(wave);
  if (count <= 0) return print;
  for (int k = 0; k < kFingerprintSamples; ++k) {
    print[static_cast<std::size_t>(k)] = Samples(wave)[count * k / kFingerprintSamples];
  }
  return print;
}

bool Matches(const Overview& o, const Wave* wave) {
  return o.wave == wave && o.dataSize == wave->dataSize && o.channels == wave->channels &&
         o.fingerprint == Fingerprint(wave);
}

BlockPeaks ScanSamples(const std::int16_t* s, std::int64_t count) {
  std::int16_t low = 0;
  std::int16_t high = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    low = std::min(low, s[i]);
    high = std::max(high, s[i]);
  }
  return {low, high};
}

void Build(Overview& o, const Wave* wave) {
  o.wave = wave;
  o.dataSize = wave->dataSize;
  o.channels = std::max<std::int32_t>(wave->channels, 1);
  o.fingerprint = Fingerprint(wave);
  const std::int32_t frames = WaveFrameCount(wave);
  const std::int64_t blockSamples = static_cast<std::int64_t>(kFineFrames) * o.channels;
  o.fine.resize(static_cast<std::size_t>(frames / kFineFrames));
  const std::int16_t* s = Samples(wave);
  for (std::size_t b = 0; b < o.fine.size(); ++b) {
    o.fine[b] = ScanSamples(s + static_cast<std::int64_t>(b) * blockSamples, blockSamples);
  }
  o.coarse.resize(o.fine.size() / kCoarseBlocks);
  for (std::size_t c = 0; c < o.coarse.size(); ++c) {
    BlockPeaks peaks{0, 0};
    for (std::size_t b = c * kCoarseBlocks; b < (c + 1) * kCoarseBlocks; ++b) {
      peaks.low = std::min(peaks.low, o.fine[b].low);
      peaks.high = std::max(peaks.high, o.fine[b].high);
    }
    o.coarse[c] = peaks;
  }
}

const Overview& OverviewOf(const Wave* wave) {
  auto& kept = Kept();
  Overview* slot = nullptr;
  for (Overview& o : kept) {
    if (o.wave == wave) slot = &o;
  }
  if (slot == nullptr) {
    slot = &*std::min_element(kept.begin(), kept.end(),
                              [](const Overview& a, const Overview& b) { return a.lastUse < b.lastUse; });
    slot->wave = nullptr;
  }
  if (!Matches(*slot, wave)) Build(*slot, wave);
  slot->lastUse = ++UseClock();
  return *slot;
}

void Take(SamplePeaks& peaks, BlockPeaks block) {
  peaks.low = std::min<std::int32_t>(peaks.low, block.low);
  peaks.high = std::max<std::int32_t>(peaks.high, block.high);
}

}  // namespace

SamplePeaks WaveRangePeaks(const Wave* wave, std::int32_t from, std::int32_t to) {
  SamplePeaks peaks;
  if (wave == nullptr || wave->bitsPerSample != 16) return peaks;
  from = std::clamp(from, 0, WaveFrameCount(wave));
  to = std::clamp(to, from, WaveFrameCount(wave));
  const std::int32_t channels = std::max<std::int32_t>(wave->channels, 1);
  const std::int16_t* s = Samples(wave);
  const auto raw = [&](std::int32_t a, std::int32_t b) {
    if (b > a) Take(peaks, ScanSamples(s + static_cast<std::int64_t>(a) * channels, static_cast<std::int64_t>(b - a) * channels));
  };
  if (to - from < 2 * kFineFrames) {
    raw(from, to);
    return peaks;
  }
  const Overview& o = OverviewOf(wave);
  std::int32_t f = std::min((from + kFineFrames - 1) / kFineFrames * kFineFrames, to);
  raw(from, f);
  for (; f + kFineFrames <= to && f % kCoarseFrames != 0; f += kFineFrames) Take(peaks, o.fine[static_cast<std::size_t>(f / kFineFrames)]);
  for (; f + kCoarseFrames <= to; f += kCoarseFrames) Take(peaks, o.coarse[static_cast<std::size_t>(f / kCoarseFrames)]);
  for (; f + kFineFrames <= to; f += kFineFrames) Take(peaks, o.fine[static_cast<std::size_t>(f / kFineFrames)]);
  raw(f, to);
  return peaks;
}

void BuildWaveOverview(const Wave* wave) {
  if (wave != nullptr && wave->bitsPerSample == 16) OverviewOf(wave);
}

void ForgetWaveOverview(const Wave* wave) {
  for (Overview& o : Kept()) {
    if (o.wave == wave) o = Overview{};
  }
}

void ForgetAllWaveOverviews() {
  for (Overview& o : Kept()) o = Overview{};
}

}  // namespace velto
