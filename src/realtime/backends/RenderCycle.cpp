// The render cycle the output back-ends call for every hand-over, the load
// guard that switches rendering off when the machine cannot keep up, and
// the capture path of the input device.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "kernel/base/OsClock.h"
#include "kernel/base/Watchdog.h"
#include "realtime/backends/AudioDevice.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/mix/AudioMix.h"
#include "realtime/backends/OfflineRender.h"
#include "realtime/midi/MidiInput.h"
#include "realtime/player/OutputRings.h"
#include "realtime/mix/PeakMeter.h"
#include "realtime/player/Player.h"
#include "realtime/core/RealTimeEngine.h"
#include "realtime/core/RealTimeErrors.h"

namespace velto {

// Takes blocks from the back-ends, renders or silences them, and stores captured input.
// RenderOutputBlock enters the device's gate, cuts the block into engine-sized slices and hands
// each to the back-end's deliver function, or delivers silence while the device is locked.
// MeasureLoad then updates this smoothed percentage before SwitchOffWhenTooSlow reads it, so their
// order matters. DeliverCaptureBlock passes its device's gate too, but feeds the input meter and
// the record buffer instead of the engine. RenderEngineSlice is the step that live and offline
// rendering share.
std::atomic<double> AudioCpuLoad{0.0};

namespace {

constexpr std::int32_t kEngineOff = 0;
constexpr std::int32_t kEngineTooSlow = 48;
constexpr std::int32_t kSmallestBlock = 16;

// Raised for the lifetime of the object (the engine-activity counter).
class ActivityScope {
 public:
  ActivityScope() { EngineActivity.fetch_add(1); }
  ~ActivityScope() { EngineActivity.fetch_sub(1); }
  // A copy would lower the counter a second time when it goes.
  ActivityScope(const ActivityScope&) = delete;
  ActivityScope& operator=(const ActivityScope&) = delete;
};

void RenderSlice(AudioDevice& device, std::int32_t frames, DeliverFunction deliver, void* context,
                 std::int32_t offset) {
  RenderEngineSlice(frames, SliceKind::Live);
  std::array<AudioBuffer*, kDeviceOutputBuffers> outputs{};
  for (int i = 0; i < kDeviceOutputBuffers; ++i) {
    outputs[static_cast<std::size_t>(i)] = &GroupBuffer(BufferGroup::DeviceOutputs, i);
  }
  deliver(outputs.data(), kDeviceOutputBuffers, context, frames, offset);
  device.framesDone.fetch_add(static_cast<std::uint32_t>(frames), std::memory_order_relaxed);
}

// One call covers the whole block at offset 0, uncut, so `frames` may exceed the engine block
// here. framesDone still advances, which keeps the device's count running while it is locked.
void DeliverSilence(AudioDevice& device, std::int32_t frames, DeliverFunction deliver, void* context) {
  std::array<AudioBuffer*, kDeviceOutputBuffers> outputs{};
  for (int i = 0; i < kDeviceOutputBuffers; ++i) {
    AudioBuffer& buffer = device.silence[static_cast<std::size_t>(i)];
    buffer = AudioBuffer{};
    buffer.frames = frames;
    outputs[static_cast<std::size_t>(i)] = &buffer;
  }
  deliver(outputs.data(), kDeviceOutputBuffers, context, frames, 0);
  device.framesDone.fetch_add(static_cast<std::uint32_t>(frames), std::memory_order_relaxed);
}

// Percent of the block's own playing time: 256 frames at 44100 Hz last about 5805 us, so 1451 us
// of work is a load of 25.
void MeasureLoad(const AudioDevice& device, std::int32_t frames, std::uint32_t start) {
  const double rate = device.settings.sampleRate;
  if (rate <= 0.0 || frames <= 0) return;
  const double elapsed = static_cast<double>(ReadMicrosecondClock() - start);
  const double load = std::clamp(elapsed / (frames * 10000.0 / rate), 0.0, 100.0);
  // Smoothing over roughly two seconds of audio: a 256-frame buffer at 44100 Hz moves the average
  // by 256 / 88200, about 0.3 % of the difference, so one slow block hardly counts.
  const double weight = std::min(device.bufferFrames.load(std::memory_order_relaxed) / (rate * 2.0), 1.0);
  const double smoothed = AudioCpuLoad.load(std::memory_order_relaxed);
  AudioCpuLoad.store(smoothed + (load - smoothed) * weight, std::memory_order_relaxed);
}

void SwitchOffWhenTooSlow() {
  // An engine that is already off keeps that state instead of being marked too slow.
  if (AudioEngineState.load() == kEngineOff) return;
  // A limit below 1 disables the load check; the watchdog check below still applies.
  if (CPUUsageLimit >= 1 && AudioCpuLoad.load(std::memory_order_relaxed) > CPUUsageLimit) {
    AudioEngineState.store(kEngineTooSlow);
    return;
  }
  if (SystemTooSlowTreshold <= 0) return;
  const std::uint32_t idle = WatchdogIdleMs(TickCount());
  if (idle >= static_cast<std::uint32_t>(SystemTooSlowTreshold) * 1000u) AudioEngineState.store(kEngineTooSlow);
}

// A missing or inaudible channel records as zeros, so the other channels keep their places in the
// frame.
float CaptureSample(const AudioBuffer* buffer, std::int32_t frame) {
  if (buffer == nullptr || !IsAudible(*buffer) || buffer->data == nullptr) return 0.0f;
  return buffer->data[frame];
}

void WriteSample(std::uint8_t* at, float value, std::int32_t format) {
  if (format == kRecordFloat) {
    std::memcpy(at, &value, sizeof value);
    return;
  }
  // Clipping comes before scaling because a value beyond full scale would not fit 16 bits.
  const float limited = value > 0.0f ? std::min(value, 1.0f) : std::max(value, -1.0f);
  const auto sample = static_cast<std::int16_t>(std::trunc(limited * 32767.0f + 0.5f));
  std::memcpy(at, &sample, sizeof sample);
}

// Writes `frames` frames into the record buffer; returns the frames taken.
std::int32_t Record(AudioDevice& device, AudioBuffer* const* buffers, std::int32_t channels, std::int32_t frames) {
  const std::int32_t bytes = device.recordFormat == kRecordFloat ? 4 : 2;
  const std::ptrdiff_t frameBytes = static_cast<std::ptrdiff_t>(channels) * bytes;
  const std::ptrdiff_t room = device.recordEnd - device.recordBegin;
  const bool wraps = device.recordEndMode == kRecordWrapAtEnd;
  // With no usable end mode, or a buffer smaller than one frame, nothing is stored, yet the frames
  // count as taken.
  if ((!wraps && device.recordEndMode != kRecordStopAtEnd) || frameBytes <= 0 || frameBytes > room) return frames;
  std::uint8_t* write = device.recordWrite.load(std::memory_order_relaxed);
  // Only whole frames fit: with 10 bytes left and 4-byte frames, 2 are taken. A full buffer takes
  // 0.
  if (!wraps) frames = static_cast<std::int32_t>(std::min<std::ptrdiff_t>(frames, (device.recordEnd - write) / frameBytes));
  for (std::int32_t f = 0; f < frames; ++f) {
    // A frame is never split across the end: when wrapping, leftover bytes too few for a whole
    // frame are skipped.
    if (device.recordEnd - write < frameBytes) write = device.recordBegin;
    for (std::int32_t c = 0; c < channels; ++c, write += bytes) {
      WriteSample(write, CaptureSample(buffers[c], f), device.recordFormat);
    }
  }
  // Published once, after the samples, so a reader that acquires the pointer finds everything
  // before it written.
  device.recordWrite.store(write, std::memory_order_release);
  return frames;
}

float ScannedPeak(AudioBuffer* buffer) {
  if (buffer == nullptr) return 0.0f;
  ScanAudioBuffer(*buffer);
  return buffer->peak;
}

// The smallest capacity among the buffers present bounds the block, so CaptureSample never reads
// past one; null buffers set no bound.
std::int32_t CaptureFrames(AudioBuffer* const* buffers, std::int32_t channels, std::int32_t frames) {
  std::int32_t usable = std::max(frames, 0);
  for (std::int32_t c = 0; c < channels; ++c) {
    if (buffers[c] != nullptr) usable = std::min(usable, std::max(buffers[c]->capacity, 0));
  }
  return usable;
}

}  // namespace

void RenderEngineSlice(std::int32_t frames, SliceKind kind) {
  SequencerPlayer& player = ThePlayer();
  player.source = EventSource::Audio;
  // Emptied before the player steps, not after rendering: RenderOfflineBlock still searches this
  // slice's position stamps once the slice is done.
  ResetOutputRings(AudioClockRings(), kRingsAll);
  if (kind == SliceKind::Live) PassInputToKeyMapper(player);
  PlayerTick(player, frames);
  if (kind == SliceKind::Live) FeedScheduledEvents(player);
  RenderAudioBlock(frames);
}

void RenderOutputBlock(AudioDevice& device, std::int32_t frames, DeliverFunction deliver, void* context) {
  const ActivityScope activity;
  // A refused block is not delivered at all, not even as silence; it counts as an underrun.
  if (!device.renderGate.Enter()) {
    device.underrunCount.fetch_add(1);
    device.renderGate.Leave();
    return;
  }
  const std::uint32_t start = ReadMicrosecondClock();
  device.blocksDone.fetch_add(1, std::memory_order_relaxed);
  const std::int32_t n = std::max(frames, 0);
  if (device.IsDeviceLocked()) {
    DeliverSilence(device, n, deliver, context);
  } else {
    for (std::int32_t offset = 0; offset < n;) {
      // With an engine block of 256, 600 frames go out as 256, 256 and 88 at offsets 0, 256 and
      // 512.
      const std::int32_t slice = std::min(n - offset, EngineBlockFrames());
      RenderSlice(device, slice, deliver, context, offset);
      offset += slice;
    }
  }
  MeasureLoad(device, n, start);
  SwitchOffWhenTooSlow();
  device.renderGate.Leave();
}

void DeliverCaptureBlock(AudioDevice& device, AudioBuffer* const* buffers, std::int32_t channels, std::int32_t frames) {
  const ActivityScope activity;
  // Kept out while the GUI changes the record buffer: these frames are lost
  // with the buffer they were meant for.
  const GatePass pass(device.renderGate);
  if (!pass) return;
  device.blocksDone.fetch_add(1, std::memory_order_relaxed);
  const std::int32_t c = buffers == nullptr ? 0 : std::clamp(channels, 0, kDeviceOutputBuffers);
  std::int32_t n = CaptureFrames(buffers, c, frames);
  // The meter runs whether or not anything is recorded; mono input shows 0 on the right.
  if (c >= 1) PutPeakMeter(InputPeakMeter(), ScannedPeak(buffers[0]), c >= 2 ? ScannedPeak(buffers[1]) : 0.0f);
  if (device.recordBegin != nullptr && c >= 1) {
    std::int32_t expected = -1;
    // Succeeds only while the start frame is still -1, so the first recorded block sets it.
    // framesDone does not yet include this block and so names its first frame.
    device.recordStartFrame.compare_exchange_strong(expected,
                                                   static_cast<std::int32_t>(device.framesDone.load()));
    n = Record(device, buffers, c, n);
  }
  // Counts what Record took, so a full buffer that stops at its end no longer advances it.
  device.framesDone.fetch_add(static_cast<std::uint32_t>(n), std::memory_order_relaxed);
}

// Rounds x / 1000 and takes the power of two at or below it, from 16 up to the engine block: 44100
// gives 44, then 32.
std::int32_t BlockSizeForLatency(double x) {
  const double rounded = std::trunc(x / 1000.0 + 0.5);
  const std::int32_t block = EngineBlockFrames();
  // Negated so that a NaN also ends up at the smallest block.
  if (!(rounded >= kSmallestBlock)) return kSmallestBlock;
  if (rounded >= block) return std::bit_floor(static_cast<std::uint32_t>(block));
  return static_cast<std::int32_t>(std::bit_floor(static_cast<std::uint32_t>(rounded)));
}

}  // namespace velto
