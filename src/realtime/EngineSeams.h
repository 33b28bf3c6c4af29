#pragma once
// Stand-ins for the parts of the engine that come later: the MIDI port
// driver and MIDI input processing. The tick, the player and the dispatcher
// call them through these function pointers. Each starts as a harmless
// stand-in (nothing is sent); the program's wiring (src/app)
// installs the real functions, and tests set fakes and put the stand-ins
// back with ResetEngineSeams().
#include <atomic>
#include <cstdint>

#include "model/PlayerId.h"
#include "realtime/EventSource.h"

namespace velto {

// MIDI port driver.
struct MidiPortSeams {
  void (*sendShortMidi)(std::int32_t port, std::uint32_t word);
  // Queues a sysex message; returns the queue entry's remaining-length word
  // (0 once sent) or null when refused.
  const std::atomic<std::int32_t>* (*queueSysexOutput)(std::int32_t port, const std::uint8_t* bytes,
                                                       std::int32_t length);
  void (*flushSysexOutput)();
  void (*pumpSysexInput)();
  void (*pumpSysexOutput)();
  void (*openPorts)();   // MIDI-input hook, inputs, then outputs
  void (*closePorts)();
  void (*waitSysexOutput)();  // until every sysex queue is empty
};

// MIDI input processing (fed by the MIDI input ring and the sysex ring).
struct MidiInputSeams {
  void (*processMidiInput)();
  void (*recordSysexInput)();
};

// GUI services the error report needs.
struct RealTimeGuiSeams {
  bool (*modifierKeyHeld)();
  void (*showDocs)(const char* anchor);
  bool (*escapePressed)();   // polled while waiting for a sysex transmission
};

struct EngineSeams {
  MidiPortSeams midi;
  MidiInputSeams midiInput;
  RealTimeGuiSeams gui;
};

// The seams as now installed: read them, and tests may set single members.
EngineSeams& TheEngineSeams();
// Replaces the whole family (the program's wiring does this once).
void InstallEngineSeams(const EngineSeams& seams);
// Puts the stand-ins back.
void ResetEngineSeams();

}  // namespace velto
