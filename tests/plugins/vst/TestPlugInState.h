#pragma once
// What the tests' own VST plug-ins keep where their host tests can read it:
// the AEffect's `object` field points at this record.
#include <cstdint>

namespace velto::test {

struct TestPlugInState {
  static constexpr int kMostCalls = 256;
  std::int32_t calls[kMostCalls];  // dispatcher opcodes in the order they came
  std::int32_t callCount;
  std::int32_t program;
  float params[4];
  char programNames[4][32];
  std::int32_t knobMode;
  float sampleRate;
  std::intptr_t blockSize;
  std::int32_t notesOn;            // MIDI note-ons received
  std::int32_t lastNote;
  double lastSamplePos;            // the time info read in the last block
  double lastPpqPos;
  double lastTempo;
  std::int32_t lastTimeFlags;
  std::int32_t idleCalls;
  std::int32_t idleAnswers;        // effIdle answers 1 this many more times
  std::int32_t editorCloses;
  std::int32_t editorIdles;
  // How TestSynth names its MIDI programs: kSoundPrograms as an instrument
  // should, the others as broken ones do.
  enum ProgramNaming : std::int32_t { kSoundPrograms, kNegativeCount, kEndlessGarbage };
  std::int32_t programNaming;
  std::int32_t programNameCalls;   // effGetMidiProgramName calls answered
};

}  // namespace velto::test
