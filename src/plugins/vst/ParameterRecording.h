#pragma once
// How a moved plug-in parameter becomes an event of the edited sound while
// the sequencer records: the common parameters and an effect's first 64
// parameters as Controller events (0 to 3, and parameter + 20), an
// instrument's parameters as Parameter events carrying the float itself.
#include <cstdint>

#include "model/objects/PlayerId.h"
#include "realtime/core/EventSource.h"

namespace velto {

struct AudioPlugIn;

// Effect parameters past this one have no controller number.
inline constexpr std::int32_t kRecordableEffectParams = 64;

// The controller value of a parameter value 0 to 1: (v x 127 + 0.5)
// truncated, held to 0 to 127 (NaN gives 0).
std::int32_t ControllerValueOf(float value);

// While recording: a Controller event with the number and the value's
// controller value, from the thread the source names.
void RecordControllerMove(EventSource source, PlayerId destination, std::int32_t controller, float value);

// While recording: effect parameter p (0-based, the instance's p + 20) moved
// to `value`: a Parameter event for an instrument, else a Controller event
// p + 20 for p below 64. Nothing for other parameters.
void RecordEffectParameterMove(EventSource source, PlayerId destination, bool instrument, std::int32_t p,
                               float value);

// True when the instance is a VST instrument (its moves record as Parameter events).
bool IsInstrumentPlugIn(AudioPlugIn& instance);

}  // namespace velto
