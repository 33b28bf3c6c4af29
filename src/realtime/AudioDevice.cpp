// The audio devices' states, counters, lock and the driver-type dispatch
// they call.
#include "realtime/AudioDevice.h"

#include <cstring>
#include <thread>

#include "kernel/Errors.h"
#include "kernel/RawMemory.h"
#include "realtime/RealTimeEngine.h"

namespace velto {
namespace {

// Until a driver is installed every operation answers 0, so a device can be asked to open without
// a null check.
std::int32_t NoDriver(AudioDevice&) { return 0; }
constexpr AudioDriverSeams kNoDriver{.open = NoDriver, .start = NoDriver, .stop = NoDriver, .close = NoDriver};

AudioDriverSeams& InstalledDriver() {
  static AudioDriverSeams seams = kNoDriver;
  return seams;
}

void NoAudioHook(std::int32_t) {}
constexpr RenderCycleSeams kRenderStandIns{.audioHook = NoAudioHook};

RenderCycleSeams& InstalledRenderCycle() {
  static RenderCycleSeams seams = kRenderStandIns;
  return seams;
}

std::array<std::uint8_t*, 2>& DeviceAreas() {
  static std::array<std::uint8_t*, 2> areas{};
  return areas;
}

// A failed exchange reloads `now`, so the test against zero is repeated on the fresh value. When
// two threads lower a count of 1, one stores 0 and the other then stops.
void LowerNeverBelowZero(std::atomic<std::int32_t>& count) {
  std::int32_t now = count.load();
  while (now > 0 && !count.compare_exchange_weak(now, now - 1)) {
  }
}

}  // namespace

// ---- seams

AudioDriverSeams& TheAudioDriverSeams() { return InstalledDriver(); }
void InstallAudioDriverSeams(const AudioDriverSeams& seams) { InstalledDriver() = seams; }
void ResetAudioDriverSeams() { InstalledDriver() = kNoDriver; }

RenderCycleSeams& TheRenderCycleSeams() { return InstalledRenderCycle(); }
void InstallRenderCycleSeams(const RenderCycleSeams& seams) { InstalledRenderCycle() = seams; }
void ResetRenderCycleSeams() { InstalledRenderCycle() = kRenderStandIns; }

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
  // Only a closed device (state 0) opens. These four steps test the state but do not set it
  // themselves.
  if (state.load() != 0) return 0;
  // Locks left from an earlier opening do not carry over.
  lockCount.store(0);
  return TheAudioDriverSeams().open(*this);
}

std::int32_t AudioDevice::StartDevice() {
  if (state.load() != kDeviceOpen) return 0;
  // Everything is cleared before the driver starts, because a driver may begin rendering from its
  // own thread at once and would otherwise count on from the last run.
  framesDone.store(0);
  driverCounter = 0;
  blocksDone.store(0);
  renderBusy.store(0);
  underrunCount.store(0);
  driverRequests.store(0);
  // Both are switched on only with a threshold of 0; any other value switches them off for this
  // run.
  askReset = ErrorTreshold == 0;
  showUnderrun = ErrorTreshold == 0;
  ResetDeviceClock();
  return TheAudioDriverSeams().start(*this);
}

std::int32_t AudioDevice::StopDevice() {
  if (state.load() != kDeviceStarted) return 0;
  return TheAudioDriverSeams().stop(*this);
}

std::int32_t AudioDevice::CloseDevice() {
  if (state.load() != kDeviceOpen) return 0;
  return TheAudioDriverSeams().close(*this);
}

void AudioDevice::LockDevice(bool on) {
  if (on) {
    lockCount.fetch_add(1);
  } else {
    // An unlock without a matching lock leaves the count at 0, so the next lock still counts.
    LowerNeverBelowZero(lockCount);
  }
}

void AudioDevice::WaitUntilRenderIdle() const {
  for (std::uint32_t spins = 0; renderBusy.load() != 0; ++spins) {
    // Yields once in 64 passes, so a short wait stays quick and a long one gives up the processor.
    // The thread that is rendering must not call this, as it would wait for itself.
    if ((spins & 63) == 63) std::this_thread::yield();
  }
}

double AudioDevice::DeviceLatencyMs() const {
  // Guards the division while no rate is set. 480 frames at 48000 give 10 ms.
  if (settings.sampleRate <= 0) return 0.0;
  return latencyFrames.load() * 1000.0 / settings.sampleRate;
}

// ---- the record device

std::int32_t OpenRecordDevice(const AudioDeviceSettings& settings) {
  AudioDevice& device = AudioInputDevice();
  // Checked before the settings are copied, so a device already open keeps the ones it runs with.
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
  // Both pointers are kept or neither; an empty range with begin equal to end is accepted.
  const bool valid = begin != nullptr && end != nullptr && begin <= end;
  device.recordBegin = valid ? begin : nullptr;
  device.recordEnd = valid ? end : nullptr;
  device.recordEndMode = endMode;
  device.recordFormat = format;
  device.recordStartFrame.store(-1);
  // Writing starts at the buffer's beginning, or at null when the range was refused.
  device.recordWrite.store(device.recordBegin);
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

// From here DeviceArea answers null; only the pointers are dropped.
void ExitDeviceModule() { DeviceAreas().fill(nullptr); }

}  // namespace velto
