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

// 36 windowed outputs of one long block from its 18 lines. T is a float, or
// a vector of eight floats for eight blocks side by side: every lane takes
// the same steps in the same order, so a block comes out the same either way.
//
// The sums of kCount rows from kFirst on, line by line over all of them, so
// the inner loop runs over whole vectors of neighbours; a line of zero adds
// nothing, and testing for it would cost more than the sums. Few enough rows
// at once that their sums stay in registers: every row still adds its lines
// in the same order.
template <typename T, int kFirst, int kCount>
VELTO_MPEG_INLINE void SumRows(const T* in, T* half, const Layer3Tables& tables) {
  T sum[kCount] = {};
  for (int k = 0; k < 18; ++k) {
    const T x = in[k];
    for (int row = 0; row < kCount; ++row) sum[row] += tables.imdctLong[k][kFirst + row] * x;
  }
  for (int row = 0; row < kCount; ++row) half[kFirst + row] = sum[row];
}

template <typename T, int kRows>
VELTO_MPEG_INLINE void LongImdct(const T* in, const float* window, T* out, const Layer3Tables& tables) {
  static_assert(kRows == 18 || kRows == kImdctLongRow);
  alignas(32) T half[kRows];
  if constexpr (kRows == 18) {
    SumRows<T, 0, 9>(in, half, tables);
    SumRows<T, 9, 9>(in, half, tables);
  } else {
    SumRows<T, 0, 16>(in, half, tables);
    SumRows<T, 16, kRows - 16>(in, half, tables);
  }
  for (int i = 0; i < 9; ++i) {
    out[i] = half[i] * window[i];
    out[17 - i] = -half[i] * window[17 - i];
    out[18 + i] = half[9 + i] * window[18 + i];
    out[35 - i] = half[9 + i] * window[35 - i];
  }
}

// Three 12-point IMDCTs of the interleaved windows, placed at 6, 12 and 18.
template <typename T>
VELTO_MPEG_INLINE void ShortImdct(const T* in, T* out, const Layer3Tables& tables) {
  std::fill(out, out + 36, T{});
  const float* window = tables.windows[2];
  for (int w = 0; w < 3; ++w) {
    T sum[12] = {};
    for (int k = 0; k < 6; ++k) {
      const T x = in[3 * k + w];
      for (int i = 0; i < 12; ++i) sum[i] += tables.imdctShort[k][i] * x;
    }
    for (int i = 0; i < 12; ++i) out[6 + 6 * w + i] += sum[i] * window[i];
  }
}

// Eight subbands side by side, one a lane: the sums of one block fill
// vectors only in part, those of eight fill them whole.
typedef float SubbandLanes __attribute__((vector_size(32)));
typedef std::uint32_t SubbandBits __attribute__((vector_size(32)));
constexpr int kSubbandLanes = 8;

// Eight blocks of one type from `first` on, with the overlap and the
// frequency inversion.
VELTO_MPEG_INLINE void ImdctLanes(const float* lines, float (*overlaps)[18], std::array<float, kMpegSubbands>* slots,
                                  int first, int type, const Layer3Tables& tables) {
  SubbandLanes in[18];
  for (int k = 0; k < 18; ++k) {
    for (int lane = 0; lane < kSubbandLanes; ++lane) in[k][lane] = lines[18 * (first + lane) + k];
  }
  SubbandLanes windowed[36];
  if (type == 2) ShortImdct(in, windowed, tables);
  else LongImdct<SubbandLanes, 18>(in, tables.windows[type & 3], windowed, tables);
  // The odd subbands' odd slots change sign: their sign bit flips.
  const SubbandBits oddLanes = {0, 0x80000000u, 0, 0x80000000u, 0, 0x80000000u, 0, 0x80000000u};
  for (int i = 0; i < 18; ++i) {
    SubbandLanes result = windowed[i];
    for (int lane = 0; lane < kSubbandLanes; ++lane) {
      float* overlap = overlaps[first + lane];
      result[lane] = windowed[i][lane] + overlap[i];
      overlap[i] = windowed[18 + i][lane];
    }
    if ((i & 1) != 0) result = reinterpret_cast<SubbandLanes>(reinterpret_cast<SubbandBits>(result) ^ oddLanes);
    std::memcpy(slots[i].data() + first, &result, sizeof result);
  }
}

// The IMDCT of each subband with the overlap of the granule before, frequency
// inverted into 18 slots of 32 subbands; subbands from `active` up only pass
// their overlap on.
struct SubbandBlocks {
  int subbands, active, blockType;
  bool mixed;
};

VELTO_MPEG_INLINE int BlockTypeOf(const SubbandBlocks& blocks, int sb) {
  return blocks.mixed && sb < 2 ? 0 : blocks.blockType;
}

VELTO_MPEG_INLINE void ImdctSubband(const float* lines, float* overlap, std::array<float, kMpegSubbands>* slots,
                                    int sb, const SubbandBlocks& blocks, const Layer3Tables& tables) {
  float result[18];
  if (sb < blocks.active) {
    float windowed[36];
    const int type = BlockTypeOf(blocks, sb);
    if (type == 2) ShortImdct(lines + 18 * sb, windowed, tables);
    else LongImdct<float, kImdctLongRow>(lines + 18 * sb, tables.windows[type & 3], windowed, tables);
    for (int i = 0; i < 18; ++i) {
      result[i] = windowed[i] + overlap[i];
      overlap[i] = windowed[18 + i];
    }
  } else {
    // Straight from the overlap: a copy into `result` first would be read
    // back wider than it was written, which stalls.
    const bool odd = (sb & 1) != 0;
    for (int i = 0; i < 18; ++i) slots[i][sb] = odd && (i & 1) != 0 ? -overlap[i] : overlap[i];
    std::fill(overlap, overlap + 18, 0.0f);
    return;
  }
  const bool odd = (sb & 1) != 0;
  for (int i = 0; i < 18; ++i) slots[i][sb] = odd && (i & 1) != 0 ? -result[i] : result[i];
}

// Eight subbands above the active ones: their overlaps pass on, frequency
// inverted, and are spent.
VELTO_MPEG_INLINE void PassOverlapLanes(float (*overlaps)[18], std::array<float, kMpegSubbands>* slots, int first) {
  const SubbandBits oddLanes = {0, 0x80000000u, 0, 0x80000000u, 0, 0x80000000u, 0, 0x80000000u};
  for (int i = 0; i < 18; ++i) {
    SubbandLanes result;
    for (int lane = 0; lane < kSubbandLanes; ++lane) result[lane] = overlaps[first + lane][i];
    if ((i & 1) != 0) result = reinterpret_cast<SubbandLanes>(reinterpret_cast<SubbandBits>(result) ^ oddLanes);
    std::memcpy(slots[i].data() + first, &result, sizeof result);
  }
  for (int lane = 0; lane < kSubbandLanes; ++lane) std::fill(overlaps[first + lane], overlaps[first + lane] + 18, 0.0f);
}

VELTO_MPEG_VECTOR_CLONES void ImdctSubbands(const float* lines, float (*overlaps)[18],
                                            std::array<float, kMpegSubbands>* slots, SubbandBlocks blocks,
                                            const Layer3Tables& tables) {
  // Eight blocks of one type go together when any of them is active: the
  // lines above the active ones are zero, so their blocks give their
  // overlap on as passing it would (a zero may differ in sign only, which
  // no sample shows). Eight inactive ones pass their overlaps on together;
  // any other group of eight goes one subband at a time.
  for (int first = 0; first < blocks.subbands; first += kSubbandLanes) {
    const int last = std::min(first + kSubbandLanes, blocks.subbands);
    const int type = BlockTypeOf(blocks, first);
    const bool together =
        last - first == kSubbandLanes && first < blocks.active && BlockTypeOf(blocks, last - 1) == type;
    if (together) {
      ImdctLanes(lines, overlaps, slots, first, type, tables);
      continue;
    }
    if (last - first == kSubbandLanes && first >= blocks.active) {
      PassOverlapLanes(overlaps, slots, first);
      continue;
    }
    for (int sb = first; sb < last; ++sb) ImdctSubband(lines, overlaps[sb], slots, sb, blocks, tables);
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
