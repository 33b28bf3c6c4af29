/*
 * Runs the same noise through a plug-in twice, first bypassed and then active, and gives the ratio
 * of the two times in thousandths. The slot overload looks the instance up and hands it to the
 * overload that measures. Measuring borrows the bypass parameter, so its value is read first and
 * put back before the render hold ends.
 */
#include "plugins/base/PlugInCpuWeight.h"

#include <algorithm>
#include <array>

#include "kernel/messages/Message.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "platform/system/HostClock.h"
#include "plugins/base/PlugInInstance.h"
#include "realtime/door/Holds.h"

namespace velto {
namespace {

constexpr std::int32_t kWeighedBlocks = 256;
constexpr std::int32_t kWeighedFrames = 128;

struct NoiseBlock {
  std::array<float, kWeighedFrames> samples[4];
  AudioBuffer buffers[4];

  NoiseBlock() {
    // A fixed seed gives the same noise from one measurement to the next; its top 24 bits fit a
    // float exactly and land in -0.5 up to just under 0.5.
    std::uint32_t seed = 0x2545F491u;
    for (int channel = 0; channel < 4; ++channel) {
      for (float& s : samples[channel]) {
        seed = seed * 1664525u + 1013904223u;
        s = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) - 0.5f;
      }
      buffers[channel].frames = kWeighedFrames;
      buffers[channel].capacity = kWeighedFrames;
      buffers[channel].data = samples[channel].data();
    }
  }
  StripBuffers In() { return {&buffers[0], &buffers[1]}; }
  StripBuffers Out() { return {&buffers[2], &buffers[3]}; }
};

// Milliseconds for the blocks through the instance as its bypass stands.
std::int64_t TimeBlocks(AudioPlugIn& instance, NoiseBlock& block) {
  const std::uint64_t started = platform::MonotonicMicroseconds();
  for (std::int32_t i = 0; i < kWeighedBlocks; ++i) {
    // Set afresh before the block: an input taken for silent would start the tail logic, which can
    // skip the plug-in.
    for (AudioBuffer& b : block.buffers) b.state = kBufferUnscannedSignal;
    ProcessEffect(instance, block.In(), block.Out(), kWeighedFrames);
  }
  return static_cast<std::int64_t>((platform::MonotonicMicroseconds() - started) / 1000);
}

}  // namespace

std::int64_t MeasurePlugInCpuWeight(AudioPlugIn& instance) {
  std::int64_t factor = 0;
  {
    const RenderHold pause;
    NoiseBlock block;
    const float bypass = GetEffectParam(instance, kBypassParam);
    SetEffectParam(instance, kBypassParam, 1.0f);
    // Bypassed blocks return early in ProcessEffect, so this time may round down to 0; the floor
    // of 1 keeps the division defined. With 0 ms bypassed and 12 ms active the factor is 12 * 1000
    // / 1 = 12000.
    const std::int64_t bypassed = std::max<std::int64_t>(1, TimeBlocks(instance, block));
    SetEffectParam(instance, kBypassParam, 0.0f);
    const std::int64_t active = TimeBlocks(instance, block);
    SetEffectParam(instance, kBypassParam, bypass);
    SendEffectMessage(instance, kPlugInMessage, kResetMessage);
    factor = active * 1000 / bypassed;
  }
  Message("Plug's CPU weight factor = %l", factor);
  return factor;
}

std::int64_t MeasurePlugInCpuWeight(std::int32_t section, std::int32_t strip, std::int32_t slot) {
  AudioPlugIn* instance = MixerSlotPlugin(CurrentProject(), section, strip, slot);
  return instance != nullptr ? MeasurePlugInCpuWeight(*instance) : -1;
}

}  // namespace velto
