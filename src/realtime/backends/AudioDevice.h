#pragma once
// The device side of the audio engine: the output and input devices with
// their states and counters, the sample-position clock the tick reads, the
// render cycle the output back-ends call for every hand-over, the capture
// path into a record buffer and the main-loop alerts.
//
// Threads: the GUI opens, starts, stops and closes a device and raises its
// lock; the back-end's thread runs RenderOutputBlock and DeliverCaptureBlock;
// the timer thread reads the position clock. Every field more than one of
// them touches is atomic.
#include <array>
#include <atomic>
#include <cstdint>

#include "kernel/bytes/FourCC.h"
#include "realtime/core/AudioBuffer.h"
#include "realtime/core/RealTimeGate.h"

namespace velto {

inline constexpr FourCC kDeviceOpen = MakeCode("OPEN");
inline constexpr FourCC kDeviceStarted = MakeCode("STRT");
inline constexpr FourCC kRecordStopAtEnd = MakeCode("NIL");
inline constexpr FourCC kRecordWrapAtEnd = MakeCode("CYCL");
inline constexpr std::int32_t kRecordFloat = 0;
inline constexpr std::int32_t kRecordInt16 = 1;
inline constexpr std::uint32_t kDriverAsksReset = 1;
inline constexpr int kDeviceOutputBuffers = 16;

// What a device is opened with, in the order the settings keep them.
struct AudioDeviceSettings {
  std::int32_t driverType = 0;   // kDriverJack, kDriverSdl or kDriverAlsa
  std::int32_t systemId = 0;
  std::int32_t deviceIndex = 0;
  std::int32_t sampleRate = 44100;
  std::int32_t inputChannels = 0;   // mask
  std::int32_t outputChannels = 0;  // mask
  std::int32_t bufferCount = 0;
  std::int32_t bufferSize = 0;
  std::int32_t modus = 0;
  char name[32] = {};
};

enum class DeviceDirection { Output, Input };

class AudioBackEnd;

class AudioDevice {
 public:
  explicit AudioDevice(DeviceDirection direction) : direction_(direction) {}
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  DeviceDirection Direction() const { return direction_; }
  bool IsOutput() const { return direction_ == DeviceDirection::Output; }

  // -1 done, 0 refused (wrong state) or failed. Opening takes the back-end
  // of the settings' driver type (none past the three: the open fails),
  // which the device then keeps until it closes.
  std::int32_t OpenDevice();
  std::int32_t StartDevice();
  std::int32_t StopDevice();
  std::int32_t CloseDevice();
  AudioBackEnd* BackEnd() const { return backEnd_.load(); }
  bool IsDeviceStarted() const { return state.load() == kDeviceStarted; }
  bool HasDeviceRun() const { return blocksDone.load(std::memory_order_relaxed) >= 1; }
  // The lock is the render's gate raised without waiting: a locked device
  // still renders, but delivers silence and leaves the player alone.
  void LockDevice(bool on);
  bool IsDeviceLocked() const { return renderGate.IsHeld(); }
  // After LockDevice(true): waits until a render that began before the lock
  // has returned; from then on the render touches nothing but the driver's
  // buffer, so offline work may use the engine and the mixer data.
  void WaitUntilRenderIdle() const { renderGate.WaitIdle(); }
  double DeviceLatencyMs() const;

  // The position clock: written by the render thread after every hand-over,
  // read by the tick; one 64-bit word holds the (samples, time) pair, so a
  // reader never sees half of an update.
  void ResetDeviceClock();
  void AdvanceDeviceClock(std::uint32_t samplesPlayed);
  std::uint32_t GetDevicePosition() const;
  // The same with the microsecond clock's reading given (tests, and the
  // calls above).
  void ResetDeviceClockAt(std::uint32_t now);
  void AdvanceDeviceClockAt(std::uint32_t samplesPlayed, std::uint32_t now);
  std::uint32_t DevicePositionAt(std::uint32_t now) const;
  double RateRemainder() const { return rateRemainder_; }

  AudioDeviceSettings settings;
  std::atomic<FourCC> state{0};  // 0, OPEN or STRT, set by the back-ends
  std::atomic<std::uint32_t> framesDone{0};
  std::int32_t driverCounter = 0;  // the back-end's own
  std::atomic<std::uint32_t> blocksDone{0};
  std::atomic<std::uint32_t> latencyFrames{0};
  std::atomic<std::uint32_t> bufferFrames{0};
  std::atomic<std::uint32_t> underrunCount{0};
  std::atomic<std::uint32_t> driverRequests{0};
  // The GUI's lock against the render cycle, which enters it for every
  // hand-over (a second hand-over while one runs is an underrun); on the
  // input, against the capture pass.
  RealTimeGate renderGate;
  bool askReset = false;
  bool showUnderrun = false;

  // The record buffer of the input device: changed only while the gate
  // keeps the capture pass out (SetRecordBuffer).
  std::uint8_t* recordBegin = nullptr;
  std::uint8_t* recordEnd = nullptr;
  FourCC recordEndMode = 0;
  std::int32_t recordFormat = kRecordFloat;
  std::atomic<std::uint8_t*> recordWrite{nullptr};
  std::atomic<std::int32_t> recordStartFrame{-1};

  // The silent buffers a locked device delivers (render thread).
  std::array<AudioBuffer, kDeviceOutputBuffers> silence{};

 private:
  static std::uint64_t Pack(std::uint32_t samples, std::uint32_t time) {
    return (static_cast<std::uint64_t>(samples) << 32) | time;
  }

  DeviceDirection direction_;
  std::atomic<AudioBackEnd*> backEnd_{nullptr};  // chosen by the GUI, read by the tick
  std::atomic<std::uint64_t> clockPair_{0};
  std::uint32_t lastSamples_ = 0;
  std::uint32_t lastTime_ = 0;
  double rateRemainder_ = 0.0;
};

AudioDevice& AudioOutputDevice();
AudioDevice& AudioInputDevice();

// ---- the render cycle (back-end thread)
// Converts `count` AudioBuffers into the back-end's driver buffer, writing
// from frame `offset` of the hand-over.
using DeliverFunction = void (*)(AudioBuffer* const* buffers, std::int32_t count, void* context, std::int32_t frames,
                                 std::int32_t offset);
// One hand-over of `frames` frames: sliced into engine blocks, each with its
// player step, its MIDI stamped for output and its audio rendered and
// delivered. A locked device gets silence and the player stands still.
void RenderOutputBlock(AudioDevice& device, std::int32_t frames, DeliverFunction deliver, void* context);
// The smoothed render load in percent.
extern std::atomic<double> AudioCpuLoad;

// The input back-end's captured buffers: the input meter and the record buffer.
void DeliverCaptureBlock(AudioDevice& device, AudioBuffer* const* buffers, std::int32_t channels, std::int32_t frames);
void SetRecordBuffer(AudioDevice& device, std::uint8_t* begin, std::uint8_t* end, FourCC endMode, std::int32_t format);

// The input device for Record Audio.
std::int32_t OpenRecordDevice(const AudioDeviceSettings& settings);
std::int32_t StartRecordDevice();
std::int32_t StopRecordDevice();
std::int32_t CloseRecordDevice();
// No hardware input-gain control: always -1.
std::int32_t GetInputGain(std::int32_t control, std::int32_t value);

// A block size for a latency of x = milliseconds x sample rate: the largest
// power of two at most truncate(x / 1000 + 0.5), at least 16, at most the
// engine block.
std::int32_t BlockSizeForLatency(double x);

// ---- GUI main loop
// Reports underruns and the driver's reset requests.
void ServiceAudioEngineAlerts();

// The two staging areas the device module carves at COLD (98304 bytes each)
// for the SDL ring and the ALSA periods.
inline constexpr std::size_t kDeviceAreaBytes = 98304;
std::uint8_t* DeviceArea(int which);
// COLD of the device module: carves the two areas; false when no room.
bool InitDeviceModule();
void ExitDeviceModule();

}  // namespace velto
