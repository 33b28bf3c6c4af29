/*
 * Lets a window play and change keyboard map keys by forwarding to the KeyMap Player with User as
 * the event source. The mode and quantization setters take the real-time hold around their change
 * themselves.
 */
#include "realtime/door/KeyMap.h"

#include "model/objects/Part.h"
#include "realtime/core/EventSource.h"
#include "realtime/player/KeyMapPlayer.h"
#include "realtime/player/Player.h"

namespace velto {

void EngineTriggerKey(Part* part, std::int32_t velocity) { TriggerKeyMap(EventSource::User, part, velocity); }
void EngineStopKey(Part* part) { StopKeyMap(EventSource::User, part); }
void EngineAssignKeySequence(Part* part, Sequence* sequence, PlayerId player) {
  AssignKeyMapSequence(part, sequence, player);
}

void EngineSetKeyMode(Part* part, std::uint8_t mode) {
  HoldRealTime(true);
  // A key changing its mode ends what its old mode sounds.
  if (part->mode != mode) StopKeyMap(EventSource::User, part);
  part->mode = mode;
  HoldRealTime(false);
}

std::int32_t EngineKeyQuantize(const Part* part) { return KeyMapQuantize(part); }

void EngineSetKeyQuantize(Part* part, std::int32_t quantize) {
  HoldRealTime(true);
  SetKeyMapQuantize(part, quantize);
  HoldRealTime(false);
}

Ticks EngineKeyStartOffset(std::int32_t quantize, Ticks position) { return KeyMapStartOffset(quantize, position); }

}  // namespace velto
