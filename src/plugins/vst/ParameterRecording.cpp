/*
 * Turns parameter moves into events while recording runs and drops them otherwise. An instrument's
 * move keeps its exact float, while an effect's move is rounded to a controller value and goes
 * through RecordControllerMove. Both take their time from the player's published tick counter at
 * the moment of the call.
 */
#include "plugins/vst/ParameterRecording.h"

#include <bit>
#include <cmath>

#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "plugins/vst/VstEffect.h"
#include "realtime/player/Player.h"
#include "realtime/recording/Recording.h"

namespace velto {
namespace {

constexpr std::uint32_t kControllerStatus = 0xB0;

std::int32_t RecordingTime() { return PublishedPlayerPositions().tickCounter; }

}  // namespace

std::int32_t ControllerValueOf(float value) {
  if (!(value > 0.0f)) return 0;  // NaN too
  if (value >= 1.0f) return 127;
  // Adding 0.5 rounds to the nearest step: 0.5 gives 63.5 + 0.5 = 64.
  return static_cast<std::int32_t>(value * 127.0f + 0.5f);
}

void RecordControllerMove(EventSource source, PlayerId destination, std::int32_t controller, float value) {
  if (!IsRecording() || controller < 0 || controller > 127) return;
  const std::uint32_t word = PackMidiWord(kControllerStatus, static_cast<std::uint32_t>(controller),
                                          static_cast<std::uint32_t>(ControllerValueOf(value)), 0);
  RecordEvent(source, kControllerEvent, destination, RecordingTime(), word, 0);
}

void RecordEffectParameterMove(EventSource source, PlayerId destination, bool instrument, std::int32_t p,
                               float value) {
  if (!IsRecording() || p < 0) return;
  if (instrument) {
    const float held = value > 0.0f ? std::fmin(value, 1.0f) : 0.0f;  // NaN too becomes 0
    // The event's second word carries the float's bit pattern, not a converted number, so a reader
    // must cast the bits back.
    RecordEvent(source, kParameterEvent, destination, RecordingTime(), static_cast<std::uint32_t>(p),
                std::bit_cast<std::uint32_t>(held));
  } else if (p < kRecordableEffectParams) {
    // Parameter 0 becomes controller 20 and parameter 63 controller 83; later ones are dropped.
    RecordControllerMove(source, destination, p + 20, value);
  }
}

bool IsInstrumentPlugIn(AudioPlugIn& instance) {
  const vst::AEffect* effect = VstEffectOf(instance);
  return effect != nullptr && (effect->flags & vst::effFlagsIsSynth) != 0;
}

}  // namespace velto
