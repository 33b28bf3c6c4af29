#include "realtime/EngineSeams.h"

#include "realtime/EventDispatch.h"
#include "realtime/Player.h"
#include "realtime/RealTimeEngine.h"

namespace velto {
namespace {

// ---- defaults: nothing sent, no device, no sound
void Nothing() {}
void NothingWith(bool) {}
void NothingForPatch(Patch*) {}
void NothingForPosition(std::int32_t) {}
// -1 is the answer for "no voice started", so a caller needs no special case for a missing
// sampler.
std::int32_t NoVoice(EventSource, Patch*, double, double, std::int32_t) { return -1; }
void NoRelease(EventSource, std::int32_t) {}
void NoQueuedVoice(Patch*, std::uint32_t) {}
void NoEffect(AudioPlugIn*, std::int32_t, float) {}
// Without an audio device the clock base still comes from the engine rate.
void OpenNoOutput() { SetPlayerClockBase(ThePlayer()); }
std::int32_t CloseNoOutput() { return -1; }
double DefaultRate() { return 44100.0; }
std::uint32_t NoFrames() { return 0; }
std::int32_t DefaultBlock() { return 1024; }
bool No() { return false; }
void NoDocs(const char*) {}

EngineSeams StandIns() {
  EngineSeams seams{};
  seams.sound = {.startVoice = NoVoice,
                 .releaseVoice = NoRelease,
                 .queueVoiceStart = NoQueuedVoice,
                 .stopPatchVoices = NothingForPatch,
                 .setEffectParam = NoEffect,
                 .resetAudioEngine = Nothing,
                 .lockAudioEngine = NothingWith,
                 .plugInTime = NothingForPosition};
  seams.audio = {.openOutput = OpenNoOutput,
                 .startOutput = Nothing,
                 .stopOutput = Nothing,
                 .closeOutput = CloseNoOutput,
                 .sampleRate = DefaultRate,
                 .framesRendered = NoFrames,
                 .latencyFrames = NoFrames,
                 .samplePosition = NoFrames,
                 .engineBlockFrames = DefaultBlock};
  seams.gui = {.modifierKeyHeld = No, .showDocs = NoDocs, .escapePressed = No};
  return seams;
}

}  // namespace

EngineSeams& TheEngineSeams() {
  static EngineSeams seams = StandIns();
  return seams;
}

void InstallEngineSeams(const EngineSeams& seams) { TheEngineSeams() = seams; }

void ResetEngineSeams() { TheEngineSeams() = StandIns(); }

}  // namespace velto
