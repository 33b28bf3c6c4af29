/*
 * Opens the audio input on a ring of bytes that the device fills and the window empties.
 * OpenAudioInput sizes the ring and starts the device, StartCapture moves the read position up to
 * the present, and repeated TakeCapturedFrames calls copy out what has arrived since. The device
 * publishes its write pointer atomically, while the read position belongs to the caller's side
 * alone. CloseAudioInput takes the ring away from the device before freeing it.
 */
#include "realtime/door/AudioInput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "realtime/backends/AudioDevice.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "realtime/mix/AudioMix.h"

namespace velto {

namespace {

constexpr std::int32_t kCaptureRingSeconds = 10;

struct CaptureState {
  AudioDeviceSettings settings;
  std::vector<std::uint8_t> ring;  // whole frames; the input wraps at its end
  std::size_t readAt = 0;
};

CaptureState& Capture() {
  static CaptureState state;
  return state;
}

// The input as the settings remember it (both inputs of the first device
// until a setup chose).
AudioDeviceSettings& InputSettings() {
  // Refilled from the remembered settings on each call, so changes made to this record last only
  // if RememberInputSettings stores them.
  AudioDeviceSettings& settings = Capture().settings;
  settings.driverType = AudioOutDriverType;
  settings.systemId = settings.deviceIndex = RecordInDeviceIndex;
  settings.sampleRate = RecordInSampleRate;
  // A channel mask of 0 means nothing was chosen yet; 0x3 sets the bits of the first two inputs.
  settings.inputChannels = RecordInChannels != 0 ? RecordInChannels : 0x3;
  // The setting keeps up to 255 characters; a device name is cut to what the settings record holds.
  std::snprintf(settings.name, sizeof settings.name, "%.*s", static_cast<int>(sizeof settings.name - 1),
                RecordInDeviceName);
  return settings;
}

void RememberInputSettings(const AudioDeviceSettings& settings) {
  RecordInDeviceIndex = settings.deviceIndex;
  RecordInSampleRate = settings.sampleRate;
  RecordInChannels = settings.inputChannels;
  std::snprintf(RecordInDeviceName, sizeof RecordInDeviceName, "%s", settings.name);
}

// Two bytes for each 16-bit sample. Counting at least one channel keeps the result above 0, as
// TakeCapturedFrames divides by it.
std::int32_t FrameBytes() { return std::max(AudioInputChannels(), 1) * 2; }

}  // namespace

bool RunAudioInputSetup() {
  AudioDeviceSettings& settings = InputSettings();
  // Without a confirmation the remembered settings stay as they were, and the next InputSettings
  // call overwrites whatever the setup left in the record.
  if (RunRecordSetup(settings) == 0) return false;
  RememberInputSettings(settings);
  return true;
}

bool OpenAudioInput() {
  CaptureState& capture = Capture();
  AudioDevice& input = AudioInputDevice();
  if (OpenRecordDevice(InputSettings()) == 0) return false;
  const std::int32_t rate = std::max(input.settings.sampleRate, 1);
  // The size comes from the device's settings after opening: 48000 Hz with two channels takes
  // 48000 * 10 * 4 = 1920000 bytes. It is a whole number of frames, so no frame is split at the
  // wrap.
  capture.ring.assign(static_cast<std::size_t>(rate) * kCaptureRingSeconds * static_cast<std::size_t>(FrameBytes()), 0);
  // Given while the device is stopped: the capture thread reads it only
  // while the device runs.
  SetRecordBuffer(input, capture.ring.data(), capture.ring.data() + capture.ring.size(), kRecordWrapAtEnd,
                  kRecordInt16);
  capture.readAt = 0;
  if (StartRecordDevice() == 0) {
    CloseAudioInput();
    return false;
  }
  return true;
}

void CloseAudioInput() {
  AudioDevice& input = AudioInputDevice();
  StopRecordDevice();
  SetRecordBuffer(input, nullptr, nullptr, 0, kRecordInt16);
  CloseRecordDevice();
  // Freed last, because the device held raw pointers into this memory until it was stopped and its
  // buffer cleared.
  Capture().ring = {};
}

bool AudioInputRuns() { return AudioInputDevice().IsDeviceStarted() && !Capture().ring.empty(); }

std::int32_t AudioInputChannels() {
  return CountDeviceChannels(static_cast<std::uint32_t>(AudioInputDevice().settings.inputChannels));
}

std::int32_t AudioInputRate() { return AudioInputDevice().settings.sampleRate; }

std::int32_t AudioInputLatencyFrames() {
  const AudioDevice& input = AudioInputDevice();
  return input.IsDeviceStarted() ? static_cast<std::int32_t>(input.latencyFrames.load()) : 0;
}

std::int32_t AudioOutputLatencyFrames() {
  const AudioDevice& output = AudioOutputDevice();
  return output.IsDeviceStarted() ? static_cast<std::int32_t>(output.latencyFrames.load()) : 0;
}

void StartCapture() {
  CaptureState& capture = Capture();
  const std::uint8_t* write = AudioInputDevice().recordWrite.load(std::memory_order_acquire);
  // Everything captured before this call is skipped. The remainder turns a write position at the
  // ring's end into 0, so the read position stays inside the ring.
  capture.readAt = write != nullptr && !capture.ring.empty()
                       ? static_cast<std::size_t>(write - capture.ring.data()) % capture.ring.size()
                       : 0;
}

std::int32_t TakeCapturedFrames(std::vector<std::int16_t>& samples, std::int32_t room) {
  CaptureState& capture = Capture();
  const std::uint8_t* write = AudioInputDevice().recordWrite.load(std::memory_order_acquire);
  if (capture.ring.empty() || write == nullptr || room <= 0) return 0;
  // The input leaves its position at the ring's end until its next frame wraps.
  const auto writeAt = static_cast<std::size_t>(write - capture.ring.data()) % capture.ring.size();
  const std::size_t frameBytes = static_cast<std::size_t>(FrameBytes());
  std::size_t taken = 0;
  const std::size_t limit = static_cast<std::size_t>(room) * frameBytes;
  // Equal positions mean empty, so the ring must be drained before the input gets a full round
  // ahead. Wrapped data takes two turns: in a ring of 1000 bytes, reading at 900 with the writer
  // at 100 copies 900 to 1000, then 0 to 100.
  while (capture.readAt != writeAt && taken < limit) {
    const std::size_t end = capture.readAt < writeAt ? writeAt : capture.ring.size();
    // Rounded down to whole frames, so a partly written frame waits for the next call.
    const std::size_t n = std::min(end - capture.readAt, limit - taken) / frameBytes * frameBytes;
    // Less than one frame is left; without this the loop would never advance.
    if (n == 0) break;
    const std::size_t at = samples.size();
    samples.resize(at + n / 2);
    std::memcpy(samples.data() + at, capture.ring.data() + capture.readAt, n);
    capture.readAt += n;
    taken += n;
    if (capture.readAt >= capture.ring.size()) capture.readAt = 0;
  }
  return static_cast<std::int32_t>(taken / frameBytes);
}

}  // namespace velto
