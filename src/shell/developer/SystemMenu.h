#pragma once
// The developer's System Menu of the hardware module: the object memory's
// figures and the MIDI driver's counters drawn straight onto the screen,
// and eight spare values any code may set while it is being examined.
#include <array>
#include <cstdint>
#include <string>

#include "kernel/memory/ObjectMemory.h"

namespace velto {

// Dm1 ... Dm8: nothing in the program depends on them.
std::array<std::int32_t, 8>& DiagnosticValues();

// The menu loop: "Memory Info", "Timer Plot", "Audio Info", "Midi Info",
// "Dummies" until no choice is made.
void RunSystemMenu();

// The lines the pages draw.
std::array<std::string, 5> MemoryInfoLines(const HeapStatistics& statistics);
std::array<std::string, 12> MidiInfoLines();
std::array<std::string, 8> DiagnosticValueLines();
// F1 of "Midi Info": every counter to 0.
void ClearMidiInfoCounters();
// F2 of "Midi Info": "Flags=%l,br=%l" of each of the 128 sysex input
// buffers, and the window "Notepad" showing them.
std::array<std::string, 128> SysexBufferLines();
void ShowSysexBuffers();
// F2 of "Dummies": the dialog of the eight values.
void EditDiagnosticValues();

}  // namespace velto
