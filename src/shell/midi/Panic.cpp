/*
 * Silences and resets MIDI and audio output, for a single player or for everything at once. Panic
 * works from the outside in: an optional restart of real time, then the MIDI ports, the Synth Rack
 * instruments and the audio engine. The current composition's initial events go out last, because
 * an earlier send could be undone by the resets.
 */
#include "shell/midi/Panic.h"

#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Project.h"
#include "realtime/door/Devices.h"
#include "realtime/door/Preview.h"
#include "realtime/door/Transport.h"

namespace velto {
namespace {

constexpr std::uint32_t kControlChange = 0xB0;
constexpr std::uint32_t kAllNotesOffNumber = 123;
constexpr std::uint32_t kResetControllers = 121;
constexpr int kChannels = 16;

// The channel must be 0..15, since it is merged into the low four bits of the status byte: channel
// 2 gives 0xB2.
std::uint32_t ControllerWord(std::uint32_t channel, std::uint32_t controller) {
  return PackMidiWord(kControlChange | channel, controller, 0, 0);
}

}  // namespace

void SendAllNotesOff(PlayerId player) { EngineSendMidiToPlayer(player, ControllerWord(0, kAllNotesOffNumber)); }

void SendResetAllControllers(PlayerId player) { EngineSendMidiToPlayer(player, ControllerWord(0, kResetControllers)); }

void ResetSynthRack() {
  const Project* project = CurrentProject();
  if (project == nullptr) return;
  for (int slot = 0; slot < kSynthRackSlotCount; ++slot) {
    if (SynthSlotPlugin(project, slot) == nullptr) continue;
    for (int channel = 0; channel < kChannels; ++channel) {
      const PlayerId instrument = SynthRackPlayerId(slot, channel);
      const auto on = static_cast<std::uint32_t>(channel);
      EngineSendUserEvent(instrument, kControllerEvent, ControllerWord(on, kAllNotesOffNumber), 0);
      EngineSendUserEvent(instrument, kControllerEvent, ControllerWord(on, kResetControllers), 0);
    }
  }
}

void Panic(std::int32_t hard) {
  // A hard panic restarts real time only if it was already running, so it never starts a stopped
  // engine.
  if (hard != 0 && EngineRealTimeStarted()) {
    EngineStopRealTime(true);  // keeps the raised timer resolution for the restart
    EngineStartRealTime();
  }
  EngineResetMidiPorts();
  ResetSynthRack();
  EngineResetAudio();
  if (const Composition* composition = CurrentComposition()) EngineSendInitialEvents(composition);
}

}  // namespace velto
