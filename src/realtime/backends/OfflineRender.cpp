#include "realtime/backends/OfflineRender.h"

#include <algorithm>

#include "model/objects/ModelSeams.h"

#include "realtime/backends/AudioDevice.h"
#include "realtime/core/SampleFormats.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/mix/AudioMix.h"
#include "realtime/mix/PeakMeter.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/player/OutputRings.h"
#include "realtime/player/Player.h"
#include "realtime/core/RealTimeEngine.h"

namespace velto {

std::int32_t OfflineBlockFrames() {
  const std::int32_t block = std::max(EngineBlockFrames(), 1);
  const AudioDevice& output = AudioOutputDevice();
  const auto handOver = static_cast<std::int32_t>(output.bufferFrames.load(std::memory_order_relaxed));
  if (output.state.load() == 0 || handOver <= 0) return block;
  return std::min(handOver, block);
}

OfflineRenderScope::OfflineRenderScope() {
  AudioDevice& output = AudioOutputDevice();
  output.LockDevice(true);
  output.WaitUntilRenderIdle();
  MidiOutputHold.fetch_add(1);
  MixdownRunning.store(true);
  // Posts to the player's mailbox are served by the poster now: no render
  // steps the player while the device is locked.
  SetPlayerDriven(false);
  // What the live output left sounding (voices in their release, the tails
  // of the desk's effects) stays out of the render: the same passage gives
  // the same samples, whatever was heard before it.
  ResetAudioEngine();
}

OfflineRenderScope::~OfflineRenderScope() {
  ResetAudioEngine();
  AudioDevice& output = AudioOutputDevice();
  SetPlayerDriven(output.IsDeviceStarted());
  MixdownRunning.store(false);
  if (MidiOutputHold.fetch_sub(1) <= 0) MidiOutputHold.store(0);
  output.LockDevice(false);
}

namespace {

// The sample offset at which song position `end` begins in the block just
// rendered, -1 when the block holds no stamp of it.
std::int32_t OffsetOfPosition(Ticks end) {
  std::int32_t offset = -1;
  for (const FixedRing<RingEvent>& ring : AudioClockRings().rings) {
    ring.ForEachUnread([&](const RingEvent& e) {
      if (offset < 0 && e.type == kPositionStampType && static_cast<Ticks>(e.data2) == end) offset = e.time;
    });
  }
  return offset;
}

}  // namespace

OfflineBlock RenderOfflineBlock(std::int32_t frames, Ticks end) {
  const std::int32_t n = std::clamp(frames, 0, EngineBlockFrames());
  RenderEngineSlice(n, SliceKind::Offline);
  const std::int32_t offset = OffsetOfPosition(end);
  if (offset >= 0) return {std::clamp(offset, 0, n), true};
  return {n, OfflineSongPosition() > end || !IsPlaying()};
}

Ticks OfflineSongPosition() { return ThePlayerPartState().songPosition; }

void WriteOfflineStereo16(std::int32_t frames, std::uint8_t* out, char byteOrder) {
  AudioBuffer& left = GroupBuffer(BufferGroup::DeviceOutputs, 0);
  AudioBuffer& right = GroupBuffer(BufferGroup::DeviceOutputs, 1);
  for (int pair = 1; pair < kDeviceOutputBuffers / 2; ++pair) {
    MixPairWithGainBalance(GroupBuffer(BufferGroup::DeviceOutputs, 2 * pair),
                           GroupBuffer(BufferGroup::DeviceOutputs, 2 * pair + 1), frames, left, right, -1.0f, -1.0f);
  }
  const DeviceSampleFormat format{kIntegerSamples, 16, byteOrder};
  ConvertToDeviceFormat(left, 0, frames, 0, {out, 4, 0}, format);
  ConvertToDeviceFormat(right, 0, frames, 0, {out, 4, 2}, format);
}

}  // namespace velto
