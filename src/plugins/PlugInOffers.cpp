/*
 * Adapts the plug-in host's functions to the callback tables through which other libraries reach
 * them. The installers at the end store pointers to the small functions above them; a later call
 * then runs from the table through one of these to the effect or VST code. On the way the adapters
 * turn missing entries into plain answers such as 0, -1, null or false, and convert result types.
 * They keep no state of their own, so all they work on comes from the instance, the plug-in
 * database or the current project.
 */
#include "plugins/PlugInOffers.h"

#include <cstring>

#include "files/FilesSeams.h"
#include "kernel/text/Text.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/SoundObjectSeams.h"
#include "plugins/effects/EffectCatalogue.h"
#include "plugins/editor/PlugInEditor.h"
#include "plugins/vst/PlugInEditorWindow.h"
#include "plugins/base/PlugInInstance.h"
#include "plugins/vst/VstEffect.h"
#include "plugins/vst/VstHostCallback.h"
#include "plugins/vst/VstMidiPrograms.h"
#include "realtime/core/AudioPlugIns.h"
#include "shell/PlugInParameterSeams.h"

namespace velto {
namespace {

// A type the catalogue does not know has size 0, so 0 means that no such instance can be made.
std::int32_t InstanceSize(FourCC type) {
  std::int32_t size = 0;
  EffectInitFn init = nullptr;
  return EffectTypeInfo(type, size, init) ? size : 0;
}

// The type is looked up again because the init function is not kept from the size query. For an
// unknown type the instance is left untouched.
bool InitInstance(AudioPlugIn* instance, FourCC type) {
  std::int32_t size = 0;
  EffectInitFn init = nullptr;
  return EffectTypeInfo(type, size, init) && InitEffectInstance(*instance, init, type);
}

// The message kind is fixed here; callers choose only the sub-kind, such as INIT or RSET.
void Message(AudioPlugIn* instance, FourCC subKind) { SendEffectMessage(*instance, kPlugInMessage, subKind); }

const char* Name(const AudioPlugIn* instance) { return EffectInstanceName(*instance); }

std::int32_t Process(AudioPlugIn* instance, StripBuffers in, StripBuffers out, std::int32_t frames) {
  return ProcessEffect(*instance, in, out, frames);
}

void SetParameter(AudioPlugIn* instance, std::int32_t number, float value) { SetEffectParam(*instance, number, value); }
void SetFileParameter(AudioPlugIn* instance, int number, float value) { SetEffectParam(*instance, number, value); }

// The effects answer -1 or 0 among themselves; the project files take an Outcome.
Outcome WriteState(AudioPlugIn* instance, FileObject& file) { return OutcomeOf(WriteEffectState(*instance, file) != 0); }
Outcome ReadState(AudioPlugIn* instance, FileObject& file, int fileVersion) {
  return OutcomeOf(ReadEffectState(*instance, file, fileVersion) != 0);
}
int ParameterCount(const AudioPlugIn* instance) { return EffectParamCount(*instance); }

// The caller's buffer must have room for a copy made with the limit of 255. When the number has no
// name, the buffer is left as it was.
bool ParameterName(AudioPlugIn* instance, std::int32_t number, char* text) {
  const char* name = GetEffectParamName(*instance, number);
  if (name == nullptr) return false;
  StrCopy(name, text, 255);
  return true;
}
// Gives the same count as ParameterCount; the separate function takes a non-const instance, since
// function pointer types do not convert between the two.
std::int32_t OwnParameterCount(AudioPlugIn* instance) { return EffectParamCount(*instance); }

// Only a plug-in the user offers is found by name: a project names its
// plug-ins by database entry, never by a library path.
int DatabaseIndex(const char* name) {
  // The search result is not tested itself: a failed search shows up as a null entry below, and a
  // disabled or non-VST entry gives -1 in the same way.
  const std::int32_t index = FindPlugInByName(name);
  const PlugInEntry* entry = GetPlugInEntry(index);
  return entry != nullptr && entry->enabled != 0 && entry->type == kVstPlugInType ? index : -1;
}
bool CreateVst(AudioPlugIn* instance, int index) { return CreateVstPlugIn(index, *instance) != 0; }
std::int32_t DatabaseId(const AudioPlugIn* instance) {
  // The cast is needed because the lookup takes a non-const reference.
  const PlugInEntry* entry = FindSlotPlugInEntry(*const_cast<AudioPlugIn*>(instance));
  return entry != nullptr ? entry->id : -1;
}
bool MultiTimbral(const AudioPlugIn* instance) {
  return IsMultiTimbralSlot(*const_cast<AudioPlugIn*>(instance)) != 0;
}

// All four output pointers must be valid, since they are written even when the instance is null;
// the count is then 0 and they receive the defaults of InstrumentProgram.
std::int32_t MidiProgramName(AudioPlugIn* instance, std::int32_t index, char* name, std::int32_t* program,
                             std::int32_t* bankMsb, std::int32_t* bankLsb) {
  InstrumentProgram asked;
  const std::int32_t count = instance != nullptr ? AskMidiProgram(*instance, index, asked) : 0;
  // Copies the whole array, not just the text up to its end, so the caller's buffer must be at
  // least that large.
  std::memcpy(name, asked.name, sizeof asked.name);
  *program = asked.program;
  *bankMsb = asked.bankMsb;
  *bankLsb = asked.bankLsb;
  return count;
}

// Succeeds only for a bound VST plug-in that declares itself a synth; otherwise `info` is not
// written.
bool DescribeInstrument(AudioPlugIn* instance, InstrumentInfo& info) {
  const vst::AEffect* effect = VstEffectOf(*instance);
  if (effect == nullptr || (effect->flags & vst::effFlagsIsSynth) == 0) return false;
  const PlugInEntry* entry = FindSlotPlugInEntry(*instance);
  info.uniqueId = effect->uniqueID;
  info.parameterCount = effect->numParams;
  info.inputCount = effect->numInputs;
  info.outputCount = effect->numOutputs;
  // The flag alone is not enough: a plug-in that sets it but leaves the function pointer null is
  // reported as unable to replace.
  info.canReplace = (effect->flags & vst::effFlagsCanReplacing) != 0 && effect->processReplacing != nullptr;
  // An instrument without a database entry is described as not needing cleared outputs.
  info.wantsClearedOutputs = entry != nullptr && entry->clearBeforeProcessReplacing != 0;
  return true;
}
void InstrumentEvents(AudioPlugIn* instance, const InstrumentMidiEvent* events, std::int32_t count) {
  SendVstEvents(*instance, events, count);
}
void ProcessInstrument(AudioPlugIn* instance, float* const* inputs, float* const* outputs, std::int32_t frames,
                       bool replacing) {
  ProcessVstInstrument(*instance, inputs, outputs, frames, replacing);
}

// Projects name a VST plug-in by its database entry.
const char* EntryName(const AudioPlugIn* instance) {
  const PlugInEntry* entry = FindSlotPlugInEntry(*const_cast<AudioPlugIn*>(instance));
  return entry != nullptr ? entry->name : nullptr;
}

// The plug-ins get their idle time first, then the editor window. If the requests run afterwards
// report work done, the window is idled once more, so it follows them in this same pass.
void IdlePlugIns() {
  IdleVstPlugIns(CurrentProject());
  IdlePlugInEditorWindow();
  if (RunPlugInRequests()) IdlePlugInEditorWindow();
}

}  // namespace

void EffectsForSoundObjects(SoundObjectSeams& seams) {
  PlugInSeams& host = seams.plugIns;
  host.instanceSize = InstanceSize;
  host.initInstance = InitInstance;
  host.message = Message;
  host.name = Name;
  host.databaseIndex = DatabaseIndex;
  host.createVst = CreateVst;
  host.databaseId = DatabaseId;
  host.isMultiTimbral = MultiTimbral;
  host.midiProgramName = MidiProgramName;
}

void EffectsForAudioPlugIns(AudioPlugInSeams& seams) {
  seams.processEffect = Process;
  seams.describeInstrument = DescribeInstrument;
  seams.setParameter = SetParameter;
  seams.instrumentEvents = InstrumentEvents;
  seams.processInstrument = ProcessInstrument;
  // Installed without an adapter, because its signature already fits the table.
  seams.fillTimeInfo = FillVstTimeInfo;
}

void EffectsForFiles(FilesSeams& seams) {
  seams.writeEffectState = WriteState;
  seams.readEffectState = ReadState;
  seams.setEffectParameter = SetFileParameter;
  seams.effectParameterCount = ParameterCount;
  seams.plugInEntryName = EntryName;
}

void EffectsForPlugInParameters(PlugInParameterSeams& seams) {
  seams.parameterName = ParameterName;
  seams.parameterCount = OwnParameterCount;
  seams.idlePlugIns = IdlePlugIns;
}

void EditorForModel(ModelSeams& seams) { seams.gui.closePlugInEditor = ClosePlugInEditor; }

}  // namespace velto
