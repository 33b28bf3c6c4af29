#pragma once
// The MIDI Monitor (hidden command XTMM): a full-screen display of the MIDI
// messages arriving at the inputs, one hexadecimal cell per byte. It reads
// the engine's MIDI-input and sysex-input rings with positions of its own,
// so the engine keeps receiving everything it shows.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kernel/base/Outcome.h"
#include "kernel/bytes/FourCC.h"

namespace velto {

// Program-wide for the run; not kept in settings files.
struct MidiMonitorSettings {
  std::int32_t paging = 0;   // a full screen waits for a key
  std::int32_t showF8 = -1;  // MIDI clock
  std::int32_t showFE = 0;   // active sensing
};
MidiMonitorSettings& TheMidiMonitorSettings();
// The settings as at the start of the run, and the info page unshown.
void ResetMidiMonitor();

// Whether a short message (status in the lowest byte) is shown.
bool MonitorShows(std::uint32_t word, const MidiMonitorSettings& settings);
// The four bytes of a short message as upper-case hexadecimal pairs.
std::vector<std::string> ShortMessageCells(std::uint32_t word);
// A sysex message as "<F0...F7>" in lines of at most kSysexBytesPerLine
// bytes, so that no line text grows past 255 characters.
inline constexpr std::size_t kSysexBytesPerLine = 126;
std::vector<std::string> SysexMessageLines(std::span<const std::uint8_t> message);

// Where the next cell goes; the wrap and the clearing of new lines.
struct MonitorCursor {
  std::int32_t y = 0;
  std::int32_t x = 0;
};

void MidiMonitor();

// The module TOOL: its start fills the project notepad with blanks; Done.
Outcome InitToolModule(FourCC phase);
void ExitToolModule();

}  // namespace velto
