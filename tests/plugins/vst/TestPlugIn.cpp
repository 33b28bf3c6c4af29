// The tests' own VST 2 plug-ins, one source built as several libraries by
// TEST_PLUGIN_KIND:
//   0 "TestGain": stereo effect, 4 parameters, 4 programs; output = input x 2 x p0
//   1 "TestChunk": the same, keeping its programs as chunks
//   2 "TestSynth": instrument, no inputs, 2 outputs; a held note plays 0.25;
//     names its MIDI programs (as TestPlugInState::programNaming says)
//   3 "TestCrash": crashes when its entry is called
//   4 "TestHang": never returns from its entry
//   5 "TestWide": an effect with 4 inputs (a layout hosts refuse)
//   6 "TestFault": a gain that loads and checks well, then faults in its
//     first processing call (a memory fault, as a broken plug-in would)
//   7 "TestStall": a gain that loads and checks well, then never returns
//     from its first processing call
//   8 "TestMainOnly": the gain, its entry exported only as "Main"
//   9 "TestNoEntry": the gain, its entry under a name no host looks for
//  10 "TestLateFault": a gain with a faint hum of its own (so the host keeps
//     calling it over silence) that works until a file "FaultNow" lies in
//     the home folder ($HOME), then faults in its next processing call
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <X11/Xlib.h>

#include "plugins/vst/VstInterface.h"
#include "TestPlugInState.h"

#ifndef TEST_PLUGIN_KIND
#define TEST_PLUGIN_KIND 0
#endif

#if TEST_PLUGIN_KIND == 8
#define TEST_PLUGIN_ENTRY Main
#elif TEST_PLUGIN_KIND == 9
#define TEST_PLUGIN_ENTRY NotAPlugInEntry
#else
#define TEST_PLUGIN_ENTRY VSTPluginMain
#endif

namespace {

using velto::test::TestPlugInState;
namespace vst = velto::vst;

struct Editor {
  Display* display;
  Window window;
  std::int16_t rect[4];  // top, left, bottom, right
};

struct Plug {
  vst::AEffect effect;
  TestPlugInState state;
  vst::HostCallback host;
  bool noteHeld;
  Editor editor;
};

// The editor: a blue field with a yellow bar, drawn into a child window of
// the window the host hands over.
void OpenEditor(Plug& plug, void* parent) {
  Editor& editor = plug.editor;
  editor.display = XOpenDisplay(nullptr);
  if (editor.display == nullptr) return;
  editor.window = XCreateSimpleWindow(editor.display, reinterpret_cast<Window>(parent), 0, 0, 200, 120, 0, 0, 0x3060A0);
  XMapWindow(editor.display, editor.window);
  XSync(editor.display, False);
}

void DrawEditor(Plug& plug) {
  Editor& editor = plug.editor;
  if (editor.display == nullptr) return;
  XClearWindow(editor.display, editor.window);
  GC gc = XCreateGC(editor.display, editor.window, 0, nullptr);
  XSetForeground(editor.display, gc, 0xF0D020);
  XFillRectangle(editor.display, editor.window, gc, 20, 50, 160, 20);
  XFreeGC(editor.display, gc);
  XSync(editor.display, False);
}

void CloseEditor(Plug& plug) {
  Editor& editor = plug.editor;
  ++plug.state.editorCloses;
  if (editor.display == nullptr) return;
  XDestroyWindow(editor.display, editor.window);
  XCloseDisplay(editor.display);
  editor.display = nullptr;
}

// The AEffect is the record's first member; `object` points at the state
// the host tests read.
Plug& PlugOf(vst::AEffect* effect) { return *reinterpret_cast<Plug*>(effect); }

void CopyText(void* pointer, const char* text) { std::strcpy(static_cast<char*>(pointer), text); }

void ReadTime(Plug& plug) {
  const auto address = plug.host(&plug.effect, vst::audioMasterGetTime, 0, 0, nullptr, 0.0f);
  if (address == 0) return;
  const auto* time = reinterpret_cast<const vst::VstTimeInfo*>(address);
  plug.state.lastSamplePos = time->samplePos;
  plug.state.lastPpqPos = time->ppqPos;
  plug.state.lastTempo = time->tempo;
  plug.state.lastTimeFlags = time->flags;
}

// Whether the test has asked TestLateFault to fault now.
bool FaultAsked() {
  static const std::string trigger = std::string(std::getenv("HOME") != nullptr ? std::getenv("HOME") : "/") + "/FaultNow";
  return ::access(trigger.c_str(), F_OK) == 0;
}

void ProcessReplacing(vst::AEffect* effect, float** inputs, float** outputs, std::int32_t frames) {
  if (TEST_PLUGIN_KIND == 6 || (TEST_PLUGIN_KIND == 10 && FaultAsked())) {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  }
  if (TEST_PLUGIN_KIND == 7) {
    for (volatile bool forever = true; forever;) {
    }
  }
  Plug& plug = PlugOf(effect);
  ReadTime(plug);
  for (std::int32_t i = 0; i < frames; ++i) {
    if (TEST_PLUGIN_KIND == 2) {
      const float value = plug.noteHeld ? 0.25f : 0.0f;
      outputs[0][i] = value;
      outputs[1][i] = value;
    } else {
      const float hum = TEST_PLUGIN_KIND == 10 ? 0.01f : 0.0f;
      outputs[0][i] = inputs[0][i] * 2.0f * plug.state.params[0] + hum;
      outputs[1][i] = inputs[1][i] * 2.0f * plug.state.params[0] + hum;
    }
  }
}

void Process(vst::AEffect* effect, float** inputs, float** outputs, std::int32_t frames) {
  float left[4096];
  float right[4096];
  float* replaced[2] = {left, right};
  if (frames > 4096) frames = 4096;
  ProcessReplacing(effect, inputs, replaced, frames);
  for (std::int32_t i = 0; i < frames; ++i) {
    outputs[0][i] += left[i];
    outputs[1][i] += right[i];
  }
}

void SetParameter(vst::AEffect* effect, std::int32_t index, float value) {
  if (index >= 0 && index < 4) PlugOf(effect).state.params[index] = value;
}
float GetParameter(vst::AEffect* effect, std::int32_t index) {
  if (index == 3) return 1.5f;  // out of range on purpose: hosts limit it
  return index >= 0 && index < 4 ? PlugOf(effect).state.params[index] : 0.0f;
}

std::intptr_t Events(Plug& plug, void* pointer) {
  const auto* events = static_cast<const vst::VstEvents*>(pointer);
  for (std::int32_t i = 0; i < events->numEvents; ++i) {
    const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(events->events[i]);
    if (midi->type != vst::kVstMidiType) continue;
    const auto status = static_cast<std::uint8_t>(midi->midiData[0]) & 0xF0;
    if (status == 0x90 && midi->midiData[2] != 0) {
      ++plug.state.notesOn;
      plug.state.lastNote = midi->midiData[1];
      plug.noteHeld = true;
    } else if (status == 0x80 || status == 0x90) {
      plug.noteHeld = false;
    }
  }
  return 1;
}

// The MIDI programs TestSynth names: one of each use of the bank selects,
// one without a program change and one name longer than a list keeps.
struct NamedProgram {
  const char* name;
  std::int8_t program, msb, lsb;
};
constexpr NamedProgram kNamedPrograms[] = {
    {"Grand Piano", 0, -1, -1},
    {"Warm Strings", 48, 1, -1},
    {"Room Kit", 0, -1, 8},
    {"Orchestra Kit", 48, 120, 2},
    {"A Program Name Much Too Long For Any List", 5, -1, -1},
    {"Silence", -1, -1, -1},
};
constexpr std::intptr_t kNamedProgramCount = sizeof kNamedPrograms / sizeof kNamedPrograms[0];

std::intptr_t NameMidiProgram(TestPlugInState& state, std::int32_t channel, void* pointer) {
  ++state.programNameCalls;
  auto* record = static_cast<vst::MidiProgramName*>(pointer);
  if (state.programNaming == TestPlugInState::kNegativeCount) return -3;
  if (state.programNaming == TestPlugInState::kEndlessGarbage) {
    // Every byte of the record set, the name without a terminator, and more
    // programs than any host could hold.
    std::memset(record, 'Z', sizeof *record);
    return static_cast<std::intptr_t>(0x7FFFFFFF) + 5;
  }
  const std::int32_t index = record->thisProgramIndex;
  if (channel != 0 || index < 0 || index >= kNamedProgramCount) return 0;
  const NamedProgram& named = kNamedPrograms[index];
  std::strcpy(record->name, named.name);
  record->midiProgram = named.program;
  record->midiBankMsb = named.msb;
  record->midiBankLsb = named.lsb;
  return kNamedProgramCount;
}

std::intptr_t Dispatcher(vst::AEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                         void* pointer, float option) {
  Plug& plug = PlugOf(effect);
  TestPlugInState& state = plug.state;
  if (state.callCount < TestPlugInState::kMostCalls) state.calls[state.callCount++] = opcode;
  switch (opcode) {
    case vst::effClose:
      delete &plug;
      return 0;
    case vst::effSetProgram:
      if (value >= 0 && value < 4) state.program = static_cast<std::int32_t>(value);
      return 0;
    case vst::effGetProgram: return state.program;
    case vst::effSetProgramName: std::strncpy(state.programNames[state.program], static_cast<char*>(pointer), 24); return 0;
    case vst::effGetProgramName: CopyText(pointer, state.programNames[state.program]); return 0;
    case vst::effGetParamLabel: CopyText(pointer, index == 0 ? "dB" : ""); return 0;
    case vst::effGetParamDisplay: CopyText(pointer, index == 0 ? "  -6.0  " : " 7 "); return 0;
    case vst::effGetParamName: CopyText(pointer, index == 0 ? " Gain " : "Other"); return 0;
    case vst::effSetSampleRate: state.sampleRate = option; return 0;
    case vst::effSetBlockSize: state.blockSize = value; return 0;
    case vst::effIdentify: return vst::kIdentifyAnswer;
    case vst::effEditOpen: OpenEditor(plug, pointer); return 1;
    case vst::effEditClose: CloseEditor(plug); return 0;
    case vst::effEditIdle:
      ++state.editorIdles;
      DrawEditor(plug);
      return 0;
    case vst::effEditGetRect:
      plug.editor.rect[2] = 120;
      plug.editor.rect[3] = 200;
      *static_cast<std::int16_t**>(pointer) = plug.editor.rect;
      return 1;
    case vst::effGetChunk: {
      // The chunk: the program number and the four parameters.
      static thread_local unsigned char chunk[20];
      std::memcpy(chunk, &state.program, 4);
      std::memcpy(chunk + 4, state.params, 16);
      *static_cast<void**>(pointer) = chunk;
      return sizeof chunk;
    }
    case vst::effSetChunk:
      if (value != 20) return 0;
      std::memcpy(state.params, static_cast<const unsigned char*>(pointer) + 4, 16);
      return 1;
    case vst::effProcessEvents: return Events(plug, pointer);
    case vst::effCanDo: return TEST_PLUGIN_KIND == 2 && std::strcmp(static_cast<char*>(pointer), "midiProgramNames") == 0 ? 1 : 0;
    case vst::effIdle:
      ++state.idleCalls;
      return state.idleAnswers-- > 0 ? 1 : 0;
    case vst::effGetVstVersion: return 2400;
    case vst::effSetEditKnobMode: state.knobMode = static_cast<std::int32_t>(value); return 0;
    case vst::effGetMidiProgramName: return TEST_PLUGIN_KIND == 2 ? NameMidiProgram(state, index, pointer) : 0;
    default: return 0;
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) vst::AEffect* TEST_PLUGIN_ENTRY(vst::HostCallback host) {
  if (TEST_PLUGIN_KIND == 3) {
    __builtin_trap();
  }
  if (TEST_PLUGIN_KIND == 4) {
    for (volatile bool forever = true; forever;) {
    }
  }
  if (host(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
  Plug* plug = new (std::nothrow) Plug{};
  if (plug == nullptr) return nullptr;
  vst::AEffect& effect = plug->effect;
  effect.magic = vst::kEffectMagic;
  effect.dispatcher = Dispatcher;
  effect.process = Process;
  effect.setParameter = SetParameter;
  effect.getParameter = GetParameter;
  effect.numPrograms = 4;
  effect.numParams = 4;
  effect.numInputs = TEST_PLUGIN_KIND == 2 ? 0 : (TEST_PLUGIN_KIND == 5 ? 4 : 2);
  effect.numOutputs = 2;
  effect.flags = vst::effFlagsCanReplacing | (TEST_PLUGIN_KIND == 1 ? vst::effFlagsProgramChunks : 0) |
                 (TEST_PLUGIN_KIND == 2 ? vst::effFlagsIsSynth : 0) | (TEST_PLUGIN_KIND == 0 ? vst::effFlagsHasEditor : 0);
  effect.object = &plug->state;
  effect.uniqueID = 0x54657374 + TEST_PLUGIN_KIND;  // "Test" and the kind
  effect.version = 7;
  effect.processReplacing = ProcessReplacing;
  plug->host = host;
  plug->state.params[0] = 0.5f;
  for (int i = 0; i < 4; ++i) std::strcpy(plug->state.programNames[i], "Init");
  return &effect;
}
