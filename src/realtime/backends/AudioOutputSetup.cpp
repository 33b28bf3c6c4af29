// The Audio Output Setup flow, its dialog logic and the output device's
// open, start, stop and close from the settings.
#include "realtime/backends/AudioOutputSetup.h"

#include <algorithm>
#include <cstring>

#include "kernel/messages/Errors.h"
#include "kernel/messages/Log.h"
#include "kernel/messages/Question.h"
#include "realtime/backends/AudioBackEnd.h"
#include "realtime/backends/AudioBackEnds.h"
#include "realtime/core/EngineSeams.h"
#include "realtime/player/Player.h"
#include "realtime/core/RealTimeEngine.h"
#include "realtime/core/RealTimeSettings.h"
#include "realtime/sampler/Sampler.h"
#include "realtime/player/Transport.h"

namespace velto {
namespace {

// Without a dialog the choice stands as it was filled in: Enter at once,
// and the question about a missing device answered as it is without a box.
void PressEnter(AudioOutputSetup& setup) {
  HandleAudioOutputEvent(setup, AudioOutputEvent::Ok);
  if (setup.open) HandleAudioOutputEvent(setup, AudioOutputEvent::Cancel);
}
bool CancelPage(AudioDevicePage&) { return false; }
bool CancelRecordSetup(RecordSetupChoices&) { return false; }
void NoDocs(const char*) {}

constexpr AudioSetupSeams kSetupStandIns{.runOutputDialog = PressEnter,
                                         .runDevicePage = CancelPage,
                                         .runRecordSetup = CancelRecordSetup,
                                         .showDocs = NoDocs};

AudioSetupSeams& InstalledSetup() {
  static AudioSetupSeams seams = kSetupStandIns;
  return seams;
}

void CopyRow(char* destination, std::size_t width, const char* source) {
  const std::size_t length = strnlen(source, width - 1);
  std::memcpy(destination, source, length);
  destination[length] = '\0';
}

// The device name and id follow the index: empty and 0 past the list.
void TakeChosenDevice(AudioOutputSetup& setup) {
  AudioDeviceSettings& working = setup.working;
  const AudioDeviceList& list = setup.devices;
  if (working.deviceIndex >= 0 && working.deviceIndex < list.count) {
    const auto row = static_cast<std::size_t>(working.deviceIndex);
    CopyRow(working.name, sizeof working.name, list.names[row].data());
    working.systemId = list.ids[row];
  } else {
    working.name[0] = '\0';
    working.systemId = 0;
  }
}

void Close(AudioOutputSetup& setup, std::int32_t result) {
  setup.result = result;
  setup.open = false;
}

}  // namespace

// ---- seams

AudioSetupSeams& TheAudioSetupSeams() { return InstalledSetup(); }
void InstallAudioSetupSeams(const AudioSetupSeams& seams) { InstalledSetup() = seams; }
void ResetAudioSetupSeams() { InstalledSetup() = kSetupStandIns; }

// ---- the choosers

// JACK when a server answers, that is when it lists one.
std::int32_t FirstRunDriverType() {
  AudioDeviceList servers;
  return AudioBackEndOf(kDriverJack)->ListDevices(DeviceDirection::Output, servers) > 0 ? kDriverJack : kDriverSdl;
}

void FillDriverTypeChooser(AudioOutputSetup& setup, bool reset) {
  setup.driverTypes = {};
  for (int i = 0; i < kDriverTypeCount; ++i) {
    auto& row = setup.driverTypes[static_cast<std::size_t>(i)];
    CopyRow(row.data(), row.size(), DriverTypeName(i));
  }
  setup.driverTypeCount = kDriverTypeCount;
  if (reset) {
    setup.working.driverType = FirstRunDriverType();
  } else if (!IsKnownDriverType(setup.working.driverType)) {
    setup.working.driverType = kDriverSdl;
  }
}

void FillOutputDeviceChooser(AudioOutputSetup& setup, bool reset) {
  AudioDeviceSettings& working = setup.working;
  if (working.driverType != kDriverJack && working.driverType != kDriverSdl) working.driverType = kDriverAlsa;
  setup.devices = AudioDeviceList{};
  AudioBackEndOf(working.driverType)->ListDevices(DeviceDirection::Output, setup.devices);
  if (setup.devices.count < 0 || setup.devices.count > kAudioDeviceRows) setup.devices.count = 0;
  if (reset || working.deviceIndex < 0 || working.deviceIndex >= setup.devices.count) working.deviceIndex = 0;
  TakeChosenDevice(setup);
}

Outcome InitDeviceSetup(AudioOutputSetup& setup) {
  if (!IsKnownDriverType(setup.working.driverType)) return Outcome::Failed;
  return AudioBackEndOf(setup.working.driverType)->Setup(setup, kSetupInit);
}

Outcome EditDeviceSetup(AudioOutputSetup& setup) {
  if (!IsKnownDriverType(setup.working.driverType)) return Outcome::Failed;
  return AudioBackEndOf(setup.working.driverType)->Setup(setup, kSetupEdit);
}

// ---- the dialog

bool HandleAudioOutputEvent(AudioOutputSetup& setup, AudioOutputEvent event) {
  switch (event) {
    case AudioOutputEvent::DriverTypeChanged:
      FillOutputDeviceChooser(setup, false);
      IgnoreOutcome(InitDeviceSetup(setup), "the driver type comes from the chooser of the three");
      return true;
    case AudioOutputEvent::DeviceChanged:
      TakeChosenDevice(setup);
      IgnoreOutcome(InitDeviceSetup(setup), "the driver type comes from the chooser of the three");
      return true;
    case AudioOutputEvent::DeviceSetup:
      IgnoreOutcome(EditDeviceSetup(setup), "the driver type comes from the chooser of the three");
      return true;
    case AudioOutputEvent::Cancel:
      Close(setup, 0);
      return true;
    case AudioOutputEvent::Ok:
      if (setup.working.name[0] == '\0') {
        Question_yn(kNoDeviceQuestion);
        if (AnswerKey() == kYesKey) return true;
      }
      Close(setup, -1);
      return true;
    case AudioOutputEvent::Help:
      TheAudioSetupSeams().showDocs(kAudioSetupHelp);
      return true;
  }
  return false;
}

void RunAudioOutputDialog(AudioOutputSetup& setup, bool reset) {
  FillDriverTypeChooser(setup, reset);
  FillOutputDeviceChooser(setup, reset);
  if (reset) IgnoreOutcome(InitDeviceSetup(setup), "the driver type comes from the chooser of the three");
  setup.reset = reset;
  setup.result = 0;
  setup.open = true;
  TheAudioSetupSeams().runOutputDialog(setup);
  setup.open = false;
}

void RunAudioOutputSetup(std::int32_t reset) {
  const bool wasPlaying = IsPlaying();
  if (wasPlaying && Question({"Yes", kCancel}, "This will stop the sequencer. Continue ?") != 0) return;
  StopPlay(EventSource::User);
  StopRealTime(-1);
  AudioOutputSetup setup;
  setup.working = AudioOutputSettings();
  RunAudioOutputDialog(setup, reset != 0);
  // OK tries the chosen output anew; Cancel keeps what played.
  if (setup.result == -1) {
    StoreAudioOutputSettings(setup.working);
    ForgetAudioOutputFallback();
  }
  StartRealTime();
  if (wasPlaying) IgnoreOutcome(StartPlay(EventSource::User), "Failed only when playing already or without a composition");
}

bool ChooseAudioOutputWhenNoneChosen() {
  // Choosing asks JACK whether a server runs, and that joins it: a user who
  // switched audio off has no business with another program's server.
  if (DisableAudio != 0 || AudioOutDeviceName[0] != '\0') return false;
  AudioOutputSetup setup;
  setup.working = AudioOutputSettings();
  FillDriverTypeChooser(setup, true);
  FillOutputDeviceChooser(setup, true);
  if (setup.working.name[0] == '\0') return false;
  IgnoreOutcome(InitDeviceSetup(setup), "the driver type comes from the chooser of the three");
  StoreAudioOutputSettings(setup.working);
  Log(0, 0, "Audio output chosen : %s, %s", DriverTypeName(setup.working.driverType), setup.working.name);
  return true;
}

// ---- the output device

namespace {

// While the fallback is at hand it tells in words what did not open and
// what plays instead, once; a back-end's own error box would only say it
// first, and at every start. Its report goes to the log meanwhile.
class BackEndErrorsLogged {
 public:
  explicit BackEndErrorsLogged(bool logged) : kept_(ErrorTreshold) {
    if (logged) ErrorTreshold = std::max(kept_, kBoxedLevelAbove);
  }
  ~BackEndErrorsLogged() { ErrorTreshold = kept_; }
  BackEndErrorsLogged(const BackEndErrorsLogged&) = delete;
  BackEndErrorsLogged& operator=(const BackEndErrorsLogged&) = delete;

 private:
  static constexpr std::int32_t kBoxedLevelAbove = 2;  // the back-ends report at level 1
  std::int32_t kept_;
};

}  // namespace

std::int32_t OpenAudioOutput() {
  AudioDevice& device = AudioOutputDevice();
  if (device.state.load() != 0) return 0;
  device.settings = AudioOutputSettings();
  const BackEndErrorsLogged logged(IsKnownDriverType(AudioOutDriverType) && AudioOutDeviceName[0] != '\0');
  // A choice that did not open before in this run is not tried again (and
  // its failure not reported again) until the settings change.
  std::int32_t opened = ChosenOutputFailedBefore(device.settings) ? 0 : device.OpenDevice();
  // A driver type outside the three, or no device chosen, is the user's
  // choice of no output; a chosen device that does not open is not.
  if (opened != -1 && IsKnownDriverType(AudioOutDriverType) && AudioOutDeviceName[0] != '\0') {
    opened = OpenFallbackOutput(device);
  }
  SetPlayerClockBase(ThePlayer());
  if (opened == -1) DropPatchNotes();
  return opened;
}

std::int32_t RunRecordSetup(AudioDeviceSettings& capture) {
  switch (AudioOutDriverType) {
    case kDriverJack: return JackInputsSetup(capture);
    case kDriverSdl:
    case kDriverAlsa: return RecordAudioSetup(capture);
    default: return 0;
  }
}

std::int32_t StartAudioOutput() { return AudioOutputDevice().StartDevice(); }
std::int32_t StopAudioOutput() { return AudioOutputDevice().StopDevice(); }
std::int32_t CloseAudioOutput() { return AudioOutputDevice().CloseDevice(); }

}  // namespace velto
