/*
 * Converts one channel at a time between float buffers and a device's raw bytes. Both public
 * conversions first turn away unknown formats through SampleBytes, then work out a frame count and
 * step through the device data by its stride. ReadSample and WriteSample choose for each sample
 * between floats, which are copied and limited, and integers, which take their width and scale
 * from ShapeOf. Writing has a shortcut for contiguous floats in the host's byte order, which keeps
 * to the same limits as the general path.
 */
#include "realtime/core/SampleFormats.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace velto {
namespace {

constexpr bool kHostIsBig = std::endian::native == std::endian::big;

// The shape of an integer format: bytes per sample and the scale of full range.
struct IntegerShape {
  std::int32_t bytes = 0;
  double divisor = 0.0;   // reading: value / divisor
  double maximum = 0.0;   // writing: x * maximum, limited to +-maximum
};

// The scale follows the bits that carry the value, not the container: 24 bits in 32 take 4 bytes
// but divide by 8388608. An unknown code gives 0 bytes, which SampleBytes passes on as not known.
IntegerShape ShapeOf(std::int32_t bits) {
  switch (bits) {
    case 16: return {2, 32768.0, 32767.0};
    case 24: return {3, 8388608.0, 8388607.0};
    case 32: return {4, 2147483648.0, 2147483647.0};
    case kBits16In32: return {4, 32768.0, 32767.0};
    case kBits18In32: return {4, 131072.0, 131071.0};
    case kBits20In32: return {4, 524288.0, 524287.0};
    case kBits24In32: return {4, 8388608.0, 8388607.0};
    default: return {};
  }
}

bool BigEndian(const DeviceSampleFormat& format) { return format.byteOrder == kBigEndian; }

// An integer of `bytes` bytes assembled in the device's order and
// sign-extended from its top bit.
std::int64_t ReadInteger(const std::uint8_t* at, std::int32_t bytes, bool big) {
  std::uint64_t value = 0;
  for (std::int32_t i = 0; i < bytes; ++i) {
    const std::uint8_t byte = big ? at[i] : at[bytes - 1 - i];
    value = (value << 8) | byte;
  }
  // Flipping the sign bit and subtracting its weight extends the sign without a branch: the 16-bit
  // value 0xFFFE becomes 0x7FFE, and 32766 - 32768 is -2. The shift needs at least one byte, which
  // the callers' SampleBytes check ensures.
  const std::uint64_t sign = std::uint64_t{1} << (8 * bytes - 1);
  return static_cast<std::int64_t>(value ^ sign) - static_cast<std::int64_t>(sign);
}

void WriteInteger(std::uint8_t* at, std::int64_t value, std::int32_t bytes, bool big) {
  // The unsigned copy keeps the two's complement pattern, so the low bytes are right for negative
  // values too: -2 in two bytes is FE FF in little-endian order.
  auto bits = static_cast<std::uint64_t>(value);
  for (std::int32_t i = 0; i < bytes; ++i) {
    const auto byte = static_cast<std::uint8_t>(bits & 0xFF);
    at[big ? bytes - 1 - i : i] = byte;
    bits >>= 8;
  }
}

// Copies `bytes` bytes, reversed when the device's order is not the host's.
void CopyOrdered(void* to, const void* from, std::size_t bytes, bool big) {
  // Copying bytes avoids reading or writing a float through a device address that may not be
  // aligned for it.
  std::memcpy(to, from, bytes);
  if (big != kHostIsBig) std::reverse(static_cast<std::uint8_t*>(to), static_cast<std::uint8_t*>(to) + bytes);
}

float Limited(double x) {
  if (!(x == x)) return 0.0f;  // NaN from a device is silence
  return static_cast<float>(std::clamp(x, -1.0, 1.0));
}

float ReadSample(const std::uint8_t* at, const DeviceSampleFormat& format) {
  const bool big = BigEndian(format);
  if (format.format == kFloatSamples) {
    if (format.bits == 64) {
      double value = 0.0;
      CopyOrdered(&value, at, sizeof value, big);
      return Limited(value);
    }
    float value = 0.0f;
    CopyOrdered(&value, at, sizeof value, big);
    return Limited(value);
  }
  // The divisor is a power of two, so 16-bit -32768 reads as exactly -1 and 16384 as 0.5.
  const IntegerShape shape = ShapeOf(format.bits);
  return static_cast<float>(static_cast<double>(ReadInteger(at, shape.bytes, big)) / shape.divisor);
}

// truncate(x * maximum + 0.5), then limited to +-maximum.
std::int64_t Quantised(float x, double maximum) {
  // NaN would pass through the clamp below, and casting it to an integer is undefined.
  if (!(x == x)) return 0;
  const double rounded = std::trunc(static_cast<double>(x) * maximum + 0.5);
  // Limiting happens while the value is still a double, so an infinite or huge x cannot overflow
  // the cast. With 16 bits, 0.5 gives 16383.5 + 0.5 = 16384, and 2.0 is cut to 32767.
  return static_cast<std::int64_t>(std::clamp(rounded, -maximum, maximum));
}

void WriteSample(std::uint8_t* at, float x, const DeviceSampleFormat& format) {
  const bool big = BigEndian(format);
  if (format.format == kFloatSamples) {
    if (format.bits == 64) {
      const double value = Limited(x);
      CopyOrdered(at, &value, sizeof value, big);
      return;
    }
    const float value = Limited(x);
    CopyOrdered(at, &value, sizeof value, big);
    return;
  }
  const IntegerShape shape = ShapeOf(format.bits);
  WriteInteger(at, Quantised(x, shape.maximum), shape.bytes, big);
}

// Frames that fit the buffer from `startFrame` on, or 0.
std::int32_t UsableFrames(const AudioBuffer& buffer, std::int32_t startFrame, std::int32_t frames,
                          std::int32_t channel) {
  // A channel count of 0 is treated as 1, here and in SampleAt, so both agree on the layout.
  if (buffer.data == nullptr || startFrame < 0 || channel < 0 || channel >= std::max<int>(buffer.channels, 1)) {
    return 0;
  }
  const std::int32_t wanted = frames < 0 ? buffer.frames : frames;
  // Only the capacity limits the count: with room for 512 frames, a start at 500 and 64 wanted, 12
  // remain. A start beyond the capacity gives 0 instead of a negative count.
  return std::clamp(wanted, 0, std::max(buffer.capacity - startFrame, 0));
}

float* SampleAt(const AudioBuffer& buffer, std::int32_t frame, std::int32_t channel) {
  return buffer.data + static_cast<std::ptrdiff_t>(frame) * std::max<int>(buffer.channels, 1) + channel;
}

// JACK's ports (and any device of floats in the host's order, one channel
// to a run of samples): the period's samples go across in one tight loop
// instead of one sample's format questions each.
bool PackedHostFloats(const DeviceData& device, const DeviceSampleFormat& format) {
  // A stride of exactly one float means no other channel lies between the samples, so they can be
  // written as one run.
  return format.format == kFloatSamples && format.bits == 32 && BigEndian(format) == kHostIsBig &&
         device.stride == static_cast<std::int32_t>(sizeof(float));
}

// As WriteSample does each one: limited to +-1, NaN written as silence.
void WritePackedFloats(std::uint8_t* at, const float* samples, std::int32_t count) {
  for (std::int32_t f = 0; f < count; ++f) {
    const float x = samples[f];
    // The NaN test comes first because min and max give no dependable result for NaN.
    const float limited = x == x ? std::min(std::max(x, -1.0f), 1.0f) : 0.0f;
    std::memcpy(at + static_cast<std::ptrdiff_t>(f) * 4, &limited, sizeof limited);
  }
}

}  // namespace

std::int32_t SampleBytes(const DeviceSampleFormat& format) {
  if (format.format == kFloatSamples) return format.bits == 64 ? 8 : format.bits == 32 ? 4 : 0;
  if (format.format == kIntegerSamples) return ShapeOf(format.bits).bytes;
  return 0;
}

std::int32_t ConvertFromDeviceFormat(AudioBuffer& buffer, std::int32_t startFrame, std::int32_t frames,
                                     std::int32_t channel, const DeviceData& device, const DeviceSampleFormat& format) {
  if (SampleBytes(format) == 0 || device.bytes == nullptr) return 0;
  const std::int32_t count = UsableFrames(buffer, startFrame, frames, channel);
  bool signal = false;
  const std::uint8_t* at = device.bytes + device.offset;
  for (std::int32_t f = 0; f < count; ++f, at += device.stride) {
    const float value = ReadSample(at, format);
    *SampleAt(buffer, startFrame + f, channel) = value;
    signal = signal || value != 0.0f;
  }
  // The state is only ever raised: a block of pure zeros leaves it alone, since other channels or
  // earlier frames of the buffer may hold signal.
  if (signal) buffer.state = kBufferUnscannedSignal;
  return count;
}

std::int32_t ConvertToDeviceFormat(const AudioBuffer& buffer, std::int32_t startFrame, std::int32_t frames,
                                   std::int32_t channel, const DeviceData& device, const DeviceSampleFormat& format) {
  const std::int32_t width = SampleBytes(format);
  if (width == 0 || device.bytes == nullptr) return 0;
  const bool audible = IsAudible(buffer) && buffer.data != nullptr;
  // Silence reads nothing from the buffer, so its capacity does not limit the count; the device's
  // memory must have room for all the frames asked for.
  const std::int32_t count =
      audible ? UsableFrames(buffer, startFrame, frames, channel) : std::max(frames < 0 ? buffer.frames : frames, 0);
  std::uint8_t* at = device.bytes + device.offset;
  if (PackedHostFloats(device, format)) {
    if (!audible) {
      std::memset(at, 0, static_cast<std::size_t>(count) * sizeof(float));
    } else if (buffer.channels <= 1) {
      WritePackedFloats(at, SampleAt(buffer, startFrame, channel), count);
    }
    // An audible buffer with several channels is interleaved, so its samples are not contiguous
    // and go through the loop below.
    if (!audible || buffer.channels <= 1) return count;
  }
  for (std::int32_t f = 0; f < count; ++f, at += device.stride) {
    if (audible) {
      WriteSample(at, *SampleAt(buffer, startFrame + f, channel), format);
    } else {
      // Zero bytes mean the value 0 in the integer and the float formats alike, so silence needs
      // no conversion. Only the sample's own width is cleared, which leaves the other channels of
      // the frame untouched.
      std::memset(at, 0, static_cast<std::size_t>(width));
    }
  }
  return count;
}

}  // namespace velto
