#pragma once
// The binary interface of VST 2 plug-ins as this host uses it, declared here
// from the published structure layouts, opcode numbers and flags. Every
// value passed through the dispatcher and the host callback is
// pointer-sized, so the same declarations serve 64-bit plug-ins.
#include <cstdint>

#include "kernel/bytes/FourCC.h"

namespace velto::vst {

struct AEffect;

using HostCallback = std::intptr_t (*)(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                       std::intptr_t value, void* pointer, float option);
using Dispatcher = std::intptr_t (*)(AEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                     void* pointer, float option);
using ProcessFn = void (*)(AEffect* effect, float** inputs, float** outputs, std::int32_t frames);
using SetParameterFn = void (*)(AEffect* effect, std::int32_t index, float value);
using GetParameterFn = float (*)(AEffect* effect, std::int32_t index);
using ProcessDoubleFn = void (*)(AEffect* effect, double** inputs, double** outputs, std::int32_t frames);
using EntryFn = AEffect* (*)(HostCallback host);

struct AEffect {
  std::int32_t magic;
  Dispatcher dispatcher;
  ProcessFn process;  // accumulating
  SetParameterFn setParameter;
  GetParameterFn getParameter;
  std::int32_t numPrograms;
  std::int32_t numParams;
  std::int32_t numInputs;
  std::int32_t numOutputs;
  std::int32_t flags;
  std::intptr_t reserved1;
  std::intptr_t reserved2;
  std::int32_t initialDelay;
  std::int32_t realQualities;
  std::int32_t offQualities;
  float ioRatio;
  void* object;
  void* user;
  std::int32_t uniqueID;
  std::int32_t version;
  ProcessFn processReplacing;
  ProcessDoubleFn processDoubleReplacing;
  char future[56];
};

inline constexpr std::int32_t kEffectMagic = static_cast<std::int32_t>(MakeCode("VstP"));

// AEffect flags.
inline constexpr std::int32_t effFlagsHasEditor = 1;
inline constexpr std::int32_t effFlagsCanReplacing = 0x10;
inline constexpr std::int32_t effFlagsProgramChunks = 0x20;
inline constexpr std::int32_t effFlagsIsSynth = 0x100;

// Dispatcher opcodes.
enum : std::int32_t {
  effOpen = 0,
  effClose = 1,
  effSetProgram = 2,
  effGetProgram = 3,
  effSetProgramName = 4,
  effGetProgramName = 5,
  effGetParamLabel = 6,
  effGetParamDisplay = 7,
  effGetParamName = 8,
  effSetSampleRate = 10,
  effSetBlockSize = 11,
  effMainsChanged = 12,
  effEditGetRect = 13,
  effEditOpen = 14,
  effEditClose = 15,
  effEditIdle = 19,
  effIdentify = 22,
  effGetChunk = 23,
  effSetChunk = 24,
  effProcessEvents = 25,
  effGetProgramNameIndexed = 29,
  effGetOutputProperties = 34,
  effGetEffectName = 45,
  effGetVendorString = 47,
  effCanDo = 51,
  effIdle = 53,
  effGetVstVersion = 58,
  effSetEditKnobMode = 61,
  effGetMidiProgramName = 62,
};

// Host callback opcodes.
enum : std::int32_t {
  audioMasterAutomate = 0,
  audioMasterVersion = 1,
  audioMasterCurrentId = 2,
  audioMasterIdle = 3,
  audioMasterWantMidi = 6,
  audioMasterGetTime = 7,
  audioMasterProcessEvents = 8,
  audioMasterTempoAt = 10,
  audioMasterNeedIdle = 14,
  audioMasterGetSampleRate = 16,
  audioMasterGetBlockSize = 17,
  audioMasterGetOutputLatency = 19,
  audioMasterGetAutomationState = 24,
  audioMasterGetVendorString = 32,
  audioMasterGetProductString = 33,
  audioMasterGetVendorVersion = 34,
  audioMasterCanDo = 37,
  audioMasterGetLanguage = 38,
  audioMasterUpdateDisplay = 42,
};

// The effIdentify answer of a plug-in.
inline constexpr std::intptr_t kIdentifyAnswer = static_cast<std::intptr_t>(MakeCode("NvEf"));

struct VstTimeInfo {
  double samplePos;
  double sampleRate;
  double nanoSeconds;
  double ppqPos;
  double tempo;
  double barStartPos;
  double cycleStartPos;
  double cycleEndPos;
  std::int32_t timeSigNumerator;
  std::int32_t timeSigDenominator;
  std::int32_t smpteOffset;
  std::int32_t smpteFrameRate;
  std::int32_t samplesToNextClock;
  std::int32_t flags;
};

enum : std::int32_t {
  kVstTransportChanged = 1,
  kVstTransportPlaying = 2,
  kVstTransportCycleActive = 4,
  kVstNanosValid = 0x100,
  kVstPpqPosValid = 0x200,
  kVstTempoValid = 0x400,
  kVstBarsValid = 0x800,
  kVstCyclePosValid = 0x1000,
  kVstTimeSigValid = 0x2000,
  kVstSmpteValid = 0x4000,
  kVstClockValid = 0x8000,
};

// What a plug-in says of one of its inputs or outputs.
inline constexpr std::int32_t kVstPinIsStereo = 2;
struct VstPinProperties {
  char label[64];
  std::int32_t flags;
  std::int32_t arrangementType;
  char shortLabel[8];
  char future[48];
};
static_assert(sizeof(VstPinProperties) == 128);

// One MIDI program an instrument names on a channel: the host sets the
// index of the program it asks for, the plug-in fills in the rest. Program
// number and bank selects are -1 where the program does not use them.
struct MidiProgramName {
  std::int32_t thisProgramIndex;
  char name[64];
  std::int8_t midiProgram;
  std::int8_t midiBankMsb;
  std::int8_t midiBankLsb;
  char reserved;
  std::int32_t parentCategoryIndex;
  std::int32_t flags;
};
static_assert(sizeof(MidiProgramName) == 80);

inline constexpr std::int32_t kVstMidiType = 1;

struct VstEvent {
  std::int32_t type;
  std::int32_t byteSize;
  std::int32_t deltaFrames;
  std::int32_t flags;
  char data[16];
};

struct VstMidiEvent {
  std::int32_t type;
  std::int32_t byteSize;
  std::int32_t deltaFrames;
  std::int32_t flags;
  std::int32_t noteLength;
  std::int32_t noteOffset;
  char midiData[4];
  char detune;
  char noteOffVelocity;
  char reserved1;
  char reserved2;
};

// A list of events; `events` really holds numEvents pointers.
struct VstEvents {
  std::int32_t numEvents;
  std::intptr_t reserved;
  VstEvent* events[2];
};

// One dispatcher call with the arguments an opcode does not use left 0.
inline std::intptr_t Dispatch(AEffect* effect, std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                              void* pointer = nullptr, float option = 0.0f) {
  return effect->dispatcher(effect, opcode, index, value, pointer, option);
}

// The sizes every VST 2 host and plug-in agree on.
static_assert(sizeof(VstTimeInfo) == 88);
static_assert(sizeof(VstMidiEvent) == 32 && sizeof(VstEvent) == 32);
static_assert(sizeof(void*) != 8 || sizeof(AEffect) == 192);

}  // namespace velto::vst
