// When the chosen audio output does not open, another one that does plays
// instead, and the user is told once; an output that plays nothing is told
// once, in words; a JACK server that went away is told once, and when the
// chosen JACK server answers again the program offers to reconnect to it.
#include <algorithm>
#include <cstring>
#include <string>

#include "kernel/messages/Log.h"
#include "kernel/messages/Message.h"
#include "kernel/base/OsClock.h"
#include "kernel/messages/Question.h"
#include "realtime/backends/AudioBackEnds.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "realtime/core/RealTimeEngine.h"
#include "realtime/core/RealTimeSettings.h"

namespace velto {
namespace {

constexpr const char* kDriverTypeNames[kDriverTypeCount] = {"JACK", "SDL", "ALSA"};
constexpr const char* kJackGoneText =
    "The JACK server has gone: no audio output.\nYou will be asked to reconnect once a JACK server answers again.";
constexpr const char* kReconnectText = "The JACK server '%s' answers.\nConnect the audio output to it ?";
constexpr const char* kChooseOutputText = "Choose an output in the System menu, \"Audio Hardware\".";
constexpr const char* kSilentAlsaDevice = "null";
// StopRealTime's argument that keeps the timer period.
constexpr std::int32_t kFallbackKeepTimerPeriod = 1;

struct FallbackState {
  AudioOutputFallback fallback;
  bool failedBefore = false;  // fallback.chosen did not open in this run
  std::string paceTold;       // the output whose pacing was told in this run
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

std::string Described(const AudioDeviceSettings& settings) {
  return std::string(DriverTypeName(settings.driverType)) + " '" + FallbackNameOf(settings) + "'";
}

bool SameOutput(const AudioDeviceSettings& a, const AudioDeviceSettings& b) {
  return a.driverType == b.driverType && FallbackNameOf(a) == FallbackNameOf(b);
}

// True the first time a notice is due: the same one told at an earlier
// start (kept in the settings) is only logged.
bool NoticeDue(const std::string& notice) {
  if (notice == AudioOutNoticeTold) {
    Log(0, 0, "%s (told before)", notice.c_str());
    return false;
  }
  const std::size_t length = std::min(notice.size(), sizeof AudioOutNoticeTold - 1);
  std::memcpy(AudioOutNoticeTold, notice.data(), length);
  AudioOutNoticeTold[length] = '\0';
  return true;
}

// The first device of a driver type that plays (or, with `silent`, the first
// that plays nothing) with its back-end's defaults; false when there is none.
bool FirstDeviceOf(std::int32_t type, AudioDeviceSettings& settings, bool silent) {
  AudioOutputSetup setup;
  setup.working = settings;
  setup.working.driverType = type;
  FillOutputDeviceChooser(setup, true);
  for (std::int32_t row = 0; row < setup.devices.count; ++row) {
    const auto& name = setup.devices.names[static_cast<std::size_t>(row)];
    AudioDeviceSettings candidate = setup.working;
    std::memcpy(candidate.name, name.data(), std::min(sizeof candidate.name, name.size()));
    candidate.name[sizeof candidate.name - 1] = '\0';
    if (PlaysNothing(candidate) != silent) continue;
    setup.working.deviceIndex = row;
    FillOutputDeviceChooser(setup, false);
    IgnoreOutcome(InitDeviceSetup(setup), "the driver type comes from the chooser of the three");
    settings = setup.working;
    return true;
  }
  return false;
}

void TellFallback(FallbackState& state) {
  AudioOutputFallback& fallback = state.fallback;
  if (!fallback.pending) return;
  fallback.pending = false;
  const std::string chosen = Described(fallback.chosen);
  if (fallback.found && !fallback.silent) {
    const std::string used = Described(fallback.used);
    if (!NoticeDue(chosen + " > " + used)) return;
    const std::int32_t answer = Question({"OK", kKeepOutputButton, kAudioHardwareButton},
                                         "The audio output %s did not open.\nPlaying through %s instead.",
                                         chosen.c_str(), used.c_str());
    if (answer == 1) StoreAudioOutputSettings(fallback.used);
    if (answer == 2) RunAudioOutputSetup(0);
    return;
  }
  // What plays in its place (if anything) plays nothing: its pacing is told here.
  if (fallback.found) state.paceTold = Described(fallback.used);
  if (!NoticeDue(chosen + " > nothing")) return;
  const std::int32_t answer =
      Question({"OK", kAudioHardwareButton},
               "The audio output %s did not open, nor any other that plays: nothing will be heard.\n%s", chosen.c_str(),
               kChooseOutputText);
  if (answer == 1) RunAudioOutputSetup(0);
}

// An output the clock paces plays nothing the user would hear.
void TellSelfPaced(FallbackState& state) {
  if (!RealTimeStarted() || !AudioOutputSelfPaced()) return;
  const std::string output = Described(AudioOutputDevice().settings);
  if (state.paceTold == output) return;
  state.paceTold = output;
  if (!NoticeDue(output + " plays nothing")) return;
  const std::int32_t answer = Question(
      {"OK", kAudioHardwareButton},
      "The audio output %s takes the sound without playing it: nothing will be heard.\nThe program keeps time by its "
      "own clock. %s",
      output.c_str(), kChooseOutputText);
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
  // OK and Cancel rather than Yes and No: Return answers it, as the box's
  // Return answers OK, and Escape leaves the output as it is.
  if (Question({"OK", kCancel}, kReconnectText, AudioOutDeviceName) != 0) {
    state.reconnectDeclined = true;
    return;
  }
  ForgetAudioOutputFallback();
  StopRealTime(kFallbackKeepTimerPeriod);
  StartRealTime();
}

}  // namespace

const char* DriverTypeName(std::int32_t type) {
  return IsKnownDriverType(type) ? kDriverTypeNames[type] : "?";
}

const AudioOutputFallback& LastAudioOutputFallback() { return State().fallback; }
void ForgetAudioOutputFallback() {
  FallbackState& state = State();
  state.fallback = AudioOutputFallback{};
  state.failedBefore = false;
  state.paceTold.clear();
}

bool PlaysNothing(const AudioDeviceSettings& settings) {
  return settings.driverType == kDriverAlsa && FallbackNameOf(settings) == kSilentAlsaDevice;
}

bool AudioOutputSelfPaced() {
  const AudioDevice& output = AudioOutputDevice();
  return output.IsDeviceStarted() && output.settings.driverType == kDriverAlsa && AlsaOutputSelfPaced();
}

bool ChosenOutputFailedBefore(const AudioDeviceSettings& settings) {
  const FallbackState& state = State();
  return state.failedBefore && SameOutput(state.fallback.chosen, settings);
}

std::int32_t OpenFallbackOutput(AudioDevice& device) {
  FallbackState& state = State();
  AudioOutputFallback& fallback = state.fallback;
  const bool again = ChosenOutputFailedBefore(AudioOutputSettings());
  if (again && fallback.found) {
    // What played in its place the last time is tried first, without a word.
    device.settings = fallback.used;
    if (device.OpenDevice() == -1) return -1;
  }
  fallback = AudioOutputFallback{};
  fallback.pending = !again;
  fallback.chosen = AudioOutputSettings();
  state.failedBefore = true;
  // A device that plays nothing only when none plays.
  for (const bool silent : {false, true}) {
    for (std::int32_t type = 0; type < kDriverTypeCount && device.state.load() == 0; ++type) {
      AudioDeviceSettings candidate = fallback.chosen;
      if ((type == fallback.chosen.driverType && !silent) || !FirstDeviceOf(type, candidate, silent)) continue;
      if (SameOutput(candidate, fallback.chosen)) continue;
      device.settings = candidate;
      if (device.OpenDevice() != -1) continue;
      fallback.found = true;
      fallback.silent = PlaysNothing(candidate);
      fallback.used = candidate;
      Log(0, 0, "Audio output %s did not open; %s plays", Described(fallback.chosen).c_str(),
          Described(candidate).c_str());
      return -1;
    }
  }
  device.settings = fallback.chosen;
  return 0;
}

void ServiceAudioOutputNotices() {
  FallbackState& state = State();
  TellFallback(state);
  TellSelfPaced(state);
  TellJackGone(state);
  OfferReconnect(state);
}

}  // namespace velto
