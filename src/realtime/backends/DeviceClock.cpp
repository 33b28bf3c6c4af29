// The sample-position clock of a device: the driver's irregular reports of
// what it has played become a smooth position that the tick can read at any
// moment. The render thread writes (samples, time) as one 64-bit word.
#include <cmath>

#include "realtime/backends/AudioDevice.h"
#include "realtime/core/RealTimeEngine.h"

namespace velto {
namespace {

// truncate(x + 0.5) kept to 32 bits the way the counters wrap.
std::uint32_t Rounded(double x) {
  if (!std::isfinite(x)) return 0;
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::fmod(std::trunc(x + 0.5), 4294967296.0)));
}

double Rate(const AudioDevice& device) { return device.settings.sampleRate > 0 ? device.settings.sampleRate : 0.0; }

}  // namespace

void AudioDevice::ResetDeviceClock() { ResetDeviceClockAt(ReadMicrosecondClock()); }
void AudioDevice::AdvanceDeviceClock(std::uint32_t samplesPlayed) {
  AdvanceDeviceClockAt(samplesPlayed, ReadMicrosecondClock());
}
std::uint32_t AudioDevice::GetDevicePosition() const { return DevicePositionAt(ReadMicrosecondClock()); }

void AudioDevice::ResetDeviceClockAt(std::uint32_t now) {
  lastSamples_ = 0;
  lastTime_ = now;
  rateRemainder_ = 0.0;
  clockPair_.store(Pack(0, now), std::memory_order_release);
}

void AudioDevice::AdvanceDeviceClockAt(std::uint32_t samplesPlayed, std::uint32_t now) {
  const double rate = Rate(*this);
  const double elapsed = static_cast<double>(now - lastTime_) / 1.0e6;
  const std::uint32_t predicted = Rounded(static_cast<double>(lastSamples_) + elapsed * rate);
  const auto error = static_cast<std::int32_t>(samplesPlayed - predicted);
  const double correction = rate > 0.0 ? error * static_cast<double>(bufferFrames.load()) / (rate * 2.0) : 0.0;
  std::uint32_t position = predicted + static_cast<std::uint32_t>(static_cast<std::int64_t>(std::floor(correction + 0.5)));
  rateRemainder_ += correction - std::trunc(correction);
  if (std::fabs(rateRemainder_) >= 1.0) {
    const double whole = std::trunc(rateRemainder_);
    position += static_cast<std::uint32_t>(static_cast<std::int64_t>(whole));
    rateRemainder_ -= whole;
  }
  lastSamples_ = position;
  lastTime_ = now;
  clockPair_.store(Pack(position, now), std::memory_order_release);
}

std::uint32_t AudioDevice::DevicePositionAt(std::uint32_t now) const {
  if (!IsDeviceStarted()) return 0;
  const std::uint64_t pair = clockPair_.load(std::memory_order_acquire);
  const auto samples = static_cast<std::uint32_t>(pair >> 32);
  const auto time = static_cast<std::uint32_t>(pair);
  return Rounded(samples + static_cast<double>(now - time) / 1.0e6 * Rate(*this));
}

}  // namespace velto
