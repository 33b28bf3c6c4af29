#pragma once
// The overview of a wave's signal that every window drawing waves reads: the
// smallest and largest sample of each block of 16, 256 and 4096 frames,
// and of each smaller block's run to its parent's start and to its end, so
// the peaks of any frame range, however wide, cost about a dozen look-ups
// and at most two short scans at its ends. A few waves are kept; a wave whose samples change in
// place, or whose memory is reused, is noticed by its size, its block's
// serial in the object memory and a sampled fingerprint, and the windows forget what they know may have changed.
#include <cstdint>

namespace velto {

struct Wave;

// The peaks of a range over all channels, starting from 0 and 0, so low is
// at most 0 and high at least 0.
struct SamplePeaks {
  std::int32_t low = 0;
  std::int32_t high = 0;
};

// The peaks of frames [from, to) of a 16-bit wave (clamped to the wave).
SamplePeaks WaveRangePeaks(const Wave* wave, std::int32_t from, std::int32_t to);

struct WaveOverviewData;
// For many ranges of one wave in a row (a drawing): the overview is checked
// against the wave once, when the reader is made; the wave must not change
// while the reader is used.
class WavePeakReader {
 public:
  explicit WavePeakReader(const Wave* wave);
  SamplePeaks Peaks(std::int32_t from, std::int32_t to) const;

 private:
  const Wave* wave_;
  const WaveOverviewData* overview_ = nullptr;
};
// Builds the overview now (the first WaveRangePeaks of a wave would).
void BuildWaveOverview(const Wave* wave);
void ForgetWaveOverview(const Wave* wave);
void ForgetAllWaveOverviews();

}  // namespace velto
