#include "files/audio/SampleConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace velto {
namespace {

constexpr std::size_t kSamplesPerBlock = 16384;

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

std::int16_t FromFloat(double value) {
  if (!std::isfinite(value)) return value > 0 ? 32767 : value < 0 ? -32768 : 0;
  return Saturated(std::llround(std::clamp(value, -2.0, 2.0) * 32768.0));
}

// Single floats times 32768 are exact in a double with room to spare, so
// adding a half and cutting rounds as llround does, without its call and
// without a branch: not-a-number is silence, infinities saturate like the
// other values beyond full scale.
std::int16_t FromSingle(float single) {
  const double value = single == single ? static_cast<double>(single) : 0.0;
  const double scaled = std::clamp(value, -2.0, 2.0) * 32768.0;
  const double rounded = std::trunc(scaled + std::copysign(0.5, scaled));
  return static_cast<std::int16_t>(std::clamp(rounded, -32768.0, 32767.0));
}

template <ByteOrder kOrder>
void DecodeSingleRun(const std::uint8_t* coded, std::int16_t* samples, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    float single;
    if constexpr (kOrder == NativeByteOrder()) {
      std::memcpy(&single, coded + i * 4, sizeof single);
    } else {
      const auto word = static_cast<std::uint32_t>(Gathered(coded + i * 4, 4, kOrder));
      std::memcpy(&single, &word, sizeof single);
    }
    samples[i] = FromSingle(single);
  }
}

std::int16_t DecodeOne(const std::uint8_t* bytes, const AudioFormat& format, int width) {
  const std::uint64_t raw = Gathered(bytes, width, format.order);
  switch (format.coding) {
    case SampleCoding::Unsigned: return std::int16_t((std::int32_t(raw) - 128) * 256);
    case SampleCoding::Signed: return FromSigned(raw, width * 8);
    case SampleCoding::Float:
      if (width == 4) {
        float single;
        const std::uint32_t word = std::uint32_t(raw);
        std::memcpy(&single, &word, sizeof single);
        return FromSingle(single);
      } else {
        double wide;
        std::memcpy(&wide, &raw, sizeof wide);
        return FromFloat(wide);
      }
    case SampleCoding::ImaAdpcm: break;  // decoded a block at a time, never here
  }
  return 0;
}

// The common wide formats with their width and order known to the compiler,
// so the loop has no branch per sample: 24-bit files load as fast as 16-bit.
template <int kWidth, ByteOrder kOrder>
void DecodeSignedRun(const std::uint8_t* coded, std::int16_t* samples, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = FromSigned(Gathered(coded + i * kWidth, kWidth, kOrder), kWidth * 8);
  }
}

bool DecodeWideSigned(const std::uint8_t* coded, int width, ByteOrder order, std::int16_t* samples,
                      std::size_t count) {
  const bool big = order == ByteOrder::Big;
  switch (width) {
    case 3:
      big ? DecodeSignedRun<3, ByteOrder::Big>(coded, samples, count)
          : DecodeSignedRun<3, ByteOrder::Little>(coded, samples, count);
      return true;
    case 4:
      big ? DecodeSignedRun<4, ByteOrder::Big>(coded, samples, count)
          : DecodeSignedRun<4, ByteOrder::Little>(coded, samples, count);
      return true;
    default: return false;
  }
}

void SwapWords(std::int16_t* samples, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const auto word = std::uint16_t(samples[i]);
    samples[i] = std::int16_t(std::uint16_t((word >> 8) | (word << 8)));
  }
}

bool IsHostWords(const AudioFormat& format) {
  return format.coding == SampleCoding::Signed && format.bits == 16;
}

}  // namespace

void DecodeSamples(const std::uint8_t* coded, const AudioFormat& format, std::int16_t* samples,
                   std::size_t count) {
  const int width = (format.bits + 7) / 8;
  if (format.coding == SampleCoding::Signed && DecodeWideSigned(coded, width, format.order, samples, count)) return;
  if (format.coding == SampleCoding::Float && width == 4) {
    format.order == ByteOrder::Big ? DecodeSingleRun<ByteOrder::Big>(coded, samples, count)
                                   : DecodeSingleRun<ByteOrder::Little>(coded, samples, count);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) samples[i] = DecodeOne(coded + i * std::size_t(width), format, width);
}

bool ReadCodedSamples(FileObject& file, const AudioFormat& format, std::int16_t* samples, std::int64_t count) {
  if (count <= 0) return count == 0;
  if (IsHostWords(format)) {
    // 16-bit data lands where it belongs in one read and is turned round there.
    if (count > 0x3FFFFFFF || Failed(file.Read(std::uint32_t(count * 2), samples))) return false;
    if (format.order != NativeByteOrder()) SwapWords(samples, std::size_t(count));
    return true;
  }
  const std::size_t width = std::size_t(format.bits + 7) / 8;
  std::vector<std::uint8_t> block(kSamplesPerBlock * width);
  for (std::int64_t done = 0; done < count;) {
    const std::size_t n = std::size_t(std::min<std::int64_t>(count - done, kSamplesPerBlock));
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
