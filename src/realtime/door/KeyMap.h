#pragma once
// The keyboard map as a window plays and changes it: a key triggered as the
// KeyMap Player would, its sequence, mode and start quantization changed
// under the engine's hold so the render never sees half of it.
#include <cstdint>

#include "model/base/MusicalTime.h"
#include "model/objects/PlayerId.h"

namespace velto {

struct Part;
struct Sequence;

// A key of the keyboard map played from the window (as a note to the
// KeyMap Player would), and what it sounds ended.
void EngineTriggerKey(Part* part, std::int32_t velocity);
void EngineStopKey(Part* part);
// The key lets go of its sequence and takes `sequence` (null: none)
// through `player`, under the engine's hold.
void EngineAssignKeySequence(Part* part, Sequence* sequence, PlayerId player);
// A key's mode ('C', 'G', 'T') and start quantization (0..8).
void EngineSetKeyMode(Part* part, std::uint8_t mode);
std::int32_t EngineKeyQuantize(const Part* part);
void EngineSetKeyQuantize(Part* part, std::int32_t quantize);
// The start offset of a quantization at a song position.
Ticks EngineKeyStartOffset(std::int32_t quantize, Ticks position);

}  // namespace velto
