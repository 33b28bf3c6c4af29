#pragma once
// Conversion between the engine's float buffers and the sample formats of
// audio devices and files: integers of 16, 24 and 32 bits, 16 to 24 bits
// right-aligned in 32-bit containers, and 32- or 64-bit floats, in either
// byte order.
#include <cstdint>

#include "kernel/bytes/FourCC.h"
#include "realtime/core/AudioBuffer.h"

namespace velto {

inline constexpr FourCC kIntegerSamples = MakeCode("INT");
inline constexpr FourCC kFloatSamples = MakeCode("FLOT");
// Containers: 16, 18, 20 or 24 bits right-aligned in 32.
inline constexpr std::int32_t kBits16In32 = static_cast<std::int32_t>(MakeCode("1632"));
inline constexpr std::int32_t kBits18In32 = static_cast<std::int32_t>(MakeCode("1832"));
inline constexpr std::int32_t kBits20In32 = static_cast<std::int32_t>(MakeCode("2032"));
inline constexpr std::int32_t kBits24In32 = static_cast<std::int32_t>(MakeCode("2432"));
inline constexpr char kBigEndian = 'B';
inline constexpr char kLittleEndian = 'L';

struct DeviceSampleFormat {
  FourCC format = kIntegerSamples;
  std::int32_t bits = 16;  // 16, 24, 32, 64 or a container code
  char byteOrder = kLittleEndian;
};

// Bytes one sample takes; 0 for a format not known.
std::int32_t SampleBytes(const DeviceSampleFormat& format);

// Where the samples of one channel lie in the device's interleaved data.
struct DeviceData {
  std::uint8_t* bytes = nullptr;  // the first frame's first byte
  std::int32_t stride = 0;        // bytes from one frame to the next
  std::int32_t offset = 0;        // byte offset of the channel in a frame
};

// Device samples into `frames` frames (-1: the buffer's frame count) of the
// buffer's `channel` from `startFrame` on. Exact zeros stay 0; any sample
// that is not makes the buffer's state "a". Frames beyond the buffer's
// capacity are not touched. Returns the frames converted.
std::int32_t ConvertFromDeviceFormat(AudioBuffer& buffer, std::int32_t startFrame, std::int32_t frames,
                                     std::int32_t channel, const DeviceData& device, const DeviceSampleFormat& format);
// The buffer's samples into the device's; a buffer that is not audible
// writes zeros. Returns the frames converted.
std::int32_t ConvertToDeviceFormat(const AudioBuffer& buffer, std::int32_t startFrame, std::int32_t frames,
                                   std::int32_t channel, const DeviceData& device, const DeviceSampleFormat& format);

}  // namespace velto
