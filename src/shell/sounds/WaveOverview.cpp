/*
 * Finds the lowest and highest sample of a frame range from stored block peaks, so that a wide
 * range needs no full scan. OverviewOf looks for the wave among four kept slots, refills the least
 * recently used one when the wave has none, and rebuilds a slot that no longer matches its wave.
 * PeaksWith then reads the blocks and scans samples only at the ends of the range. A reader keeps
 * a pointer into its slot, which holds only until that slot is refilled or forgotten. The slots
 * and the use clock are shared by all callers.
 */
#include "shell/sounds/WaveOverview.h"

#include <algorithm>
#include <array>
#include <vector>

#include "kernel/memory/ObjectMemory.h"
#include "model/base/ObjectHeader.h"
#include "model/objects/Wave.h"

namespace velto {

// Three sizes of blocks, each 16 of the one before.
inline constexpr int kOverviewLevels = 3;
inline constexpr std::int32_t kOverviewLevelFactor = 16;
// Each size is the one before times kOverviewLevelFactor; Build groups blocks by that factor while
// PeaksWith divides by these sizes, so they must change together.
inline constexpr std::array<std::int32_t, kOverviewLevels> kOverviewBlockFrames = {16, 256, 4096};
inline constexpr int kOverviewFingerprint = 32;

struct OverviewBlock {
  std::int16_t low;
  std::int16_t high;
};

// The peaks of a block's run inside its parent (the block of the next
// size): from the parent's start through the block, and from the block
// through the parent's end. A range's end pieces at a level cost one look-up
// each instead of up to fifteen, so a wide column costs about what a narrow
// one does.
struct BlockRuns {
  OverviewBlock prefix;
  OverviewBlock suffix;
};

struct WaveOverviewData {
  const Wave* wave = nullptr;
  std::uint32_t serial = 0;
  std::int32_t dataSize = 0;
  std::int32_t channels = 0;
  std::array<std::int16_t, kOverviewFingerprint> fingerprint{};
  std::array<std::vector<OverviewBlock>, kOverviewLevels> levels;
  // The largest size has no parent and so no runs.
  std::array<std::vector<BlockRuns>, kOverviewLevels - 1> runs;
  // 0 in a slot never filled or since forgotten, which makes it the first to be reused.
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
  // The places are spread evenly: of 3200 samples it takes 0, 100, 200 and so on to 3100. Below 32
  // samples some are read twice, but the index stays under the count.
  for (int k = 0; k < kOverviewFingerprint; ++k) {
    print[static_cast<std::size_t>(k)] = Samples(wave)[count * k / kOverviewFingerprint];
  }
  return print;
}

// The object memory's serial of the wave's block (0 for a wave outside it):
// a wave made where a freed one lay, of its size and with its samples at the
// fingerprint's places, is still another wave.
std::uint32_t SerialOf(const Wave* wave) {
  return TheObjectMemory().IsObjectOfType(wave, kWaveCode) ? MemoryBlock::Of(wave)->serial : 0;
}

bool Matches(const WaveOverviewData& o, const Wave* wave) {
  // The fingerprint reads the wave's samples, so it is taken only once everything else agrees.
  return o.wave == wave && o.serial == SerialOf(wave) && o.dataSize == wave->dataSize &&
         o.channels == wave->channels && o.fingerprint == Fingerprint(wave);
}

// The count is in samples, not frames, with all channels in one run. An empty run gives 0 and 0,
// which changes nothing when joined to other peaks.
OverviewBlock ScanSamples(const std::int16_t* s, std::int64_t count) {
  std::int16_t low = 0;
  std::int16_t high = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    low = std::min(low, s[i]);
    high = std::max(high, s[i]);
  }
  return {low, high};
}

OverviewBlock Joined(OverviewBlock a, OverviewBlock b) {
  return {std::min(a.low, b.low), std::max(a.high, b.high)};
}

// Runs never cross a parent's border. With 40 blocks the groups are 0-15, 16-31 and 32-39; block
// 18 gets a prefix over 16-18 and a suffix over 18-31.
void BuildRuns(const std::vector<OverviewBlock>& blocks, std::vector<BlockRuns>& runs) {
  runs.resize(blocks.size());
  const std::size_t factor = kOverviewLevelFactor;
  for (std::size_t first = 0; first < blocks.size(); first += factor) {
    const std::size_t end = std::min(first + factor, blocks.size());
    OverviewBlock prefix{0, 0};
    for (std::size_t b = first; b < end; ++b) runs[b].prefix = prefix = Joined(prefix, blocks[b]);
    OverviewBlock suffix{0, 0};
    // Testing before the decrement lets the unsigned index stop at first, even when that is 0.
    for (std::size_t b = end; b-- > first;) runs[b].suffix = suffix = Joined(suffix, blocks[b]);
  }
}

void Build(WaveOverviewData& o, const Wave* wave) {
  o.wave = wave;
  o.serial = SerialOf(wave);
  o.dataSize = wave->dataSize;
  o.channels = std::max<std::int32_t>(wave->channels, 1);
  o.fingerprint = Fingerprint(wave);
  const std::int32_t frames = WaveFrameCount(wave);
  const std::int64_t blockSamples = static_cast<std::int64_t>(kOverviewBlockFrames[0]) * o.channels;
  std::vector<OverviewBlock>& first = o.levels[0];
  // Only whole blocks are stored: 100 frames make 6, and the last 4 frames are left to the sample
  // scan in PeaksWith.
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
  for (std::size_t level = 0; level + 1 < kOverviewLevels; ++level) BuildRuns(o.levels[level], o.runs[level]);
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
    // With no address the slot fails Matches, so Build runs whatever it held before.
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

// Frames 10 to 10000, for example: 10-16 are scanned, the suffix of 16-frame block 1 reaches 256,
// and the suffix of 256-frame block 1 reaches 4096. One largest block leads to 8192. Going down,
// the prefix of 256-frame block 38 reaches 9984 and that of 16-frame block 624 reaches 10000, so
// nothing is left to scan.
SamplePeaks PeaksWith(const Wave* wave, const WaveOverviewData* o, std::int32_t from, std::int32_t to) {
  SamplePeaks peaks;
  if (wave == nullptr || wave->bitsPerSample != 16) return peaks;
  from = std::clamp(from, 0, WaveFrameCount(wave));
  // A range that ends before it starts becomes empty and gives 0 and 0.
  to = std::clamp(to, from, WaveFrameCount(wave));
  const std::int32_t channels = std::max<std::int32_t>(wave->channels, 1);
  const std::int16_t* s = Samples(wave);
  const auto raw = [&](std::int32_t a, std::int32_t b) {
    if (b > a) {
      Take(peaks, ScanSamples(s + static_cast<std::int64_t>(a) * channels, static_cast<std::int64_t>(b - a) * channels));
    }
  };
  // From 32 frames on at least one whole block fits, since rounding up to a block's start skips at
  // most 15 frames. Shorter ranges never touch the kept slots.
  if (to - from < 2 * kOverviewBlockFrames[0]) {
    raw(from, to);
    return peaks;
  }
  if (o == nullptr) o = &OverviewOf(wave);
  const auto block = [&](std::size_t level, std::int32_t at) {
    return static_cast<std::size_t>(at / kOverviewBlockFrames[level]);
  };
  const auto take = [&](std::size_t level, std::int32_t at) { Take(peaks, o->levels[level][block(level, at)]); };
  // Up the sizes to the largest blocks that fit, each level's blocks to its
  // parent's end in one run; then down again, each level's blocks from its
  // parent's start in one run. A range inside one parent takes its blocks
  // one by one.
  std::int32_t f = std::min((from + kOverviewBlockFrames[0] - 1) / kOverviewBlockFrames[0] * kOverviewBlockFrames[0], to);
  raw(from, f);
  for (std::size_t level = 0; level + 1 < kOverviewLevels; ++level) {
    const std::int32_t parent = kOverviewBlockFrames[level + 1];
    if (f % parent == 0) continue;
    const std::int32_t parentEnd = (f / parent + 1) * parent;
    // The parent ends beyond the range, so its suffix would take in frames outside it, and larger
    // parents end no earlier. The way down handles the rest.
    if (parentEnd > to) break;
    Take(peaks, o->runs[level][block(level, f)].suffix);
    f = parentEnd;
  }
  const std::int32_t top = kOverviewBlockFrames[kOverviewLevels - 1];
  for (; f + top <= to; f += top) take(kOverviewLevels - 1, f);
  for (std::size_t level = kOverviewLevels - 1; level-- > 0;) {
    const std::int32_t size = kOverviewBlockFrames[level];
    const std::int32_t end = to / size * size;
    if (end <= f) continue;
    // At a parent's start the remaining blocks all lie in that one parent, so a single prefix
    // covers them. Otherwise the climb stopped inside a parent: for 20 to 200, f is 32 and the ten
    // blocks up to 192 are taken singly.
    if (f % kOverviewBlockFrames[level + 1] == 0) {
      Take(peaks, o->runs[level][block(level, end - size)].prefix);
      f = end;
    } else {
      for (; f < end; f += size) take(level, f);
    }
  }
  raw(f, to);
  return peaks;
}

}  // namespace

SamplePeaks WaveRangePeaks(const Wave* wave, std::int32_t from, std::int32_t to) {
  return PeaksWith(wave, nullptr, from, to);
}

// The overview is fetched here even if only short ranges follow; for a wave that is null or not
// 16-bit it stays null, and Peaks returns 0 and 0.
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
  // Only addresses are compared and the wave is not read, so this also works for one already
  // freed.
  for (WaveOverviewData& o : Kept()) {
    if (o.wave == wave) o = WaveOverviewData{};
  }
}

void ForgetAllWaveOverviews() {
  for (WaveOverviewData& o : Kept()) o = WaveOverviewData{};
}

}  // namespace velto
