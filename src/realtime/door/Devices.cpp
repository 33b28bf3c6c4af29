/*
 * Passes the shell's device commands straight to the engine, so that callers need none of the
 * engine's own headers. Starting, stopping, the setup dialogs, port names and resets each forward
 * to one engine function, while the settings behind them are engine globals read or written here.
 * A reset of the hardware setup is a flag that callers poll, act on with SetUpHardwareAfresh and
 * then clear themselves, since the setup leaves the flag standing.
 */
#include "realtime/door/Devices.h"

#include "model/objects/MidiPlayerTable.h"
#include "realtime/backends/AudioDevice.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "realtime/core/RealTimeEngine.h"
#include "realtime/core/RealTimeErrors.h"
#include "realtime/core/RealTimeSettings.h"
#include "realtime/midi/MidiDriver.h"
#include "realtime/midi/MidiHardwareSetup.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/sampler/Sampler.h"

namespace velto {

void EngineStartRealTime() { StartRealTime(); }
void EngineStopRealTime(bool keepTimerPeriod) { StopRealTime(keepTimerPeriod ? -1 : 0); }
bool EngineRealTimeStarted() { return RealTimeStarted(); }
std::int32_t DeviceSettleMs() { return OpenRltmSlowly; }

void RunAudioOutputSetupDialog(std::int32_t reset) { RunAudioOutputSetup(reset); }
void RunMidiHardwareSetupDialog(std::int32_t restart) { RunMidiHardwareSetup(restart); }
bool HardwareSetupAsked() { return ResetRltmSetup != 0; }
void ForgetHardwareSetupAsk() { ResetRltmSetup = 0; }

void SetUpHardwareAfresh() {
  TimerResolution = 1;
  // A priority the user has chosen survives the reset, because 0 replaces just the never-chosen
  // mark.
  if (RealTimePriority == kRealTimePriorityNeverChosen) RealTimePriority = 0;
  RunAudioOutputSetup(-1);
  RunMidiHardwareSetup(0);
}

bool ChooseAudioOutputIfNone() { return ChooseAudioOutputWhenNoneChosen(); }

// The header states the limit as a plain number, so a change of kMidiPorts stops the build here
// instead of letting the two drift apart.
static_assert(kMidiOutputPortLimit == kMidiPorts);

std::int32_t MidiOutputCount() { return MidiOutputPortCount; }
const char* MidiOutputName(std::int32_t port) { return MidiOutPortName(port); }
void NameMidiOutputPorts() { NameMidiOutputs(); }
void EngineClearMidiPlayers() { ClearMidiPlayers(); }
bool EngineOutputRunning() { return AudioOutputDevice().IsDeviceStarted(); }
std::int32_t AudioOutputRate() { return AudioOutSampleRate; }
void EngineResetMidiPorts() { ResetAllPorts(); }
void EngineResetAudio() { ResetAudioEngine(); }

void ShowEngineAlerts() {
  ShowRealTimeErrors();
  ServiceAudioEngineAlerts();
}

}  // namespace velto
