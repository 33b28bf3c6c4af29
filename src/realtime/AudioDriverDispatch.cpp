// The driver-type dispatch of the audio devices, the tick's poll of the
// timer-fed back-ends and the back-ends' offers to the program's wiring.
#include "realtime/AudioBackEnds.h"
#include "realtime/AudioOutputSetup.h"
#include "realtime/BoundedWait.h"
#include "realtime/EngineSeams.h"

namespace velto {
namespace {

// A render still running when its device closes (a timer period that came
// late) is waited for, but not for ever.
constexpr std::uint32_t kRenderPatienceMs = 1000;

void WaitForRenderToEnd(const AudioDevice& device) {
  WaitBounded([&] { return device.renderBusy.load() == 0; }, kRenderPatienceMs);
}

std::int32_t OpenDevice(AudioDevice& device) {
  return device.Direction() == DeviceDirection::Output ? OpenOutputDriver(device) : OpenInputDriver(device);
}
std::int32_t StartDevice(AudioDevice& device) {
  return device.Direction() == DeviceDirection::Output ? StartOutputDriver(device) : StartInputDriver(device);
}
std::int32_t StopDevice(AudioDevice& device) {
  return device.Direction() == DeviceDirection::Output ? StopOutputDriver(device) : StopInputDriver(device);
}
std::int32_t CloseDevice(AudioDevice& device) {
  return device.Direction() == DeviceDirection::Output ? CloseOutputDriver(device) : CloseInputDriver(device);
}

std::int32_t ListDevices(std::int32_t driverType, AudioDeviceList& list) {
  switch (driverType) {
    case kDriverJack: return JackDeviceList(list);
    case kDriverSdl: return SdlDeviceList(list);
    case kDriverAlsa: return AlsaOutputDeviceList(list);
    default: list = AudioDeviceList{}; return 0;
  }
}

std::int32_t DeviceSetup(AudioOutputSetup& setup, FourCC mode) {
  switch (setup.working.driverType) {
    case kDriverJack: return JackSetup(setup, mode);
    case kDriverSdl: return SdlSetup(setup, mode);
    case kDriverAlsa: return AlsaOutputSetup(setup, mode);
    default: return 0;
  }
}

}  // namespace

std::int32_t OpenOutputDriver(AudioDevice& device) {
  switch (device.settings.driverType) {
    case kDriverJack: return OpenJack(device);
    case kDriverSdl: return OpenSdlOutput(device);
    case kDriverAlsa: return OpenAlsaOutput(device);
    default: return 0;
  }
}

std::int32_t StartOutputDriver(AudioDevice& device) {
  switch (device.settings.driverType) {
    case kDriverJack: return StartJack(device);
    case kDriverSdl: return StartSdlOutput(device);
    case kDriverAlsa: return StartAlsaOutput(device);
    default: return 0;
  }
}

std::int32_t StopOutputDriver(AudioDevice& device) {
  switch (device.settings.driverType) {
    case kDriverJack: return StopJack(device);
    case kDriverSdl: return StopSdlOutput(device);
    case kDriverAlsa: return StopAlsaOutput(device);
    default: return 0;
  }
}

std::int32_t CloseOutputDriver(AudioDevice& device) {
  if (!IsKnownDriverType(device.settings.driverType)) return 0;
  WaitForRenderToEnd(device);
  switch (device.settings.driverType) {
    case kDriverJack: return CloseJack(device);
    case kDriverSdl: return CloseSdlOutput(device);
    default: return CloseAlsaOutput(device);
  }
}

std::int32_t OpenInputDriver(AudioDevice& device) {
  switch (device.settings.driverType) {
    case kDriverJack: return OpenJackInput(device);
    case kDriverSdl:
    case kDriverAlsa: return OpenAlsaInput(device);
    default: return 0;
  }
}

std::int32_t StartInputDriver(AudioDevice& device) {
  switch (device.settings.driverType) {
    case kDriverJack: return StartJackInput(device);
    case kDriverSdl:
    case kDriverAlsa: return StartAlsaInput(device);
    default: return 0;
  }
}

std::int32_t StopInputDriver(AudioDevice& device) {
  switch (device.settings.driverType) {
    case kDriverJack: return StopJackInput(device);
    case kDriverSdl:
    case kDriverAlsa: return StopAlsaInput(device);
    default: return 0;
  }
}

std::int32_t CloseInputDriver(AudioDevice& device) {
  switch (device.settings.driverType) {
    case kDriverJack: return CloseJackInput(device);
    case kDriverSdl:
    case kDriverAlsa: return CloseAlsaInput(device);
    default: return 0;
  }
}

std::vector<std::string> GetOutputChannelNames() {
  switch (AudioOutputDevice().settings.driverType) {
    case kDriverJack: return JackOutputPairNames();
    case kDriverSdl: return {"SDL Left*Right"};
    case kDriverAlsa: return {"ALSA Left*Right"};
    default: return {};
  }
}

void PollAudioBackEnds() {
  AudioDevice& output = AudioOutputDevice();
  if (output.IsDeviceStarted()) {
    if (output.settings.driverType == kDriverSdl) PollSdlOutput(output);
    if (output.settings.driverType == kDriverAlsa) PollAlsaOutput(output);
  }
  // The input's settings are read only once it runs (they are copied in
  // while it is closed).
  AudioDevice& input = AudioInputDevice();
  if (!input.IsDeviceStarted()) return;
  if (input.settings.driverType == kDriverSdl || input.settings.driverType == kDriverAlsa) PollAlsaInput(input);
}

void AudioBackEndsForAudioDriver(AudioDriverSeams& seams) {
  seams.open = OpenDevice;
  seams.start = StartDevice;
  seams.stop = StopDevice;
  seams.close = CloseDevice;
}

void AudioBackEndsForAudioSetup(AudioSetupSeams& seams) {
  seams.listDevices = ListDevices;
  seams.deviceSetup = DeviceSetup;
  seams.jackAnswers = JackAnswers;
  seams.listInputDevices = AlsaInputDeviceList;
}

void AudioBackEndsForEngine(EngineSeams& seams) { seams.audio.pollBackEnds = PollAudioBackEnds; }

}  // namespace velto
