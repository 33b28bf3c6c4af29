#pragma once
// The MIDI programs an instrument plug-in names (its program names with the
// program change and bank selects that choose each), as the XProgram lists
// of the Synth Rack's instruments read them.
#include <cstdint>

namespace velto {

struct AudioPlugIn;

// No instrument names more programs than one of every program number in
// every bank of one bank select: a larger count is the plug-in's mistake.
inline constexpr std::int32_t kMostMidiPrograms = 128 * 128;

struct InstrumentProgram {
  char name[64] = {};           // always terminated
  std::int32_t program = -1;    // 0..127, or -1 where the program names none
  std::int32_t bankMsb = -1;
  std::int32_t bankLsb = -1;
};

// Asks the instrument for its MIDI program `index` of channel 1 and fills
// `program`; the number of programs it names (0..kMostMidiPrograms), 0 for
// an instance that holds no plug-in or one switched off after a hang.
std::int32_t AskMidiProgram(AudioPlugIn& instrument, std::int32_t index, InstrumentProgram& program);

}  // namespace velto
