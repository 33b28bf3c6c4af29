#pragma once
// Standard MIDI Files and the "Import" command: a MIDI file (format 0 or 1)
// or a part file of another sequencer becomes a new song composition of the
// current project; the current composition is written as a format-1 MIDI
// file with 960 ticks per quarter note.
#include <cstdint>

#include "kernel/base/Outcome.h"
#include "kernel/files/FileTypes.h"
#include "kernel/bytes/FourCC.h"

namespace velto {

inline constexpr FileTypeCode kMidiFileType = MakeCode("MID");
inline constexpr FileTypeCode kPartFileType = MakeCode("PRT");

// "Import": asks for a file and reads it by its type. Done when the project
// came through whole (what was read before a fault stays).
Outcome ImportFile();
// The same for a file already chosen.
Outcome ImportFileAt(const char* path);

// Reads the open shared file as a MIDI file named `name` into a new song
// composition of the current project, which becomes current. Faults unwind
// (load/save layer).
void ReadMidiFile(const char* name);

// The next variable-length number of the shared file: at most 4 bytes
// (0 to 0x0FFFFFFF); a longer one is a format fault.
std::int32_t ReadVarLength();
// Writes `value` (0 to 0x0FFFFFFF) as a variable-length number at
// `destination`; returns the byte behind it.
std::uint8_t* WriteVarLength(std::uint32_t value, std::uint8_t* destination);

// The event type of a channel message's status byte (notes for 0x80 and
// 0x90, poly pressure, controller, program change, after touch, pitch bend).
int EventTypeOfStatus(std::uint8_t status);

// "Export as MIDI File": Done when a file was written.
Outcome ExportMidiFile();

}  // namespace velto
