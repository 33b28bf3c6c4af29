// The audio devices' states, counters and lock, and their way to the
// back-end of their driver type.
#include "realtime/backends/AudioDevice.h"

#include <cstring>

#include "kernel/messages/Errors.h"
#include "kernel/memory/RawMemory.h"
#include "realtime/backends/AudioBackEnd.h"
#include "realtime/backends/AudioBackEnds.h"
#include "realtime/core/RealTimeEngine.h"

namespace velto {
namespace {

// A render still running when its device closes (a timer period that came
// late) is waited for, but not for ever.
constexpr std::uint32_t kRenderPatienceMs = 1000;

std::array<std::uint8_t*, 2>& DeviceAreas() {
  static std::array<std::uint8_t*, 2> areas{};
  return areas;
}

}  // namespace

// ---- the devices

AudioDevice& AudioOutputDevice() {
  static AudioDevice device(DeviceDirection::Output);
  return device;
}

AudioDevice& AudioInputDevice() {
  static AudioDevice device(DeviceDirection::Input);
  return device;
}

std::int32_t AudioDevice::OpenDevice() {
  if (state.load() != 0) return 0;
  // The input's gate keeps its count: a capture pass that saw the device
  // started before its last close may still be on its way through it.
  if (IsOutput()) {
    renderGate.Reset();
    ResetSilentDrive();
  }
  AudioBackEnd* const backEnd = AudioBackEndOf(settings.driverType);
  backEnd_.store(backEnd);
  return backEnd != nullptr && Succeeded(backEnd->Open(*this)) ? -1 : 0;
}

std::int32_t AudioDevice::StartDevice() {
  if (state.load() != kDeviceOpen || BackEnd() == nullptr) return 0;
  framesDone.store(0);
  driverCounter = 0;
  blocksDone.store(0);
  underrunCount.store(0);
  driverRequests.store(0);
  askReset = ErrorTreshold == 0;
  showUnderrun = ErrorTreshold == 0;
  ResetDeviceClock();
  return Succeeded(BackEnd()->Start(*this)) ? -1 : 0;
}

std::int32_t AudioDevice::StopDevice() {
  if (state.load() != kDeviceStarted || BackEnd() == nullptr) return 0;
  return Succeeded(BackEnd()->Stop(*this)) ? -1 : 0;
}

std::int32_t AudioDevice::CloseDevice() {
  if (state.load() != kDeviceOpen || BackEnd() == nullptr) return 0;
  if (IsOutput()) renderGate.WaitIdleFor(kRenderPatienceMs);
  const std::int32_t closed = Succeeded(BackEnd()->Close(*this)) ? -1 : 0;
  if (state.load() == 0) backEnd_.store(nullptr);
  return closed;
}

void AudioDevice::LockDevice(bool on) {
  if (on) {
    renderGate.Raise();
  } else {
    renderGate.Release();
  }
}

double AudioDevice::DeviceLatencyMs() const {
  if (settings.sampleRate <= 0) return 0.0;
  return latencyFrames.load() * 1000.0 / settings.sampleRate;
}

// ---- the record device

std::int32_t OpenRecordDevice(const AudioDeviceSettings& settings) {
  AudioDevice& device = AudioInputDevice();
  if (device.state.load() != 0) return 0;
  device.settings = settings;
  return device.OpenDevice();
}

std::int32_t StartRecordDevice() { return AudioInputDevice().StartDevice(); }
std::int32_t StopRecordDevice() { return AudioInputDevice().StopDevice(); }
std::int32_t CloseRecordDevice() { return AudioInputDevice().CloseDevice(); }
std::int32_t GetInputGain(std::int32_t, std::int32_t) { return -1; }

void SetRecordBuffer(AudioDevice& device, std::uint8_t* begin, std::uint8_t* end, FourCC endMode,
                     std::int32_t format) {
  // A capture pass may still run: a period that saw the input started just
  // before the GUI stopped it. It ends before the buffer changes (a ring
  // that is about to be freed, say), and no pass enters until it has.
  device.renderGate.Raise();
  device.renderGate.WaitIdleFor(kRenderPatienceMs);
  const bool valid = begin != nullptr && end != nullptr && begin <= end;
  device.recordBegin = valid ? begin : nullptr;
  device.recordEnd = valid ? end : nullptr;
  device.recordEndMode = endMode;
  device.recordFormat = format;
  device.recordStartFrame.store(-1);
  device.recordWrite.store(device.recordBegin);
  device.renderGate.Release();
}

// ---- module areas

std::uint8_t* DeviceArea(int which) { return which == 0 || which == 1 ? DeviceAreas()[static_cast<std::size_t>(which)] : nullptr; }

bool InitDeviceModule() {
  for (std::uint8_t*& area : DeviceAreas()) {
    area = static_cast<std::uint8_t*>(TheRawMemory().Reserve(kDeviceAreaBytes));
    if (area == nullptr) return false;
  }
  return true;
}

void ExitDeviceModule() { DeviceAreas().fill(nullptr); }

}  // namespace velto
