#pragma once
// What the engine needs of the plug-in host, which sits above it: insert
// effects that process a strip's pair, Synth Rack instruments that take MIDI
// events and render into output buffers, parameter changes the dispatcher
// sends them, and the song position the player hands them at every step.
// The host installs its functions; until then the stand-ins leave every
// strip as it is and no instrument exists.
#include <cstdint>

#include "realtime/core/AudioBuffer.h"

namespace velto {

struct AudioPlugIn;

// What an instrument offers the render.
struct InstrumentInfo {
  std::int32_t uniqueId = 0;     // the plug-in's four-character identifier
  std::int32_t parameterCount = 0;
  std::int32_t inputCount = 0;
  std::int32_t outputCount = 0;
  bool canReplace = false;       // has the replacing process call
  bool wantsClearedOutputs = false;
};

// One MIDI event for an instrument (32 bytes, the plug-in interface's layout).
struct InstrumentMidiEvent {
  std::int32_t type;         // 1: MIDI
  std::int32_t byteSize;     // 24
  std::int32_t deltaFrames;  // offset in the slice
  std::int32_t flags;
  std::int32_t noteLength;
  std::int32_t noteOffset;
  std::uint8_t midiData[4];
  std::int8_t detune;
  std::int8_t noteOffVelocity;
  std::int8_t reserved1;
  std::int8_t reserved2;
};
static_assert(sizeof(InstrumentMidiEvent) == 32);

inline constexpr std::int32_t kInstrumentEventLimit = 512;
inline constexpr std::int32_t kInstrumentOutputLimit = 16;

struct AudioPlugInSeams {
  // An insert effect from `in` into `out`, replacing; 0 when it wrote nothing
  // (the strip keeps its own pair).
  std::int32_t (*processEffect)(AudioPlugIn* instance, StripBuffers in, StripBuffers out, std::int32_t frames);
  // False: the instance is no instrument.
  bool (*describeInstrument)(AudioPlugIn* instance, InstrumentInfo& info);
  // A parameter of an effect or instrument (value 0 to 1).
  void (*setParameter)(AudioPlugIn* instance, std::int32_t number, float value);
  void (*instrumentEvents)(AudioPlugIn* instance, const InstrumentMidiEvent* events, std::int32_t count);
  // Renders `frames` frames; `replacing` false adds into the outputs.
  void (*processInstrument)(AudioPlugIn* instance, float* const* inputs, float* const* outputs, std::int32_t frames,
                            bool replacing);
  // The time record handed to plug-ins, filled at every player step.
  void (*fillTimeInfo)(std::int32_t songPosition);
};

AudioPlugInSeams& TheAudioPlugInSeams();
void InstallAudioPlugInSeams(const AudioPlugInSeams& seams);
void ResetAudioPlugInSeams();

}  // namespace velto
