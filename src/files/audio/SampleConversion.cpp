#include "files/audio/SampleConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace velto {
namespace {

// Coded bytes read at a time: the buffer stays in the processor's cache.
// Samples per block are a multiple of eight, the vector loops' step.
constexpr std::size_t kCodedBytesPerBlock = 65536;

std::int16_t Saturated(std::int64_t value) {
  return std::int16_t(std::clamp<std::int64_t>(value, -32768, 32767));
}

// The bytes of one sample as an unsigned number, most significant first
// whatever the file's order.
std::uint64_t Gathered(const std::uint8_t* bytes, int width, ByteOrder order) {
  std::uint64_t value = 0;
  for (int i = 0; i < width; ++i) {
    const int at = order == ByteOrder::Big ? i : width - 1 - i;
    value = (value << 8) | bytes[at];
  }
  return value;
}

// A signed integer of `bits` rounded to 16 bits.
std::int16_t FromSigned(std::uint64_t raw, int bits) {
  const std::uint64_t sign = std::uint64_t(1) << (bits - 1);
  const std::int64_t value = std::int64_t(raw ^ sign) - std::int64_t(sign);
  if (bits <= 16) return std::int16_t(value << (16 - bits));
  const int shift = bits - 16;
  return Saturated((value + (std::int64_t(1) << (shift - 1))) >> shift);
}

// Halves round to the even neighbour, as the other programs that read these
// files do (they convert with the processor's default rounding).
std::int16_t FromFloat(double value) {
  if (!std::isfinite(value)) return value > 0 ? 32767 : value < 0 ? -32768 : 0;
  return Saturated(std::llrint(std::clamp(value, -2.0, 2.0) * 32768.0));
}

// A single float's bits to 16 bits, rounded to nearest with halves to even:
// the same as llrint of the value times 32768 clamped to full scale.
// Not-a-number is silence; infinities saturate like the other values beyond
// full scale. Written without a branch in single precision, so the loops
// below convert several samples an instruction: clamping to whole bounds
// before rounding gives what clamping after would, and adding then taking
// away 1.5 * 2^23 leaves no fraction bits, so the sum itself is rounded to
// nearest-even (exact for every value within the bounds).
std::int16_t FromSingleBits(std::uint32_t word) {
  const std::uint32_t number = word & ((word & 0x7FFFFFFFu) > 0x7F800000u ? 0u : ~0u);
  float single;
  std::memcpy(&single, &number, sizeof single);
  constexpr float kRounder = 12582912.0f;
  const float scaled = std::min(std::max(single * 32768.0f, -32768.0f), 32767.0f);
  return static_cast<std::int16_t>(static_cast<std::int32_t>((scaled + kRounder) - kRounder));
}

template <ByteOrder kOrder>
inline __attribute__((always_inline)) void DecodeSingleRun(const std::uint8_t* coded, std::int16_t* samples,
                                                           std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t word;
    if constexpr (kOrder == NativeByteOrder()) {
      std::memcpy(&word, coded + i * 4, sizeof word);
    } else {
      word = static_cast<std::uint32_t>(Gathered(coded + i * 4, 4, kOrder));
    }
    samples[i] = FromSingleBits(word);
  }
}

// 16-bit words copied, and turned round on the way where the file's byte
// order is not the host's: the compiler makes the turn a byte shuffle of
// whole vectors.
template <ByteOrder kOrder>
inline __attribute__((always_inline)) void DecodeWordRun(const std::uint8_t* coded, std::int16_t* samples,
                                                         std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    std::uint16_t word;
    std::memcpy(&word, coded + i * 2, sizeof word);
    if constexpr (kOrder != NativeByteOrder()) word = __builtin_bswap16(word);
    samples[i] = static_cast<std::int16_t>(word);
  }
}

// G.711 expanded to 16 bits as the telephone standard gives it (A-law to
// ±32256, mu-law to ±32124).
constexpr std::int16_t ALawToLinear(std::uint8_t code) {
  code ^= 0x55;
  std::int32_t value = (code & 0x0F) << 4;
  const int segment = (code & 0x70) >> 4;
  value += segment == 0 ? 8 : 0x108;
  if (segment > 1) value <<= segment - 1;
  return static_cast<std::int16_t>((code & 0x80) != 0 ? value : -value);
}

constexpr std::int16_t MuLawToLinear(std::uint8_t code) {
  code = static_cast<std::uint8_t>(~code);
  std::int32_t value = (((code & 0x0F) << 3) + 0x84) << ((code & 0x70) >> 4);
  return static_cast<std::int16_t>((code & 0x80) != 0 ? 0x84 - value : value - 0x84);
}

std::int16_t DecodeOne(const std::uint8_t* bytes, const AudioFormat& format, int width) {
  const std::uint64_t raw = Gathered(bytes, width, format.order);
  switch (format.coding) {
    case SampleCoding::Unsigned: return std::int16_t((std::int32_t(raw) - 128) * 256);
    case SampleCoding::Signed: return FromSigned(raw, width * 8);
    case SampleCoding::Float:
      if (width == 4) {
        return FromSingleBits(std::uint32_t(raw));
      } else {
        double wide;
        std::memcpy(&wide, &raw, sizeof wide);
        return FromFloat(wide);
      }
    case SampleCoding::ALaw: return ALawToLinear(bytes[0]);
    case SampleCoding::MuLaw: return MuLawToLinear(bytes[0]);
    case SampleCoding::ImaAdpcm:     // decoded a block at a time, never here
    case SampleCoding::Unsupported:  // refused before any sample is read
      break;
  }
  return 0;
}

// Wide integers with their width and order known to the compiler, so the
// loop has no branch per sample.
template <int kWidth, ByteOrder kOrder>
void DecodeSignedRun(const std::uint8_t* coded, std::int16_t* samples, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = FromSigned(Gathered(coded + i * kWidth, kWidth, kOrder), kWidth * 8);
  }
}

// 24 bits rounded to 16 are the upper two bytes plus the top bit of the
// lowest one, saturating only where the largest value would round up.
template <ByteOrder kOrder>
void DecodeSigned24Plain(const std::uint8_t* coded, std::int16_t* samples, std::size_t count) {
  constexpr int kHigh = kOrder == ByteOrder::Big ? 0 : 2;
  constexpr int kLow = 2 - kHigh;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* bytes = coded + i * 3;
    const auto upper = static_cast<std::int16_t>((bytes[kHigh] << 8) | bytes[1]);
    samples[i] = static_cast<std::int16_t>(std::min(upper + (bytes[kLow] >> 7), 32767));
  }
}

#if defined(__x86_64__) || defined(__i386__)
typedef std::uint8_t ByteVector __attribute__((vector_size(16)));
typedef std::int16_t WordVector __attribute__((vector_size(16)));

// Eight samples take 24 bytes, read as two overlapping loads: bytes 0..15
// and 8..23. The lane among the 32 of the two loads that byte `lane` of the
// shuffled result takes: each sample fills a 16-bit lane, with its middle
// byte low and its highest byte high, or with its lowest byte twice.
template <ByteOrder kOrder, bool kLowest>
constexpr int LoadedLane(std::size_t lane) {
  constexpr int kHigh = kOrder == ByteOrder::Big ? 0 : 2;
  const int byte = kLowest ? 2 - kHigh : lane % 2 == 0 ? 1 : kHigh;
  const int at = 3 * int(lane / 2) + byte;
  return at < 16 ? at : at + 8;
}

template <ByteOrder kOrder, bool kLowest, std::size_t... kLanes>
inline __attribute__((always_inline)) ByteVector Shuffled(ByteVector first, ByteVector second,
                                                          std::index_sequence<kLanes...>) {
  return __builtin_shufflevector(first, second, LoadedLane<kOrder, kLowest>(kLanes)...);
}

// The same rounding eight samples at a time, by two byte shuffles. They
// need SSSE3, so the caller asks the processor first. Answers how many
// samples it converted (whole groups of eight).
template <ByteOrder kOrder>
__attribute__((target("ssse3"))) std::size_t DecodeSigned24Vectors(const std::uint8_t* coded,
                                                                   std::int16_t* samples, std::size_t count) {
  constexpr auto kLanes = std::make_index_sequence<16>();
  std::size_t done = 0;
  for (; done + 8 <= count; done += 8) {
    ByteVector first, second;
    std::memcpy(&first, coded + 3 * done, sizeof first);
    std::memcpy(&second, coded + 3 * done + 8, sizeof second);
    const auto upper = reinterpret_cast<WordVector>(Shuffled<kOrder, false>(first, second, kLanes));
    const auto low = reinterpret_cast<WordVector>(Shuffled<kOrder, true>(first, second, kLanes));
    const WordVector result = upper + ((low >> 7) & 1 & (upper != 0x7FFF));
    std::memcpy(samples + done, &result, sizeof result);
  }
  return done;
}

template <ByteOrder kOrder>
__attribute__((target("ssse3"))) void DecodeSigned24Ssse3(const std::uint8_t* coded, std::int16_t* samples,
                                                          std::size_t count) {
  const std::size_t done = DecodeSigned24Vectors<kOrder>(coded, samples, count);
  DecodeSigned24Plain<kOrder>(coded + 3 * done, samples + done, count - done);
}

// A plain loop again, vectorised by the compiler for twice the width.
template <auto kRun>
__attribute__((target("avx2"))) void WideRun(const std::uint8_t* coded, std::int16_t* samples, std::size_t count) {
  kRun(coded, samples, count);
}

// What the processor offers, asked once. Every processor of the last
// fifteen years has the shuffles; the wide vectors are newer.
struct VectorUnits {
  bool shuffles;
  bool wide;
};

const VectorUnits& TheVectorUnits() {
  static const VectorUnits units = [] {
    __builtin_cpu_init();
    return VectorUnits{__builtin_cpu_supports("ssse3") != 0, __builtin_cpu_supports("avx2") != 0};
  }();
  return units;
}
#endif

template <ByteOrder kOrder>
void DecodeSigned24Run(const std::uint8_t* coded, std::int16_t* samples, std::size_t count) {
#if defined(__x86_64__) || defined(__i386__)
  if (TheVectorUnits().shuffles) return DecodeSigned24Ssse3<kOrder>(coded, samples, count);
#endif
  DecodeSigned24Plain<kOrder>(coded, samples, count);
}

// `kRun` in the widest vectors the processor has.
template <auto kRun>
void RunWidest(const std::uint8_t* coded, std::int16_t* samples, std::size_t count) {
#if defined(__x86_64__) || defined(__i386__)
  if (TheVectorUnits().wide) return WideRun<kRun>(coded, samples, count);
#endif
  kRun(coded, samples, count);
}

template <ByteOrder kOrder>
void DecodeSingles(const std::uint8_t* coded, std::int16_t* samples, std::size_t count) {
  RunWidest<DecodeSingleRun<kOrder>>(coded, samples, count);
}

template <ByteOrder kOrder>
void DecodeWords(const std::uint8_t* coded, std::int16_t* samples, std::size_t count) {
  RunWidest<DecodeWordRun<kOrder>>(coded, samples, count);
}

bool DecodeMultiByteSigned(const std::uint8_t* coded, int width, ByteOrder order, std::int16_t* samples,
                           std::size_t count) {
  const bool big = order == ByteOrder::Big;
  switch (width) {
    case 2:
      big ? DecodeWords<ByteOrder::Big>(coded, samples, count) : DecodeWords<ByteOrder::Little>(coded, samples, count);
      return true;
    case 3:
      big ? DecodeSigned24Run<ByteOrder::Big>(coded, samples, count)
          : DecodeSigned24Run<ByteOrder::Little>(coded, samples, count);
      return true;
    case 4:
      big ? DecodeSignedRun<4, ByteOrder::Big>(coded, samples, count)
          : DecodeSignedRun<4, ByteOrder::Little>(coded, samples, count);
      return true;
    default: return false;
  }
}

// 16-bit samples are read straight into the wave, one system copy and no
// other: in the host's byte order all in one call (each call costs the
// system a fresh walk), in the other order in pieces small enough to stay in
// the cache while their words are turned round in place.
constexpr std::int64_t kTurnedWordsPerPiece = 1 << 19;

void TurnWordsRound(std::int16_t* samples, std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i) {
    const auto word = static_cast<std::uint16_t>(samples[i]);
    samples[i] = static_cast<std::int16_t>(__builtin_bswap16(word));
  }
}

bool ReadWordsInPlace(FileObject& file, ByteOrder order, std::int16_t* samples, std::int64_t count) {
  const bool turned = (order == ByteOrder::Big) != (NativeByteOrder() == ByteOrder::Big);
  // A wave's bytes are countable in 32 bits, and so is one read.
  const std::int64_t perPiece = turned ? kTurnedWordsPerPiece : std::int64_t{0x7FFFFFFF} / 2;
  for (std::int64_t done = 0; done < count;) {
    const std::int64_t n = std::min(count - done, perPiece);
    if (Failed(file.Read(std::uint32_t(n * 2), samples + done))) return false;
    if (turned) TurnWordsRound(samples + done, n);
    done += n;
  }
  return true;
}

}  // namespace

void DecodeSamples(const std::uint8_t* coded, const AudioFormat& format, std::int16_t* samples,
                   std::size_t count) {
  const int width = (format.bits + 7) / 8;
  if (format.coding == SampleCoding::Signed && DecodeMultiByteSigned(coded, width, format.order, samples, count)) return;
  if (format.coding == SampleCoding::Float && width == 4) {
    format.order == ByteOrder::Big ? DecodeSingles<ByteOrder::Big>(coded, samples, count)
                                   : DecodeSingles<ByteOrder::Little>(coded, samples, count);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) samples[i] = DecodeOne(coded + i * std::size_t(width), format, width);
}

bool ReadsStraightIntoSamples(const AudioFormat& format) {
  return format.coding == SampleCoding::Signed && format.bits > 8 && format.bits <= 16;
}

bool ReadCodedSamples(FileObject& file, const AudioFormat& format, std::int16_t* samples, std::int64_t count) {
  if (count <= 0) return count == 0;
  if (ReadsStraightIntoSamples(format)) {
    return ReadWordsInPlace(file, format.order, samples, count);
  }
  // Other codings come a block at a time into a buffer that stays in the
  // cache and are converted from there into the wave.
  const std::size_t width = std::size_t(format.bits + 7) / 8;
  const std::size_t perBlock = kCodedBytesPerBlock / width / 8 * 8;
  std::vector<std::uint8_t> block(perBlock * width);
  for (std::int64_t done = 0; done < count;) {
    const std::size_t n = std::size_t(std::min<std::int64_t>(count - done, std::int64_t(perBlock)));
    if (Failed(file.Read(std::uint32_t(n * width), block.data()))) return false;
    DecodeSamples(block.data(), format, samples + done, n);
    done += std::int64_t(n);
  }
  return true;
}

void EncodeSamples(const std::int16_t* samples, std::size_t count, const AudioFormat& format,
                   std::uint8_t* coded) {
  if (format.bits == 8) {
    const int offset = format.coding == SampleCoding::Unsigned ? 128 : 0;
    for (std::size_t i = 0; i < count; ++i) coded[i] = std::uint8_t((samples[i] >> 8) + offset);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const auto word = std::uint16_t(samples[i]);
    const bool big = format.order == ByteOrder::Big;
    coded[2 * i] = std::uint8_t(big ? word >> 8 : word);
    coded[2 * i + 1] = std::uint8_t(big ? word : word >> 8);
  }
}

}  // namespace velto
