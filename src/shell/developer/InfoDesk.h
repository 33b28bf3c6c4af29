#pragma once
// The Info Desk: after a sound data check, a full-screen page whose keys
// show the memory figures and object counts, open the hidden developer
// list and the log options, and (Control+Alt+S) switch on the developer
// menu System Funx for the rest of the run.
#include <cstdint>
#include <string>
#include <vector>

#include "model/objects/Reorganise.h"

namespace velto {

// Memory in bytes.
struct MemoryFigures {
  std::uint64_t application = 0;  // the raw memory arena
  std::uint64_t grafix = 0;       // the frame memory
  std::uint64_t objectTotal = 0;
  std::uint64_t objectUsed = 0;  // live blocks and their alignment
  std::uint64_t objectFree = 0;  // free blocks and the room above the top
};
MemoryFigures CurrentMemoryFigures();

// The lines of the "Memory Info" window (sizes in whole kilobytes).
std::vector<std::string> MemoryInfoText(const MemoryFigures& memory, const ObjectCensus& census);

// The lines the desk itself shows.
std::vector<std::string> InfoDeskLines();

// One key or click on the desk: false when it leaves the desk.
bool HandleInfoDeskEvent();

// The hidden list of F1: "Performance Test", "Show project file version",
// the key lists of the program and interface settings, "Convert KRZ
// File(s)" and "Delete files from Text File".
void ShowSystemList();

// "Info Desk": checks all objects and, when they are sound, runs the desk
// until a key it does not use or a click.
void OpenInfoDesk();

}  // namespace velto
