// The polyphase synthesis filterbank: 32 (or 16, or 8 at reduced rates)
// subband values per slot become as many PCM samples. The matrixing is a
// fast DCT whose 2n outputs follow from n by symmetry; the windowing runs over
// a ring of the last 16 matrixed slots.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <bit>
#include <numbers>
#include <type_traits>

#include "files/mp3/MpegAudioStream.h"

namespace velto {

namespace {

// The first 257 taps of the standard's synthesis window D in units of 2^-16.
constexpr std::int32_t kHalfWindow[257] = {
    0, -1, -1, -1, -1, -1, -1, -2, -2, -2, -2, -3, -3, -4, -4, -5,
    -5, -6, -7, -7, -8, -9, -10, -11, -13, -14, -16, -17, -19, -21, -24, -26,
    -29, -31, -35, -38, -41, -45, -49, -53, -58, -63, -68, -73, -79, -85, -91, -97,
    -104, -111, -117, -125, -132, -139, -147, -154, -161, -169, -176, -183, -190, -196, -202, -208,
    -213, -218, -222, -225, -227, -228, -228, -227, -224, -221, -215, -208, -200, -189, -177, -163,
    -146, -127, -106, -83, -57, -29, 2, 36, 72, 111, 153, 197, 244, 294, 347, 401,
    459, 519, 581, 645, 711, 779, 848, 919, 991, 1064, 1137, 1210, 1283, 1356, 1428, 1498,
    1567, 1634, 1698, 1759, 1817, 1870, 1919, 1962, 2001, 2032, 2057, 2075, 2085, 2087, 2080, 2063,
    2037, 2000, 1952, 1893, 1822, 1739, 1644, 1535, 1414, 1280, 1131, 970, 794, 605, 402, 185,
    -45, -288, -545, -814, -1095, -1388, -1692, -2006, -2330, -2663, -3004, -3351, -3705, -4063, -4425, -4788,
    -5153, -5517, -5879, -6237, -6589, -6935, -7271, -7597, -7910, -8209, -8491, -8755, -8998, -9219, -9416, -9585,
    -9727, -9838, -9916, -9959, -9966, -9935, -9863, -9750, -9592, -9389, -9139, -8840, -8492, -8092, -7640, -7134,
    -6574, -5959, -5288, -4561, -3776, -2935, -2037, -1082, -70, 998, 2122, 3300, 4533, 5818, 7154, 8540,
    9975, 11455, 12980, 14548, 16155, 17799, 19478, 21189, 22929, 24694, 26482, 28289, 30112, 31947, 33791, 35640,
    37489, 39336, 41176, 43006, 44821, 46617, 48390, 50137, 51853, 53534, 55178, 56778, 58333, 59838, 61289, 62684,
    64019, 65290, 66494, 67629, 68692, 69679, 70590, 71420, 72169, 72835, 73415, 73908, 74313, 74630, 74856, 74992,
    75038,
};

struct SynthesisTables {
  float window[3][512];      // per rate reduction: the decimated taps, signs included
  float dctFactors[6][16];   // [log2 N][k]: 0.5 / cos((2k + 1) pi / (2N))
};

const SynthesisTables& TheSynthesisTables() {
  static const SynthesisTables tables = [] {
    SynthesisTables t{};
    for (int n = 0; n < 512; ++n) {
      // The standard's window is symmetric about its centre and changes sign
      // on every other block of 64 taps; its values are multiples of 2^-16.
      const int tap = n <= 256 ? n : 512 - n;
      const double sign = ((n >> 6) & 1) != 0 ? -1.0 : 1.0;
      const auto value = static_cast<float>(kHalfWindow[tap] * sign * (32768.0 / 65536.0));
      for (int s = 0; s < 3; ++s)
        if (n % (1 << s) == 0) t.window[s][n >> s] = value;
    }
    for (int log = 1; log <= 5; ++log) {
      const int size = 1 << log;
      for (int k = 0; k < size / 2; ++k)
        t.dctFactors[log][k] = static_cast<float>(0.5 / std::cos((2 * k + 1) * std::numbers::pi / (2 * size)));
    }
    return t;
  }();
  return tables;
}

// DCT-II by Lee's recursion: out[m] = sum in[k] cos(m (2k + 1) pi / 2N).
// T is a float or a vector of floats, one slot a lane: every lane takes the
// same steps in the same order, so a slot's values come out the same either
// way.
template <int N, typename T>
VELTO_MPEG_INLINE void FastDct(const T* in, T* out, const SynthesisTables& tables) {
  if constexpr (N == 1) {
    out[0] = in[0];
  } else {
    constexpr int kHalf = N / 2;
    constexpr int kLog = std::countr_zero(static_cast<unsigned>(N));
    T even[kHalf], odd[kHalf], evenOut[kHalf], oddOut[kHalf + 1];
    for (int k = 0; k < kHalf; ++k) {
      even[k] = in[k] + in[N - 1 - k];
      odd[k] = (in[k] - in[N - 1 - k]) * tables.dctFactors[kLog][k];
    }
    FastDct<kHalf>(even, evenOut, tables);
    FastDct<kHalf>(odd, oddOut, tables);
    oddOut[kHalf] = T{};
    for (int m = 0; m < kHalf; ++m) {
      out[2 * m] = evenOut[m];
      out[2 * m + 1] = oddOut[m] + oddOut[m + 1];
    }
  }
}

// Eight slots side by side, one a lane.
typedef float SlotLanes __attribute__((vector_size(32)));
constexpr int kLanes = 8;

// The DCTs of `count` slots of N values each, eight slots at a time: one
// slot's DCT is a chain of dependent steps with little for a vector to do,
// eight slots' are the same steps eight times over.
using SlotValues = std::array<float, kMpegSubbands>;

// Turns eight rows of eight floats into eight columns, by shuffles that
// stay within halves of a vector first and cross them last.
VELTO_MPEG_INLINE void Transpose8(SlotLanes* rows) {
  SlotLanes t[8], u[8];
  for (int i = 0; i < 8; i += 2) {
    t[i] = __builtin_shufflevector(rows[i], rows[i + 1], 0, 8, 1, 9, 4, 12, 5, 13);
    t[i + 1] = __builtin_shufflevector(rows[i], rows[i + 1], 2, 10, 3, 11, 6, 14, 7, 15);
  }
  for (int i = 0; i < 8; i += 4) {
    u[i] = __builtin_shufflevector(t[i], t[i + 2], 0, 1, 8, 9, 4, 5, 12, 13);
    u[i + 1] = __builtin_shufflevector(t[i], t[i + 2], 2, 3, 10, 11, 6, 7, 14, 15);
    u[i + 2] = __builtin_shufflevector(t[i + 1], t[i + 3], 0, 1, 8, 9, 4, 5, 12, 13);
    u[i + 3] = __builtin_shufflevector(t[i + 1], t[i + 3], 2, 3, 10, 11, 6, 7, 14, 15);
  }
  for (int i = 0; i < 4; ++i) {
    rows[i] = __builtin_shufflevector(u[i], u[i + 4], 0, 1, 2, 3, 8, 9, 10, 11);
    rows[i + 4] = __builtin_shufflevector(u[i], u[i + 4], 4, 5, 6, 7, 12, 13, 14, 15);
  }
}

// The slots' values come in as rows (one slot's subbands side by side) and
// go to the DCT as columns (one subband's slots side by side), eight by
// eight; the results go back the same way. Slots past count read as zero.
template <int N>
VELTO_MPEG_INLINE void DctSlots(const SlotValues* in, SlotValues* out, int count, const SynthesisTables& tables) {
  for (int first = 0; first < count; first += kLanes) {
    const int lanes = std::min(kLanes, count - first);
    SlotLanes values[N], matrixed[N];
    for (int block = 0; block < N; block += 8) {
      SlotLanes* const rows = values + block;
      for (int lane = 0; lane < kLanes; ++lane) {
        rows[lane] = SlotLanes{};
        if (lane < lanes) std::memcpy(&rows[lane], in[first + lane].data() + block, sizeof(SlotLanes));
      }
      Transpose8(rows);
    }
    FastDct<N>(values, matrixed, tables);
    for (int block = 0; block < N; block += 8) {
      SlotLanes* const rows = matrixed + block;
      Transpose8(rows);
      for (int lane = 0; lane < lanes; ++lane) {
        std::memcpy(out[first + lane].data() + block, &rows[lane], sizeof(SlotLanes));
      }
    }
  }
}

VELTO_MPEG_VECTOR_CLONES void DctOfSlots(const SlotValues* in, SlotValues* out, int count, int n) {
  const SynthesisTables& tables = TheSynthesisTables();
  switch (n) {
    case 32: DctSlots<32>(in, out, count, tables); break;
    case 16: DctSlots<16>(in, out, count, tables); break;
    default: DctSlots<8>(in, out, count, tables); break;
  }
}

// One slot's n matrixed values placed as the 2n values the ring keeps.
VELTO_MPEG_INLINE void PlaceMatrixed(const float* dct, int n, float* v) {
  const int half = n / 2;
  for (int i = 0; i < half; ++i) v[i] = dct[i + half];
  v[half] = 0.0f;
  for (int i = half + 1; i <= 3 * half; ++i) v[i] = -dct[3 * half - i];
  for (int i = 3 * half + 1; i < 2 * n; ++i) v[i] = -dct[i - 3 * half];
}

// One slot's n subband values matrixed into the 2n values the ring keeps.
void MatrixSlot(const float* values, int n, float* v) {
  SlotValues in{};
  SlotValues out;
  std::copy(values, values + n, in.begin());
  DctOfSlots(&in, &out, 1, n);
  PlaceMatrixed(out.data(), n, v);
}

// The windowed sums of one slot over the ring of the last 16 matrixed
// slots. The sums are eight-float vectors held in registers all through (as
// a float array they go through memory at every step); each sample's sum
// adds the same products in the same order as one sample at a time would.
typedef float WindowLanes __attribute__((vector_size(32)));

template <int N>
VELTO_MPEG_INLINE void WindowSlot(const float* ring, int ringPosition, const float* window, float* samples) {
  constexpr int kVectors = N / 8;
  WindowLanes sums[kVectors] = {};
  for (int i = 0; i < 8; ++i) {
    const float* newer = ring + ((ringPosition + 2 * i) & 15) * 64;
    const float* older = ring + ((ringPosition + 2 * i + 1) & 15) * 64 + N;
    const float* w0 = window + 2 * N * i;
    const float* w1 = w0 + N;
#pragma GCC unroll 4
    for (int v = 0; v < kVectors; ++v) {
      WindowLanes tap0, tap1, newValues, oldValues;
      std::memcpy(&tap0, w0 + 8 * v, sizeof tap0);
      std::memcpy(&tap1, w1 + 8 * v, sizeof tap1);
      std::memcpy(&newValues, newer + 8 * v, sizeof newValues);
      std::memcpy(&oldValues, older + 8 * v, sizeof oldValues);
      sums[v] += tap0 * newValues + tap1 * oldValues;
    }
  }
  // Stored a vector at a time: one copy of the whole array would keep the
  // sums in memory all along.
#pragma GCC unroll 4
  for (int v = 0; v < kVectors; ++v) std::memcpy(samples + 8 * v, &sums[v], sizeof(WindowLanes));
}

// WindowSlot for both channels of a slot at once: they share the ring
// position and so the window's taps, which are read once for the two.
template <int N>
VELTO_MPEG_INLINE void WindowSlotPair(const float* leftRing, const float* rightRing, int ringPosition,
                                      const float* window, float* left, float* right) {
  constexpr int kVectors = N / 8;
  WindowLanes sumLeft[kVectors] = {}, sumRight[kVectors] = {};
  for (int i = 0; i < 8; ++i) {
    const int newer = ((ringPosition + 2 * i) & 15) * 64;
    const int older = ((ringPosition + 2 * i + 1) & 15) * 64 + N;
    const float* w0 = window + 2 * N * i;
    const float* w1 = w0 + N;
#pragma GCC unroll 4
    for (int v = 0; v < kVectors; ++v) {
      WindowLanes tap0, tap1, newLeft, oldLeft, newRight, oldRight;
      std::memcpy(&tap0, w0 + 8 * v, sizeof tap0);
      std::memcpy(&tap1, w1 + 8 * v, sizeof tap1);
      std::memcpy(&newLeft, leftRing + newer + 8 * v, sizeof newLeft);
      std::memcpy(&oldLeft, leftRing + older + 8 * v, sizeof oldLeft);
      std::memcpy(&newRight, rightRing + newer + 8 * v, sizeof newRight);
      std::memcpy(&oldRight, rightRing + older + 8 * v, sizeof oldRight);
      sumLeft[v] += tap0 * newLeft + tap1 * oldLeft;
      sumRight[v] += tap0 * newRight + tap1 * oldRight;
    }
  }
#pragma GCC unroll 4
  for (int v = 0; v < kVectors; ++v) {
    std::memcpy(left + 8 * v, &sumLeft[v], sizeof(WindowLanes));
    std::memcpy(right + 8 * v, &sumRight[v], sizeof(WindowLanes));
  }
}

// Rounded to the nearest value after the clamp (truncation would put half
// of all samples one step nearer zero); a NaN becomes full scale. Adding
// 1.5 x 2^23 leaves the rounded integer in the low bits of the float, as
// lrint would give it in the default rounding mode, without a call per
// sample, so the loops over a slot vectorise.
VELTO_MPEG_INLINE std::int16_t To16(float v) {
  v = v <= 32767.0f ? v : 32767.0f;
  v = v >= -32768.0f ? v : -32768.0f;
  constexpr float kRoundingBias = 12582912.0f;
  return static_cast<std::int16_t>(std::bit_cast<std::int32_t>(v + kRoundingBias) -
                                   std::bit_cast<std::int32_t>(kRoundingBias));
}

template <typename T>
VELTO_MPEG_INLINE T OutputSample(float v) {
  if constexpr (std::is_same_v<T, std::int16_t>) return To16(v);
  else return v;
}

// Writes `count` frames of `Channels` interleaved samples, each scaled by
// its channel's level.
template <typename T, int Channels>
VELTO_MPEG_INLINE void PutFrames(std::uint8_t* output, const float* const* sources, const float* levels, int count) {
  T frames[32 * Channels];
  for (int c = 0; c < Channels; ++c) {
    const float* from = sources[c];
    const float level = levels[c];
    for (int j = 0; j < count; ++j) frames[j * Channels + c] = OutputSample<T>(from[j] * level);
  }
  std::memcpy(output, frames, sizeof(T) * static_cast<std::size_t>(Channels * count));
}

// The 16-bit samples eight at a time, each exactly as To16 makes it: the
// clamps as selects (a NaN fails both tests as it does there), the same
// rounding by the bias.
typedef float EightFloats __attribute__((vector_size(32)));
typedef std::int32_t EightInts __attribute__((vector_size(32)));
typedef std::int16_t EightShorts __attribute__((vector_size(16)));
typedef std::int16_t SixteenShorts __attribute__((vector_size(32)));

VELTO_MPEG_INLINE EightShorts EightTo16(const float* from, float level) {
  EightFloats v;
  std::memcpy(&v, from, sizeof v);
  v = v * level;
  const EightFloats highest = EightFloats{} + 32767.0f, lowest = EightFloats{} - 32768.0f;
  const EightInts below = v <= highest;
  v = reinterpret_cast<EightFloats>((reinterpret_cast<EightInts>(v) & below) |
                                    (reinterpret_cast<EightInts>(highest) & ~below));
  const EightInts above = v >= lowest;
  v = reinterpret_cast<EightFloats>((reinterpret_cast<EightInts>(v) & above) |
                                    (reinterpret_cast<EightInts>(lowest) & ~above));
  constexpr float kRoundingBias = 12582912.0f;
  const EightInts rounded = reinterpret_cast<EightInts>(v + kRoundingBias) - std::bit_cast<std::int32_t>(kRoundingBias);
  return __builtin_convertvector(rounded, EightShorts);
}

// 16-bit frames of one or two channels; count is a multiple of eight.
template <int Channels>
VELTO_MPEG_INLINE void PutFrames16(std::uint8_t* output, const float* const* sources, const float* levels, int count) {
  for (int j = 0; j < count; j += 8) {
    const EightShorts left = EightTo16(sources[0] + j, levels[0]);
    if constexpr (Channels == 1) {
      std::memcpy(output + 2 * j, &left, sizeof left);
    } else {
      const EightShorts right = EightTo16(sources[1] + j, levels[1]);
      const SixteenShorts frames =
          __builtin_shufflevector(left, right, 0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
      std::memcpy(output + 4 * j, &frames, sizeof frames);
    }
  }
}

template <typename T>
VELTO_MPEG_INLINE void PutFrames(std::uint8_t* output, const float* const* sources, const float* levels, int channels, int count) {
  if constexpr (std::is_same_v<T, std::int16_t>) {
    if (channels == 1) PutFrames16<1>(output, sources, levels, count);
    else PutFrames16<2>(output, sources, levels, count);
  } else {
    if (channels == 1) PutFrames<T, 1>(output, sources, levels, count);
    else PutFrames<T, 2>(output, sources, levels, count);
  }
}

}  // namespace

void MpegAudioStream::ClearSynthesis() {
  for (auto& channel : history_) channel.fill(0.0f);
  for (auto& channel : recent_)
    for (auto& slot : channel) slot.fill(0.0f);
  ringPosition_ = 0;
}

void MpegAudioStream::SetUpSynthesis() {
  ClearSynthesis();
  TheSynthesisTables();
  monoOnBoth_ = outputChannels_ == -2;
  if (outputChannels_ == 0) outputChannels_ = sourceChannels_;
  if (monoOnBoth_) outputChannels_ = 2;
  ConfigureChannels();
  mixOn_ = false;
  gain_ = 1.0f;
  subbandEqOn_ = false;
}

// How the source's channels reach the output's: set up with the first unit
// and again whenever the frames change between one channel and two, the
// output keeping its channel count.
void MpegAudioStream::ConfigureChannels() {
  mixToMono_ = sourceChannels_ == 2 && (monoOnBoth_ || outputChannels_ == 1);
  duplicateMono_ = monoOnBoth_ || (sourceChannels_ == 1 && outputChannels_ == 2);
  synthChannels_ = mixToMono_ || duplicateMono_ || sourceChannels_ == 1 ? 1 : 2;
}

void MpegAudioStream::SetGain(const float* gain) { gain_ = gain != nullptr ? *gain : 1.0f; }

void MpegAudioStream::SetMixMatrix(const float* matrix) {
  static constexpr float kIdentity[9] = {1, 0, 1, 0, 1, 1, 0.5f, 0.5f, 1};
  mixOn_ = matrix != nullptr && !std::equal(matrix, matrix + 9, kIdentity);
  if (mixOn_) std::copy(matrix, matrix + 9, mix_.begin());
}

void MpegAudioStream::SetSubbandEq(const float* gains) {
  subbandEqOn_ = gains != nullptr && std::any_of(gains, gains + 32, [](float g) { return g != 1.0f; });
  if (!subbandEqOn_) return;
  const int step = 1 << downsampleShift_;
  for (int i = 0; i < (kMpegSubbands >> downsampleShift_); ++i) {
    float sum = 0;
    for (int j = 0; j < step; ++j) sum += gains[i * step + j];
    subbandEq_[i] = sum / static_cast<float>(step);
  }
}

// One slot of one channel from its matrixed values: they enter the ring,
// and the window over the ring gives the slot's samples.
VELTO_MPEG_VECTOR_CLONES void MpegAudioStream::SynthesizeChannel(int channel, const float* dct, float* samples) {
  const SynthesisTables& tables = TheSynthesisTables();
  const int n = kMpegSubbands >> downsampleShift_;
  float* ring = history_[channel].data();
  PlaceMatrixed(dct, n, ring + ringPosition_ * 64);

  const float* window = tables.window[downsampleShift_];
  switch (n) {
    case 32: WindowSlot<32>(ring, ringPosition_, window, samples); break;
    case 16: WindowSlot<16>(ring, ringPosition_, window, samples); break;
    default: WindowSlot<8>(ring, ringPosition_, window, samples); break;
  }
}

VELTO_MPEG_VECTOR_CLONES void MpegAudioStream::SynthesizeChannels(const float* leftDct, const float* rightDct,
                                                                   float* left, float* right) {
  const SynthesisTables& tables = TheSynthesisTables();
  const int n = kMpegSubbands >> downsampleShift_;
  float* leftRing = history_[0].data();
  float* rightRing = history_[1].data();
  PlaceMatrixed(leftDct, n, leftRing + ringPosition_ * 64);
  PlaceMatrixed(rightDct, n, rightRing + ringPosition_ * 64);
  const float* window = tables.window[downsampleShift_];
  switch (n) {
    case 32: WindowSlotPair<32>(leftRing, rightRing, ringPosition_, window, left, right); break;
    case 16: WindowSlotPair<16>(leftRing, rightRing, ringPosition_, window, left, right); break;
    default: WindowSlotPair<8>(leftRing, rightRing, ringPosition_, window, left, right); break;
  }
}

VELTO_MPEG_VECTOR_CLONES void MpegAudioStream::WriteSlot(std::uint8_t* output, const float* left, const float* right,
                                int count) const {
  // A duplicated mono signal goes to both sides, at the matrix's levels when it is on.
  const float* sources[2] = {left, duplicateMono_ ? left : right};
  const bool levelled = duplicateMono_ && mixOn_;
  const float levels[2] = {levelled ? mix_[2] : 1.0f, levelled ? mix_[5] : 1.0f};
  if (bytesPerSample_ == 2) PutFrames<std::int16_t>(output, sources, levels, outputChannels_, count);
  else PutFrames<float>(output, sources, levels, outputChannels_, count);
}

// The values the filterbanks take for one slot of the source's channels:
// mixed, levelled and equalised. Each step runs over the whole slot, so
// that the loops vectorise; every value takes the same operations in the
// same order as it would one value at a time.
void MpegAudioStream::MixSlot(const float* l, const float* r, float* left, float* right) const {
  const int n = kMpegSubbands >> downsampleShift_;
  if (mixOn_ && mixToMono_) {
    for (int k = 0; k < n; ++k) left[k] = mix_[6] * l[k] + mix_[7] * r[k];
  } else if (mixOn_ && sourceChannels_ == 2) {
    for (int k = 0; k < n; ++k) {
      left[k] = mix_[0] * l[k] + mix_[1] * r[k];
      right[k] = mix_[3] * l[k] + mix_[4] * r[k];
    }
  } else if (mixOn_) {
    for (int k = 0; k < n; ++k) left[k] = mix_[8] * l[k];
  } else if (mixToMono_) {
    for (int k = 0; k < n; ++k) left[k] = (l[k] + r[k]) * 0.5f;
  } else {
    std::copy(l, l + n, left);
  }
  if (!mixOn_ || sourceChannels_ != 2 || mixToMono_) std::copy(r, r + n, right);
  if (gain_ != 1.0f) {
    for (int k = 0; k < n; ++k) left[k] *= gain_, right[k] *= gain_;
  }
  if (subbandEqOn_) {
    for (int k = 0; k < n; ++k) left[k] *= subbandEq_[k], right[k] *= subbandEq_[k];
  }
}

bool MpegAudioStream::MixesIntoOne() const { return monoOnBoth_ || outputChannels_ == 1; }

// A mix into one channel runs one filterbank, whose memory then holds the
// mix of the channels' pasts. Where the source changes between one channel
// and two, that memory is made again from each channel's recent slots, so
// that the output is what mixing two separately synthesised channels gives:
// the first channel goes on, the second picks up where it last was
// (silence, the first time).
void MpegAudioStream::RemakeMixedHistory() {
  const int n = kMpegSubbands >> downsampleShift_;
  for (int back = 1; back <= kRecentSlots; ++back) {
    float left[32], right[32];
    MixSlot(recent_[0][kRecentSlots - back].data(), recent_[1][kRecentSlots - back].data(), left, right);
    MatrixSlot(left, n, history_[0].data() + ((ringPosition_ + back) & 15) * 64);
  }
}

// The slots the filterbank's memory reaches back to, for RemakeMixedHistory;
// the second channel's only from units that had it.
void MpegAudioStream::KeepRecentSlots() {
  const int channels = sourceChannels_ == 2 ? 2 : 1;
  for (int ch = 0; ch < channels; ++ch)
    std::copy(subbands_[ch].end() - kRecentSlots, subbands_[ch].end(), recent_[ch].begin());
}

void MpegAudioStream::Synthesize(std::uint8_t* output) {
  const int n = kMpegSubbands >> downsampleShift_;
  const bool rightSynthesised = synthChannels_ == 2;
  const std::int32_t slotBytes = bytesPerSample_ * outputChannels_ * n;
  // The subband values after the mix, gain and equaliser, then matrixed:
  // all slots of the unit first, so the matrixing runs on several at once.
  // Without any of the three they are matrixed as they stand.
  const bool asTheyStand = !mixOn_ && !mixToMono_ && gain_ == 1.0f && !subbandEqOn_;
  Slots mixed[2];
  Slots matrixed[2];
  for (int slot = 0; slot < kMpegSlots && !asTheyStand; ++slot) {
    MixSlot(subbands_[0][slot].data(), subbands_[1][slot].data(), mixed[0][slot].data(), mixed[1][slot].data());
  }
  const Slots* values = asTheyStand ? subbands_ : mixed;
  DctOfSlots(values[0].data(), matrixed[0].data(), kMpegSlots, n);
  if (rightSynthesised) DctOfSlots(values[1].data(), matrixed[1].data(), kMpegSlots, n);
  for (int slot = 0; slot < kMpegSlots; ++slot) {
    float pcmLeft[32], pcmRight[32];
    if (rightSynthesised) {
      SynthesizeChannels(matrixed[0][slot].data(), matrixed[1][slot].data(), pcmLeft, pcmRight);
    } else {
      SynthesizeChannel(0, matrixed[0][slot].data(), pcmLeft);
    }
    ringPosition_ = (ringPosition_ + 15) & 15;
    if (output != nullptr) {
      WriteSlot(output, pcmLeft, rightSynthesised ? pcmRight : pcmLeft, n);
      output += slotBytes;
    }
  }
  if (MixesIntoOne()) KeepRecentSlots();
}

}  // namespace velto
