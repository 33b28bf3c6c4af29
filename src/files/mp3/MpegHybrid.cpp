// The hybrid filterbank of layer III: alias reduction, the line equaliser,
// the IMDCT with its windows and overlap, and the frequency inversion that
// hands 18 samples per subband to the synthesis.
#include <algorithm>
#include <array>
#include <cstring>

#include "files/mp3/MpegAudioStream.h"
#include "files/mp3/MpegLayer3Tables.h"

namespace velto {

namespace {

void AliasReduce(float* lines, int boundaries, const Layer3Tables& tables) {
  for (int sb = 1; sb <= boundaries; ++sb) {
    float* upper = lines + 18 * sb;
    for (int i = 0; i < 8; ++i) {
      const float a = upper[-1 - i];
      const float b = upper[i];
      upper[-1 - i] = a * tables.aliasCs[i] - b * tables.aliasCa[i];
      upper[i] = b * tables.aliasCs[i] + a * tables.aliasCa[i];
    }
  }
}

// 36 windowed outputs of one long block from its 18 lines.
VELTO_MPEG_INLINE void LongImdct(const float* in, const float* window, float* out, const Layer3Tables& tables) {
  // Line by line over all outputs, so the inner loop runs over whole
  // vectors of neighbours; a line of zero adds nothing, and testing for it
  // would cost more than the sums.
  alignas(32) float half[kImdctLongRow] = {};
  for (int k = 0; k < 18; ++k) {
    const float x = in[k];
    for (int row = 0; row < kImdctLongRow; ++row) half[row] += tables.imdctLong[k][row] * x;
  }
  for (int i = 0; i < 9; ++i) {
    out[i] = half[i] * window[i];
    out[17 - i] = -half[i] * window[17 - i];
    out[18 + i] = half[9 + i] * window[18 + i];
    out[35 - i] = half[9 + i] * window[35 - i];
  }
}

// Three 12-point IMDCTs of the interleaved windows, placed at 6, 12 and 18.
VELTO_MPEG_INLINE void ShortImdct(const float* in, float* out, const Layer3Tables& tables) {
  std::fill(out, out + 36, 0.0f);
  const float* window = tables.windows[2];
  for (int w = 0; w < 3; ++w) {
    float sum[12] = {};
    for (int k = 0; k < 6; ++k) {
      const float x = in[3 * k + w];
      for (int i = 0; i < 12; ++i) sum[i] += tables.imdctShort[k][i] * x;
    }
    for (int i = 0; i < 12; ++i) out[6 + 6 * w + i] += sum[i] * window[i];
  }
}

// The IMDCT of each subband with the overlap of the granule before, frequency
// inverted into 18 slots of 32 subbands; subbands from `active` up only pass
// their overlap on.
struct SubbandBlocks {
  int subbands, active, blockType;
  bool mixed;
};
VELTO_MPEG_VECTOR_CLONES void ImdctSubbands(const float* lines, float (*overlaps)[18],
                                            std::array<float, kMpegSubbands>* slots, SubbandBlocks blocks,
                                            const Layer3Tables& tables) {
  for (int sb = 0; sb < blocks.subbands; ++sb) {
    float* overlap = overlaps[sb];
    float result[18];
    if (sb < blocks.active) {
      float windowed[36];
      const int type = blocks.mixed && sb < 2 ? 0 : blocks.blockType;
      if (type == 2) ShortImdct(lines + 18 * sb, windowed, tables);
      else LongImdct(lines + 18 * sb, tables.windows[type & 3], windowed, tables);
      for (int i = 0; i < 18; ++i) {
        result[i] = windowed[i] + overlap[i];
        overlap[i] = windowed[18 + i];
      }
    } else {
      std::copy(overlap, overlap + 18, result);
      std::fill(overlap, overlap + 18, 0.0f);
    }
    const bool odd = (sb & 1) != 0;
    for (int i = 0; i < 18; ++i) slots[i][sb] = odd && (i & 1) != 0 ? -result[i] : result[i];
  }
}

}  // namespace

void MpegAudioStream::HybridSynthesis(int granule, int channel, int firstSlot) {
  const GranuleInfo& gi = granules_[granule][channel];
  const Layer3Tables& tables = TheLayer3Tables();
  float* lines = lines_[channel];
  const int subbands = kMpegSubbands >> downsampleShift_;

  const int aliasBoundaries = gi.blockType != 2 ? 31 : (gi.mixed != 0 ? 1 : 0);
  const int nonZero = std::min(nonZeroEnd_[channel], kMpegLines);
  AliasReduce(lines, std::min(aliasBoundaries, nonZero / 18 + 1), tables);

  if (lineEqOn_) {
    const int longLines = gi.blockType != 2 ? kMpegLines : (gi.mixed != 0 ? 36 : 0);
    const int count = kMpegLines >> downsampleShift_;
    for (int i = 0; i < count; ++i) lines[i] *= i < longLines ? lineEqMeans_[i / 3] : lineEq_[i];
  }

  // Subbands above the last non-zero line (and its alias spread) only pass their overlap on.
  const int active = std::min(subbands, (nonZero + 17) / 18 + 1);
  ImdctSubbands(lines, overlap_[channel], subbands_[channel].data() + firstSlot,
                {subbands, active, gi.blockType, gi.mixed != 0}, tables);
}

}  // namespace velto
