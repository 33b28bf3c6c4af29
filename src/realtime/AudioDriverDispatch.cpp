// The driver-type dispatch of the audio devices, the tick's poll of the
// timer-fed back-ends and the back-ends' offers to the program's wiring.
#include <array>

#include "realtime/AudioBackEnds.h"
#include "realtime/AudioOutputSetup.h"
#include "realtime/BoundedWait.h"
#include "realtime/EngineSeams.h"

namespace velto {
namespace {

// A render still running when its device closes (a timer period that came
// late) is waited for, but not for ever.
constexpr std::uint32_t kRenderPatienceMs = 1000;

// Polls device.renderBusy until it reaches 0 or kRenderPatienceMs, 1000 ms, has passed. The
// outcome isn't reported, so CloseOutputDriver goes on to close the device in both cases.
void WaitForRenderToEnd(const AudioDevice& device) {
  WaitBounded([&] { return device.renderBusy.load() == 0; }, kRenderPatienceMs);
}

// The first of two choices: this wrapper and the three after it pick by direction, then the driver
// functions further down pick by driver type. An SDL input device, for example, passes through
// OpenInputDriver and Dispatch to the second row of kInputs and ends in OpenAlsaInput.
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

// An unknown driver type still overwrites the caller's list with an empty one, so entries from a
// previously listed type can't linger.
std::int32_t ListDevices(std::int32_t driverType, AudioDeviceList& list) {
  switch (driverType) {
    case kDriverJack: return JackDeviceList(list);
    case kDriverSdl: return SdlDeviceList(list);
    case kDriverAlsa: return AlsaOutputDeviceList(list);
    default: list = AudioDeviceList{}; return 0;
  }
}

// The type comes from setup.working, not from the open output device, so the back-end asked is the
// one the setup currently holds. An unknown type leaves the setup untouched and returns 0.
std::int32_t DeviceSetup(AudioOutputSetup& setup, FourCC mode) {
  switch (setup.working.driverType) {
    case kDriverJack: return JackSetup(setup, mode);
    case kDriverSdl: return SdlSetup(setup, mode);
    case kDriverAlsa: return AlsaOutputSetup(setup, mode);
    default: return 0;
  }
}

}  // namespace

namespace {

// A back-end's four device operations.
struct DriverOperations {
  // The tables below fill these members by position. All four share one signature, so a changed
  // order would still compile and would call the wrong operation.
  std::int32_t (*open)(AudioDevice&);
  std::int32_t (*start)(AudioDevice&);
  std::int32_t (*stop)(AudioDevice&);
  std::int32_t (*close)(AudioDevice&);
};

// By driver type: JACK, SDL, ALSA. SDL has no input of its own: it records
// through ALSA.
constexpr std::array<DriverOperations, kDriverTypeCount> kOutputs = {{
    {OpenJack, StartJack, StopJack, CloseJack},
    {OpenSdlOutput, StartSdlOutput, StopSdlOutput, CloseSdlOutput},
    {OpenAlsaOutput, StartAlsaOutput, StopAlsaOutput, CloseAlsaOutput},
}};
// Indexed by the driver type's number just like kOutputs, so the rows must keep the order of the
// kDriver constants. The SDL row repeats the ALSA one instead of being left out, which keeps ALSA
// at its own index.
constexpr std::array<DriverOperations, kDriverTypeCount> kInputs = {{
    {OpenJackInput, StartJackInput, StopJackInput, CloseJackInput},
    {OpenAlsaInput, StartAlsaInput, StopAlsaInput, CloseAlsaInput},
    {OpenAlsaInput, StartAlsaInput, StopAlsaInput, CloseAlsaInput},
}};

// The operation of the device's driver type; 0 for a type outside the three.
std::int32_t Dispatch(const std::array<DriverOperations, kDriverTypeCount>& table,
                      std::int32_t (*DriverOperations::*operation)(AudioDevice&), AudioDevice& device) {
  const std::int32_t type = device.settings.driverType;
  // Must come before the lookup, because operator[] of std::array doesn't check its index and a
  // negative type would turn into a huge one in the cast.
  if (!IsKnownDriverType(type)) return 0;
  return (table[static_cast<std::size_t>(type)].*operation)(device);
}

}  // namespace

std::int32_t OpenOutputDriver(AudioDevice& device) {
  // Done before every output open, whatever the driver type, so that a silent drive begun for the
  // previous device isn't carried into this one.
  ResetSilentDrive();
  return Dispatch(kOutputs, &DriverOperations::open, device);
}
std::int32_t StartOutputDriver(AudioDevice& device) { return Dispatch(kOutputs, &DriverOperations::start, device); }
std::int32_t StopOutputDriver(AudioDevice& device) { return Dispatch(kOutputs, &DriverOperations::stop, device); }
std::int32_t CloseOutputDriver(AudioDevice& device) {
  // The wait comes before the back-end's close, which would otherwise run under a render still in
  // progress. An unknown type has no close operation to protect and skips it.
  if (IsKnownDriverType(device.settings.driverType)) WaitForRenderToEnd(device);
  return Dispatch(kOutputs, &DriverOperations::close, device);
}
std::int32_t OpenInputDriver(AudioDevice& device) { return Dispatch(kInputs, &DriverOperations::open, device); }
std::int32_t StartInputDriver(AudioDevice& device) { return Dispatch(kInputs, &DriverOperations::start, device); }
std::int32_t StopInputDriver(AudioDevice& device) { return Dispatch(kInputs, &DriverOperations::stop, device); }
std::int32_t CloseInputDriver(AudioDevice& device) { return Dispatch(kInputs, &DriverOperations::close, device); }

std::vector<std::string> GetOutputChannelNames() {
  switch (AudioOutputDevice().settings.driverType) {
    case kDriverJack: return JackOutputPairNames();
    case kDriverSdl: return {"SDL Left*Right"};
    case kDriverAlsa: return {"ALSA Left*Right"};
    default: return {};
  }
}

// Output and input are looked at separately, so a stopped output doesn't keep a running input from
// being polled. JACK gets no regular poll here, only the test whether its server is gone.
void PollAudioBackEnds() {
  AudioDevice& output = AudioOutputDevice();
  if (output.IsDeviceStarted()) {
    const std::int32_t type = output.settings.driverType;
    // Tested ahead of the regular polls: an ALSA output that is gone is driven on silence and must
    // not also reach PollAlsaOutput in the same tick.
    if ((type == kDriverJack && JackServerGone()) || (type == kDriverAlsa && AlsaOutputGone())) {
      DriveOnSilence(output);
    } else if (type == kDriverSdl) {
      PollSdlOutput(output);
    } else if (type == kDriverAlsa) {
      PollAlsaOutput(output);
    }
  }
  // The input's settings are read only once it runs (they are copied in
  // while it is closed).
  AudioDevice& input = AudioInputDevice();
  if (!input.IsDeviceStarted()) return;
  // SDL is included because its input row in kInputs is the ALSA one, so both types need the same
  // poll.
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
