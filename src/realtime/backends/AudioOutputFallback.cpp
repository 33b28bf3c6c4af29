// When the chosen audio output does not open, another one that does plays
// instead, and the user is told once; a JACK server that went away is told
// once, and when the chosen JACK server answers again the program offers to
// reconnect to it.
#include <cstring>
#include <string>

#include "kernel/messages/Log.h"
#include "kernel/messages/Message.h"
#include "kernel/system/OsClock.h"
#include "kernel/messages/Question.h"
#include "realtime/backends/AudioBackEnds.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "realtime/RealTimeEngine.h"
#include "realtime/RealTimeSettings.h"

namespace velto {
namespace {

constexpr const char* kDriverTypeNames[kDriverTypeCount] = {"JACK", "SDL", "ALSA"};
constexpr const char* kJackGoneText =
    "The JACK server has gone: no audio output.\nYou will be asked to reconnect once a JACK server answers again.";
constexpr const char* kReconnectText = "The JACK server '%s' answers.\nConnect the audio output to it ?";
// StopRealTime's argument that keeps the timer period.
constexpr std::int32_t kFallbackKeepTimerPeriod = 1;

struct FallbackState {
  AudioOutputFallback fallback;
  bool goneTold = false;
  bool reconnectDeclined = false;
  std::uint32_t lastProbe = 0;
  bool probed = false;
};

FallbackState& State() {
  static FallbackState state;
  return state;
}

std::string FallbackNameOf(const AudioDeviceSettings& settings) {
  return std::string(settings.name, strnlen(settings.name, sizeof settings.name));
}

// The first device of a driver type with its back-end's defaults; false
// when the type lists none.
bool FirstDeviceOf(std::int32_t type, AudioDeviceSettings& settings) {
  AudioOutputSetup setup;
  setup.working = settings;
  setup.working.driverType = type;
  FillOutputDeviceChooser(setup, true);
  if (setup.working.name[0] == '\0') return false;
  InitDeviceSetup(setup);
  settings = setup.working;
  return true;
}

void TellFallback(AudioOutputFallback& fallback) {
  if (!fallback.pending) return;
  fallback.pending = false;
  const std::string chosen = FallbackNameOf(fallback.chosen);
  const char* chosenType = DriverTypeName(fallback.chosen.driverType);
  if (fallback.found) {
    const std::string used = FallbackNameOf(fallback.used);
    const std::int32_t answer = Question({"OK", kKeepOutputButton, kAudioHardwareButton},
                                         "The audio output %s '%s' did not open.\nPlaying through %s '%s' instead.",
                                         chosenType, chosen.c_str(), DriverTypeName(fallback.used.driverType),
                                         used.c_str());
    if (answer == 1) StoreAudioOutputSettings(fallback.used);
    if (answer == 2) RunAudioOutputSetup(0);
    return;
  }
  const std::int32_t answer =
      Question({"OK", kAudioHardwareButton}, "The audio output %s '%s' did not open, nor any other.\nYou won't hear any audio.",
               chosenType, chosen.c_str());
  if (answer == 1) RunAudioOutputSetup(0);
}

// The chosen JACK output is not playing: its server went, or it did not
// open at the start. (Not while the engine runs without audio.)
bool WaitingForJack() {
  if (DisableAudio != 0 || AudioOutDriverType != kDriverJack || AudioOutDeviceName[0] == '\0' || !RealTimeStarted()) {
    return false;
  }
  const AudioDevice& output = AudioOutputDevice();
  if (output.settings.driverType == kDriverJack && output.state.load() != 0) return JackServerGone();
  return true;
}

void TellJackGone(FallbackState& state) {
  if (!JackServerGone()) {
    state.goneTold = false;
    return;
  }
  if (state.goneTold) return;
  state.goneTold = true;
  Log(kJackModule, 0, "JACK server has gone");
  Message(kJackGoneText);
}

bool ProbeDue(FallbackState& state) {
  const std::uint32_t now = TickCount();
  if (state.probed && now - state.lastProbe < kJackProbeIntervalMs) return false;
  state.probed = true;
  state.lastProbe = now;
  return true;
}

void OfferReconnect(FallbackState& state) {
  if (!WaitingForJack()) {
    state.reconnectDeclined = false;
    return;
  }
  if (state.reconnectDeclined || !ProbeDue(state) || !JackServerNamedAnswers(AudioOutDeviceName)) return;
  Question_yn(kReconnectText, AudioOutDeviceName);
  if (AnswerKey() != kYesKey) {
    state.reconnectDeclined = true;
    return;
  }
  StopRealTime(kFallbackKeepTimerPeriod);
  StartRealTime();
}

}  // namespace

const char* DriverTypeName(std::int32_t type) {
  return IsKnownDriverType(type) ? kDriverTypeNames[type] : "?";
}

const AudioOutputFallback& LastAudioOutputFallback() { return State().fallback; }
void ForgetAudioOutputFallback() { State().fallback = AudioOutputFallback{}; }

std::int32_t OpenFallbackOutput(AudioDevice& device) {
  AudioOutputFallback& fallback = State().fallback;
  fallback = AudioOutputFallback{};
  fallback.pending = true;
  fallback.chosen = AudioOutputSettings();
  for (std::int32_t type = 0; type < kDriverTypeCount && device.state.load() == 0; ++type) {
    AudioDeviceSettings candidate = fallback.chosen;
    if (type == fallback.chosen.driverType || !FirstDeviceOf(type, candidate)) continue;
    device.settings = candidate;
    if (device.OpenDevice() != -1) continue;
    fallback.found = true;
    fallback.used = candidate;
    Log(0, 0, "Audio output %s '%s' did not open; %s '%s' plays", DriverTypeName(fallback.chosen.driverType),
        fallback.chosen.name, DriverTypeName(type), candidate.name);
    return -1;
  }
  device.settings = fallback.chosen;
  return 0;
}

void ServiceAudioOutputNotices() {
  FallbackState& state = State();
  TellFallback(state.fallback);
  TellJackGone(state);
  OfferReconnect(state);
}

}  // namespace velto
