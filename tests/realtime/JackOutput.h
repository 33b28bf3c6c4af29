#pragma once
// The engine as a test over a JACK server starts it, and the program's
// audio output set for that server.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/audio/JackAudio.h"
#include "realtime/backends/AudioDevice.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "realtime/core/RealTimeEngine.h"
#include "realtime/core/RealTimeErrors.h"
#include "realtime/mix/AudioEngine.h"
#include "realtime/mix/PeakMeter.h"

namespace velto::test {

// A new user's engine settings, no watchdog, the engine stopped and no
// mixdown running.
inline void ResetEngineForJackRun() {
  ResetAudioEngineSettings();
  SystemTooSlowTreshold = 0;
  AudioEngineState.store(-1);
  MixdownRunning.store(false);
}

// The output device set for the server at the rate on the channels of the
// mask, closed.
inline void SetJackOutput(AudioDevice& device, const std::string& server, std::int32_t rate,
                          std::int32_t outputChannels) {
  device.state.store(0);
  device.settings = AudioDeviceSettings{};
  device.settings.driverType = kDriverJack;
  std::strncpy(device.settings.name, server.c_str(), sizeof device.settings.name - 1);
  device.settings.sampleRate = rate;
  device.settings.outputChannels = outputChannels;
}

// The output stopped and closed, the listening client gone, the engine's
// threads stopped.
inline void StopJackOutputAndEar(platform::JackAudioClient& ear) {
  AudioDevice& device = AudioOutputDevice();
  device.StopDevice();
  device.CloseDevice();
  ear.Close();
  StopRealTime(0);
}

}  // namespace velto::test
