#pragma once
// The engine's run and its devices as the shell's commands, fields and start
// use them: started and stopped, the audio and MIDI hardware set up, the
// MIDI output ports, the output device, silenced and reset (Panic), and
// what the engine's threads left for the user.
#include <cstdint>

namespace velto {

// The engine started (timer, devices, MIDI ports) or stopped; stopped with
// `keepTimerPeriod` when it starts again at once.
void EngineStartRealTime();
void EngineStopRealTime(bool keepTimerPeriod);
bool EngineRealTimeStarted();
// The milliseconds a driver is given after letting a device go and before
// taking it back (the technical preferences' slow opening).
std::int32_t DeviceSettleMs();

// ---- the hardware's setup
// The setup dialogs of the audio output (`reset` non-zero: from the first
// page) and of the MIDI ports (`restart` -1: the engine restarts with them).
void RunAudioOutputSetupDialog(std::int32_t reset);
void RunMidiHardwareSetupDialog(std::int32_t restart);
// True when the user asked for the real-time setup afresh (the technical
// preferences' reset); the ask is forgotten once it is done.
bool HardwareSetupAsked();
void ForgetHardwareSetupAsk();
// The audio and MIDI hardware set up again as that reset asks: the finest
// timer resolution, the default priority when none was ever chosen, then
// the audio output's and the MIDI ports' setup dialogs.
void SetUpHardwareAfresh();
// The audio output chosen when the settings name none; false when none is
// there to choose.
bool ChooseAudioOutputIfNone();

// ---- the devices
// The MIDI output ports: how many a player may name, how many there are,
// and one's name.
inline constexpr std::int32_t kMidiOutputPortLimit = 8;
std::int32_t MidiOutputCount();
const char* MidiOutputName(std::int32_t port);
// The MIDI output ports named from the system's devices before they open.
void NameMidiOutputPorts();
// Every MIDI player record emptied.
void EngineClearMidiPlayers();
// True while the audio output device runs (a preview without it is not heard).
bool EngineOutputRunning();
// The output rate the audio device was asked for (a plain read: any thread).
std::int32_t AudioOutputRate();
// Every MIDI output port silenced and reset, and the audio engine's voices
// and effect tails with it (Panic).
void EngineResetMidiPorts();
void EngineResetAudio();
// What the engine's threads left for the user: errors and the audio
// device's alerts, shown now.
void ShowEngineAlerts();

}  // namespace velto
