#pragma once
// The texts the user reads for MIDI values: note names, pan positions and
// the names of sysex manufacturers. Texts are at most 255 characters.
#include <cstdint>

#include "model/base/NoteName.h"

namespace velto {

inline constexpr std::int32_t kValueTextSize = 256;

// "Fully Left", "50% Left", "Center", "1% Right" ... "Fully Right". With a
// null buffer a program-wide one is used. Returns the text.
const char* MidiPanText(std::int32_t value, char* text);
// The name of a one-byte manufacturer id (its low 7 bits), "Sysex ID $XX"
// for ids without a name.
const char* ManufacturerName(std::int32_t id);

}  // namespace velto
