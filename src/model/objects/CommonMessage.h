#pragma once
// The fixed messages for a missing current object.

namespace velto {

enum CommonMessageCode : int {
  kOutOfMemoryMessage = 0,
  kNoCurrentComposition = 1,
  kNoCurrentPart = 2,
  kNoCurrentSequence = 3,
  kNoCurrentEvent = 4,
  kNoMidiInputPlayer = 5,
  kNoCurrentPatch = 6,
  kNoCurrentWave = 7,
  kNoCurrentProgram = 8,
  kNoCurrentProject = 9,
  kNothingSelected = 10,
};

// The text of a code, or null for a code without one.
const char* CommonMessageText(int code);
// Shows it as a brief message; codes without a text show nothing.
void CommonMessage(int code);

}  // namespace velto
