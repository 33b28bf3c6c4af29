// Conversions between the engine's floats and the devices' sample formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "realtime/core/SampleFormats.h"
#include "TestAudioBuffer.h"

namespace velto {
namespace {

// Cases that name no order mean little-endian whatever the host is, so the byte tables below read
// the same on every machine.
DeviceSampleFormat Int(std::int32_t bits, char order = kLittleEndian) { return {kIntegerSamples, bits, order}; }
DeviceSampleFormat Float(std::int32_t bits, char order = kLittleEndian) { return {kFloatSamples, bits, order}; }
// The order floats already have in memory: a device format built with it needs no byte swap.
constexpr char kHostOrder = std::endian::native == std::endian::big ? kBigEndian : kLittleEndian;

// Converts a single device sample and returns the float it became. The count is checked because a
// refused format would leave the buffer's initial 0.0, which a case expecting zero could not tell
// from a real result.
float ReadOne(std::vector<std::uint8_t> bytes, const DeviceSampleFormat& format) {
  test::TestBuffer in(1, 0.0f, kBufferSilent);
  const DeviceData device{bytes.data(), static_cast<std::int32_t>(bytes.size()), 0};
  EXPECT_EQ(ConvertFromDeviceFormat(in.buffer, 0, 1, 0, device, format), 1);
  return in.samples[0];
}

// The reverse of ReadOne: one float out to as many bytes as the format takes. The bytes start as
// 0xEE, so one the converter fails to write shows up in the comparison instead of passing as a
// zero.
std::vector<std::uint8_t> WriteOne(float value, const DeviceSampleFormat& format) {
  test::TestBuffer out(1);
  out.samples[0] = value;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(SampleBytes(format)), 0xEE);
  const DeviceData device{bytes.data(), SampleBytes(format), 0};
  EXPECT_EQ(ConvertToDeviceFormat(out.buffer, 0, 1, 0, device, format), 1);
  return bytes;
}

// The bytes of a value in memory order, or swapped. For a little-endian device format pass
// !kLittleHost as `reverse`, for a big-endian one kLittleHost; then the expected bytes are right
// on either kind of host. The argument's type sets the width: 0.75 gives eight bytes, 0.25f four.
std::vector<std::uint8_t> BytesOf(auto value, bool reverse) {
  std::vector<std::uint8_t> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  if (reverse) std::reverse(bytes.begin(), bytes.end());
  return bytes;
}

TEST(SampleFormatsTest, DeviceIntegersBecomeFloats) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    DeviceSampleFormat format;
    float value;
  };
  // Reading divides by two to the power of bits - 1, so the lowest integer is exactly -1.0: 0x4000
  // is 16384 / 32768 = 0.5. The formats packed in 32 bits keep their value in the low bits and are
  // scaled by their own width: for 18 bits, 0x00010000 is 65536 / 131072 = 0.5, and for 20 bits,
  // 0x00040000 is 262144 / 524288 = 0.5.
  const Case cases[] = {
      {{0x80, 0x00, 0x00}, Int(24), 128.0f / 8388608.0f},
      {{0x00, 0x00, 0x80}, Int(24), -1.0f},
      {{0x00, 0x00, 0x80}, Int(24, kBigEndian), 128.0f / 8388608.0f},
      {{0xFF, 0xFF, 0xFF}, Int(24), -1.0f / 8388608.0f},
      {{0x00, 0x40}, Int(16), 0.5f},
      {{0x40, 0x00}, Int(16, kBigEndian), 0.5f},
      {{0x00, 0x80}, Int(16), -1.0f},
      {{0x00, 0x00, 0x00, 0x80}, Int(32), -1.0f},
      {{0x40, 0x00, 0x00, 0x00}, Int(32, kBigEndian), 0.5f},
      {{0x00, 0x40, 0x00, 0x00}, Int(kBits16In32), 0.5f},
      {{0x00, 0x00, 0x01, 0x00}, Int(kBits18In32), 0.5f},
      {{0x00, 0x00, 0x04, 0x00}, Int(kBits20In32), 0.5f},
      {{0x00, 0x40, 0x00, 0x00}, Int(kBits24In32, kBigEndian), 0.5f},
      {{0xFF, 0xFF, 0xFF, 0xFF}, Int(kBits16In32), -1.0f / 32768.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(ReadOne(c.bytes, c.format), c.value) << c.format.bits;
}

TEST(SampleFormatsTest, DeviceFloatsAreReorderedAndLimited) {
  constexpr bool kLittleHost = std::endian::native == std::endian::little;
  struct Case {
    std::vector<std::uint8_t> bytes;
    DeviceSampleFormat format;
    float value;
  };
  // Values beyond full scale are limited to -1.0 or 1.0 and a NaN becomes 0.0, so a faulty device
  // cannot pass either on to the mix. The 64-bit rows use double literals, since BytesOf takes its
  // width from the type.
  const Case cases[] = {
      {BytesOf(0.25f, !kLittleHost), Float(32), 0.25f},
      {BytesOf(0.25f, kLittleHost), Float(32, kBigEndian), 0.25f},
      {BytesOf(-3.0f, !kLittleHost), Float(32), -1.0f},
      {BytesOf(0.75, !kLittleHost), Float(64), 0.75f},
      {BytesOf(2.0, kLittleHost), Float(64, kBigEndian), 1.0f},
      {BytesOf(std::numeric_limits<float>::quiet_NaN(), !kLittleHost), Float(32), 0.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(ReadOne(c.bytes, c.format), c.value) << c.format.bits;
}

TEST(SampleFormatsTest, FloatsBecomeDeviceSamplesWithinTheirLimits) {
  struct Case {
    float value;
    DeviceSampleFormat format;
    std::vector<std::uint8_t> bytes;
  };
  // Writing scales by the highest positive integer, one less than the divisor used for reading,
  // then adds 0.5 and truncates towards zero. Negative full scale therefore lands one step short:
  // -1.0 in 20 bits is -524287 + 0.5, truncated to -524286, or 0xFFF80002 with the sign carried
  // through all 32 bits. A value below -1.0 is limited after scaling and does reach the lowest
  // step, as the 16-bit -1.5 shows.
  const Case cases[] = {
      {1.5f, Int(32), {0xFF, 0xFF, 0xFF, 0x7F}},
      {1.5f, Int(16), {0xFF, 0x7F}},
      {-1.5f, Int(16), {0x01, 0x80}},               // -32767
      {-1.0f, Int(24, kBigEndian), {0x80, 0x00, 0x02}},  // truncate(-8388607 + 0.5)
      {-2.0f, Int(24, kBigEndian), {0x80, 0x00, 0x01}},  // limited to -8388607
      {0.5f, Int(24), {0x00, 0x00, 0x40}},          // 4194303.5 + 0.5 truncated
      {0.5f, Int(16, kBigEndian), {0x40, 0x00}},    // 16383.5 + 0.5
      {1.0f, Int(kBits18In32), {0xFF, 0xFF, 0x01, 0x00}},
      {-1.0f, Int(kBits20In32, kBigEndian), {0xFF, 0xF8, 0x00, 0x02}},
      {2.0f, Int(kBits24In32), {0xFF, 0xFF, 0x7F, 0x00}},
      {1.0f, Int(kBits16In32), {0xFF, 0x7F, 0x00, 0x00}},
      {std::numeric_limits<float>::quiet_NaN(), Int(16), {0x00, 0x00}},
  };
  for (const Case& c : cases) EXPECT_EQ(WriteOne(c.value, c.format), c.bytes) << c.value << " " << c.format.bits;
}

TEST(SampleFormatsTest, FloatDevicesReceiveLimitedValues) {
  constexpr bool kLittleHost = std::endian::native == std::endian::little;
  // Limiting applies to float devices too, although their format could hold the larger value.
  EXPECT_EQ(WriteOne(1.5f, Float(64)), BytesOf(1.0, !kLittleHost));
  EXPECT_EQ(WriteOne(-0.25f, Float(64, kBigEndian)), BytesOf(-0.25, kLittleHost));
  EXPECT_EQ(WriteOne(-7.0f, Float(32)), BytesOf(-1.0f, !kLittleHost));
  EXPECT_EQ(WriteOne(0.5f, Float(32, kBigEndian)), BytesOf(0.5f, kLittleHost));
}

// A period into a port of floats side by side (JACK's) comes out as the
// same samples written one at a time into interleaved frames would.
TEST(SampleFormatsTest, ARunOfPackedFloatsMatchesTheSamplesWrittenOneByOne) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const std::vector<float> values = {0.25f, -0.5f, 1.0f, 1.5f, -1.0f, -3.0f, kNaN, kInfinity, -kInfinity, 0.0f,
                                     -0.0f, 1e-30f, 0.999f, -0.125f, 0.75f, 0.5f, -0.0625f};
  test::TestBuffer in(static_cast<std::int32_t>(values.size()));
  in.Set(values);
  // Starting inside the buffer leaves 15 of the 17 values. The device side still begins at its own
  // first sample, so packed[0] comes from values[2].
  constexpr std::int32_t kStart = 2;
  const auto count = static_cast<std::int32_t>(values.size()) - kStart;
  std::vector<float> packed(values.size(), 9.0f);
  auto* packedBytes = reinterpret_cast<std::uint8_t*>(packed.data());
  // A step of 4 bytes puts the floats next to each other; the step of 8 in the second call leaves
  // a gap after each one. Both calls must give the same samples.
  EXPECT_EQ(ConvertToDeviceFormat(in.buffer, kStart, count, 0, {packedBytes, 4, 0}, Float(32, kHostOrder)), count);
  std::vector<float> interleaved(2 * values.size(), 9.0f);
  auto* interleavedBytes = reinterpret_cast<std::uint8_t*>(interleaved.data());
  EXPECT_EQ(ConvertToDeviceFormat(in.buffer, kStart, count, 0, {interleavedBytes, 8, 0}, Float(32, kHostOrder)),
            count);
  for (std::int32_t f = 0; f < count; ++f) {
    // Compared as bytes, because == would take -0.0 for 0.0 and would reject a NaN even against an
    // identical one.
    EXPECT_EQ(std::memcmp(&packed[static_cast<std::size_t>(f)], &interleaved[2 * static_cast<std::size_t>(f)], 4), 0)
        << "frame " << f << " from " << values[static_cast<std::size_t>(f + kStart)];
  }
  // The two elements past the run were filled with 9.0; the first of them must keep it, or the run
  // wrote too far.
  EXPECT_EQ(packed[static_cast<std::size_t>(count)], 9.0f) << "beyond the run";
}

TEST(SampleFormatsTest, SilentBuffersWriteZerosOfTheFormatsWidth) {
  for (const DeviceSampleFormat& format : {Int(16), Int(24), Int(32), Int(kBits20In32), Float(32), Float(64)}) {
    // The samples hold 0.5 while the state says silent. The zeros expected below show that the
    // state decides and the samples are not looked at.
    test::TestBuffer silent(3, 0.5f, kBufferScannedSilent);
    const std::int32_t width = SampleBytes(format);
    // One byte more than the three samples need: it must keep its 0xEE, which shows that the zeros
    // stop at the format's width.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(3 * width + 1), 0xEE);
    // A count of -1 means all frames from the start to the buffer's end, here three.
    ConvertToDeviceFormat(silent.buffer, 0, -1, 0, {bytes.data(), width, 0}, format);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), 3 * width) << width;
    EXPECT_EQ(bytes.back(), 0xEE);
  }
}

TEST(SampleFormatsTest, InterleavedRoundTripsInEveryFormat) {
  const std::vector<float> wave = {0.0f, 0.5f, -0.5f, 0.25f, -1.0f, 0.999f, -0.125f, 0.0f};
  const auto frames = static_cast<std::int32_t>(wave.size());
  const DeviceSampleFormat formats[] = {Int(16),           Int(24, kBigEndian), Int(32),        Int(kBits16In32),
                                        Int(kBits18In32),  Int(kBits20In32),    Int(kBits24In32, kBigEndian),
                                        Float(32),         Float(64, kBigEndian)};
  for (const DeviceSampleFormat& format : formats) {
    const std::int32_t width = SampleBytes(format);
    const std::int32_t stride = 2 * width;  // stereo, this is the right channel
    std::vector<std::uint8_t> device(static_cast<std::size_t>(stride * frames), 0);
    test::TestBuffer out(frames);
    out.Set(wave);
    // The offset of one sample width selects the right channel, and the step of two widths skips
    // the left one.
    ConvertToDeviceFormat(out.buffer, 0, -1, 0, {device.data(), stride, width}, format);
    test::TestBuffer in(frames, 0.0f, kBufferSilent);
    ConvertFromDeviceFormat(in.buffer, 0, -1, 0, {device.data(), stride, width}, format);
    // The buffer began as silent; reading something other than zeros marks it as signal that has
    // not been scanned yet.
    EXPECT_EQ(in.buffer.state, kBufferUnscannedSignal);
    // The scale differs between writing and reading, so the trip is not exact. The worst value is
    // -1.0: in 16 bits it is written as -32766 and read as -32766 / 32768, off by exactly 1/16384;
    // in 18 bits it is off by 2 / 131072 = 1/65536. The 16-in-32 format is four bytes wide but has
    // 16-bit precision, so it needs its own test here.
    const float tolerance = width == 2 || format.bits == kBits16In32 ? 1.0f / 16384.0f : 1.0f / 65536.0f;
    for (std::int32_t i = 0; i < frames; ++i) {
      EXPECT_NEAR(in.samples[static_cast<std::size_t>(i)], wave[static_cast<std::size_t>(i)], tolerance) << format.bits;
    }
    EXPECT_EQ(std::count(device.begin(), device.begin() + width, 0), width);  // the left channel untouched
  }
}

TEST(SampleFormatsTest, ZerosLeaveTheStateAndBoundsAreKept) {
  std::vector<std::uint8_t> zeros(64, 0);
  test::TestBuffer in(4, 0.0f, kBufferSilent);
  // Zeros are converted and counted like other samples, but they do not turn a silent buffer into
  // one with signal.
  EXPECT_EQ(ConvertFromDeviceFormat(in.buffer, 0, 4, 0, {zeros.data(), 2, 0}, Int(16)), 4);
  EXPECT_EQ(in.buffer.state, kBufferSilent);
  EXPECT_EQ(ConvertFromDeviceFormat(in.buffer, 2, 10, 0, {zeros.data(), 2, 0}, Int(16)), 2);  // to the capacity
  // Frame 5 lies beyond the capacity of 4, so there is nothing to convert and the count is 0. The
  // refusals below answer with 0 as well, so a caller can tell them from success only by the
  // count.
  EXPECT_EQ(ConvertFromDeviceFormat(in.buffer, 5, 1, 0, {zeros.data(), 2, 0}, Int(16)), 0);
  EXPECT_EQ(ConvertFromDeviceFormat(in.buffer, 0, 1, 1, {zeros.data(), 2, 0}, Int(16)), 0);  // no such channel
  EXPECT_EQ(ConvertFromDeviceFormat(in.buffer, 0, 1, 0, {zeros.data(), 2, 0}, Int(12)), 0);  // no such format
}

}  // namespace
}  // namespace velto
