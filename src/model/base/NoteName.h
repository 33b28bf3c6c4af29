#pragma once
// The name of a MIDI note number as the user reads it everywhere: key
// columns, value fields, event columns and program zone labels.
#include <cstdint>

namespace velto {

// "C-2" for 0, "C3" for 60, "G8" for 127; below 0 the octaves go on down
// (-1 is "B-3"), so any number names a real pitch class. The text needs at
// most 16 bytes.
void NoteName(std::int32_t note, char* text);

}  // namespace velto
