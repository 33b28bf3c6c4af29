#pragma once
// The MIDI players file and program files.
#include <cstdint>

#include "kernel/base/Outcome.h"

namespace velto {

struct Program;

inline constexpr int kMidiPlayersFileVersion = 1;
inline constexpr int kProgramFileVersion = 90;

// Reads "@AF\Data\Midiplayers.Set" into the program-wide MIDI players:
// Failed when the file does not open or is damaged (the message names it),
// else Done (also for a version it does not know, which leaves the players).
Outcome ReadMidiPlayers();
// The same for the bytes of such a file in memory.
Outcome ReadMidiPlayersImage(std::uint8_t* data, std::uint32_t size);
// Writes all 128 player records.
void SaveMidiPlayers();

// Loads a program file (null path: the sound file dialog) into the current
// project: the new program, or null.
Program* LoadProgramFile(const char* path);
// The same for the bytes of a program file in memory.
Program* LoadProgramImage(std::uint8_t* data, std::uint32_t size);
// Asks for a name (or takes `path` when given) and writes the program with
// the patches and waves its zones play.
void SaveProgramFile(Program* program, const char* path = nullptr);

}  // namespace velto
