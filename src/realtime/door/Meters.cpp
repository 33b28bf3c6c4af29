/*
 * Reads the engine's levels, latency and load for display. Strip and input levels pass through
 * ReadLevel, which delays them by the started device's latency, while rack levels work out their
 * delay from the latency in frames and the engine rate.
 */
#include "realtime/door/Meters.h"

#include <cmath>

#include "realtime/backends/AudioDevice.h"
#include "realtime/core/EngineRate.h"
#include "realtime/mix/PeakMeter.h"

namespace velto {

namespace {

// Rounded to the nearest millisecond, so 10.6 becomes 11; with no device started the delay is 0.
std::int32_t LatencyDelayMs() { return static_cast<std::int32_t>(std::lround(OutputLatencyMs())); }

StereoLevel ReadLevel(PeakMeter& meter) {
  StereoLevel level;
  ReadPeakMeter(meter, level.left, level.right, LatencyDelayMs());
  return level;
}

}  // namespace

void ShowMeterSection(std::int32_t section) { MixerStripMeters().section.store(section); }

StereoLevel ReadStripLevel(std::int32_t strip) {
  auto& meters = MixerStripMeters().meters;
  // A strip outside the array reads as silence, both sides 0.
  if (strip < 0 || strip >= static_cast<std::int32_t>(meters.size())) return {};
  return ReadLevel(meters[static_cast<std::size_t>(strip)]);
}

StereoLevel ReadInputLevel() { return ReadLevel(InputPeakMeter()); }

StereoLevel ReadSynthRackLevel(std::int32_t slot) {
  auto& meters = SynthRackMeters();
  if (slot < 0 || slot >= static_cast<std::int32_t>(meters.size())) return {};
  const double rate = EngineRate();
  // Frames become milliseconds, cut to a whole number: 480 frames at a rate of 48000 give 10. A
  // rate of 0 gives no delay and avoids the division.
  const std::int32_t delay =
      rate <= 0.0 ? 0
                  : static_cast<std::int32_t>(AudioOutputDevice().latencyFrames.load(std::memory_order_relaxed) *
                                              1000.0 / rate);
  StereoLevel level;
  ReadPeakMeter(meters[static_cast<std::size_t>(slot)], level.left, level.right, delay);
  return level;
}

double OutputLatencyMs() {
  const AudioDevice& device = AudioOutputDevice();
  return device.IsDeviceStarted() ? device.DeviceLatencyMs() : 0.0;
}

OutputTiming ReadOutputTiming() {
  const AudioDevice& output = AudioOutputDevice();
  return {output.latencyFrames.load(), output.settings.sampleRate};
}

double EngineRenderLoad() { return AudioCpuLoad.load(std::memory_order_relaxed); }

}  // namespace velto
