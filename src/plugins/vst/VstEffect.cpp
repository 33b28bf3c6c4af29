// The VsFx effect type: a VST 2 plug-in behind the audio plug-in callbacks.
// Unbound (processing and naming nothing) until the host binds a plug-in.
#include "plugins/vst/VstEffect.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "kernel/files/FileObject.h"
#include "kernel/text/Text.h"
#include "model/objects/Project.h"
#include "plugins/effects/BuiltInEffects.h"
#include "plugins/vst/PlugInEditorWindow.h"
#include "plugins/base/PlugInInstance.h"
#include "plugins/vst/VstBinding.h"
#include "plugins/vst/VstHostCallback.h"
#include "plugins/vst/VstPresets.h"
#include "platform/system/CrashJournal.h"
#include "realtime/mix/AudioMix.h"

namespace velto {
namespace {

using vst::Dispatch;

// The only uniqueID for which IsMultiTimbralSlot passes on the flag copied from the database
// entry.
constexpr std::int32_t kMultiTimbralId = static_cast<std::int32_t>(MakeCode("Vt10"));
// Texts from a plug-in go into more room than the interface promises them
// (8 to 64 characters) and are cut to what the program shows.
constexpr std::size_t kPlugInTextRoom = 512;

using VstInstance = EffectWith<VstEffectOwnData>;

// The instance can move when the object memory is compacted, so fetch this reference afresh in
// each call instead of keeping it.
VstEffectOwnData& Own(EffectInstance& instance) { return OwnData<VstEffectOwnData>(instance); }
const VstEffectOwnData& Own(const EffectInstance& instance) { return OwnData<VstEffectOwnData>(instance); }

// Null until BindVstEffect succeeds and again after Unbind, so callers test it before use.
vst::AEffect* EffectOf(const EffectInstance& instance) { return Own(instance).effect; }

// The plug-in's parameter of an instance number, or -1 when it has none.
std::int32_t PlugInParam(const EffectInstance& instance, std::int32_t number) {
  const vst::AEffect* effect = EffectOf(instance);
  // Instance numbers start at kOwnParam: with 10 parameters, kOwnParam to kOwnParam + 9 map to 0
  // to 9, and kOwnParam + 10 gives -1.
  if (effect == nullptr || number < kOwnParam || number - kOwnParam >= effect->numParams) return -1;
  return number - kOwnParam;
}

// A text the plug-in writes, blanks trimmed, cut to `size` - 1 characters.
void AskText(vst::AEffect* effect, std::int32_t opcode, std::int32_t index, char* text, int size) {
  // Zero-filled, so a plug-in that ignores the opcode yields an empty text instead of stray bytes.
  std::array<char, kPlugInTextRoom> room{};
  Dispatch(effect, opcode, index, 0, room.data());
  // Ends the text even when the plug-in filled the room without a terminator.
  room.back() = '\0';
  TrimBlanks(room.data());
  StrCopy(room.data(), text, std::min(size - 1, kMaxTextLength));
}

// Scratch for the render thread: the mono input of a one-input plug-in and
// the outputs an instrument has beyond the strip's two.
struct RenderScratch {
  // The table points into this same object, so a copy of the struct would still refer to the first
  // one's buffers.
  RenderScratch() {
    for (std::size_t i = 0; i < outputs.size(); ++i) outputs[i] = spareOutputs[i].data();
  }
  std::array<float, kMaxEngineBlockFrames> monoInput{};
  std::array<std::array<float, kMaxEngineBlockFrames>, kInstrumentOutputLimit> spareOutputs{};
  // Every output a plug-in may write, each a spare until a block names the strip's two.
  std::array<float*, kInstrumentOutputLimit> outputs{};
};
// One set serves all instances, which holds only while a single thread runs Process.
RenderScratch& Scratch() {
  static RenderScratch scratch;
  return scratch;
}

// What a fault inside the instance's plug-in names in the crash journal.
const char* LibraryOf(const VstEffectOwnData& own) {
  const VstBinding* binding = VstBindingAt(own.binding);
  return binding != nullptr ? binding->library : nullptr;
}

// A plug-in that once did not answer in time is not called again.
bool SwitchedOff(const VstEffectOwnData& own) {
  const VstBinding* binding = VstBindingAt(own.binding);
  // Relaxed order is enough because the flag guards no other data; at worst one more block is
  // rendered before it is seen.
  return binding != nullptr && binding->switchedOff.load(std::memory_order_relaxed);
}

// Fills the strip's buffers with the wet signal only; Process mixes in the dry part afterwards. A
// switched-off plug-in therefore gives a silent wet signal, while any dry share still passes.
void RunPlugIn(const VstEffectOwnData& own, float** inputs, float** outputs, std::int32_t frames,
               AudioBuffer& left, AudioBuffer& right) {
  if (SwitchedOff(own)) {
    ClearStereoBuffers(left, right, frames);
    return;
  }
  const RenderCallScope inRender;
  // This mark and the scope above last until the function returns, so they cover whichever process
  // call is made below.
  const platform::CrashJournalMark calling(LibraryOf(own));
  vst::AEffect* effect = own.effect;
  const bool replacing = (effect->flags & vst::effFlagsCanReplacing) != 0 && effect->processReplacing != nullptr;
  // The older process call adds to what the buffers hold, so leftovers would be heard without
  // clearing. The entry's flag asks for the same before processReplacing.
  if (!replacing || own.clearBeforeProcessReplacing != 0) {
    // A one-output plug-in's right side becomes a copy of its left after it
    // ran: clearing it first would be work thrown away.
    if (effect->numOutputs == 1) {
      ClearSilentBuffer(left, frames);
    } else {
      ClearStereoBuffers(left, right, frames);
    }
  }
  if (replacing) {
    effect->processReplacing(effect, inputs, outputs, frames);
  } else if (effect->process != nullptr) {
    effect->process(effect, inputs, outputs, frames);
  }
}

// The plug-in's output (the wet signal, in `out`) mixed with the dry input.
// All wet and no dry, the usual setting, leaves a stereo output as it is.
void MixWetAndDry(StripBuffers in, StripBuffers out, std::int32_t frames, const WetDryGains& gains, bool monoOut) {
  const float* dryLeft = in.left->data;
  const float* dryRight = in.right->data;
  float* left = out.left->data;
  float* right = out.right->data;
  // Must come before the all-wet return, or the right side of a one-output plug-in would keep old
  // samples.
  if (monoOut) std::copy_n(left, frames, right);
  const bool allWet =
      gains.dryLeft == 0.0f && gains.dryRight == 0.0f && gains.wetLeft == 1.0f && gains.wetRight == 1.0f;
  if (allWet) return;
  // For example, dry 0.8 at gain 0.5 and wet 0.4 at gain 0.25 give 0.4 + 0.1 = 0.5.
  for (std::int32_t i = 0; i < frames; ++i) left[i] = dryLeft[i] * gains.dryLeft + left[i] * gains.wetLeft;
  for (std::int32_t i = 0; i < frames; ++i) right[i] = dryRight[i] * gains.dryRight + right[i] * gains.wetRight;
}

class VstCallbacks final : public EffectCallbacks {
 public:
  const char* Name(const EffectInstance& instance) const override {
    // The buffer is shared by all VsFx instances: the next call overwrites it, so a caller that
    // keeps the name must copy it. A plug-in whose entry has gone gets an empty name.
    static char shared[kPlugInEntryNameSize];
    const PlugInEntry* entry = FindPlugInEntryById(Own(instance).databaseId);
    StrCopy(entry != nullptr ? entry->name : "", shared, kPlugInEntryNameSize - 1);
    return shared;
  }
  std::int32_t Inputs(const EffectInstance& instance) const override {
    return EffectOf(instance) != nullptr ? EffectOf(instance)->numInputs : 0;
  }
  std::int32_t Outputs(const EffectInstance& instance) const override {
    return EffectOf(instance) != nullptr ? EffectOf(instance)->numOutputs : 0;
  }
  std::int32_t ParamCount(const EffectInstance& instance) const override {
    return EffectOf(instance) != nullptr ? EffectOf(instance)->numParams : 0;
  }
  const char* ParamName(const EffectInstance& instance, std::int32_t number) const override {
    // Overwritten by the next call for any instance, like the buffer in Name.
    static char shared[kParamTextSize];
    const std::int32_t param = PlugInParam(instance, number);
    if (param < 0) return "?";
    AskText(EffectOf(instance), vst::effGetParamName, param, shared, kParamTextSize);
    return shared;
  }
  // Joins value and unit, such as "-6.0" and "dB" to "-6.0 dB"; without a unit no blank is added.
  // The parts are cut to 127 and 63 characters, so with the blank `text` may need to hold 191
  // characters and its terminator.
  void ParamDisplay(const EffectInstance& instance, std::int32_t number, char* text) const override {
    const std::int32_t param = PlugInParam(instance, number);
    if (param < 0) {
      StrCopy("?", text, 1);
      return;
    }
    char display[kParamTextSize];
    char label[kParamTextSize];
    AskText(EffectOf(instance), vst::effGetParamDisplay, param, display, 128);
    AskText(EffectOf(instance), vst::effGetParamLabel, param, label, 64);
    StrCopy(display, text, kParamTextSize - 1);
    if (label[0] != '\0') {
      StrAppend(" ", text);
      StrAppend(label, text);
    }
  }
  float GetParam(const EffectInstance& instance, std::int32_t number) const override {
    const std::int32_t param = PlugInParam(instance, number);
    if (param < 0) return 0.0f;
    vst::AEffect* effect = EffectOf(instance);
    const float value = effect->getParameter(effect, param);
    return value >= 0.0f ? std::min(value, 1.0f) : 0.0f;  // NaN too becomes 0
  }
  void SetParam(EffectInstance& instance, std::int32_t number, float value) const override {
    const std::int32_t param = PlugInParam(instance, number);
    if (param < 0) return;
    vst::AEffect* effect = EffectOf(instance);
    // NaN fails the comparison and becomes 0, as does -0.2; 1.5 becomes 1.
    effect->setParameter(effect, param, value >= 0.0f ? std::min(value, 1.0f) : 0.0f);
  }
  // Answers true for the three messages it knows, even when no plug-in is bound. The init message
  // needs no work here, since InitVst has set up the data.
  bool Message(EffectInstance& instance, FourCC kind, FourCC subKind) const override {
    if (kind != kPlugInMessage) return false;
    VstEffectOwnData& own = Own(instance);
    if (subKind == kResetMessage && own.effect != nullptr) {
      // Off, then on: the pass through the suspended state lets the plug-in drop its running
      // sound. The order matters, as ending on 0 would leave it suspended.
      Dispatch(own.effect, vst::effMainsChanged, 0, 0);
      Dispatch(own.effect, vst::effMainsChanged, 0, 1);
    } else if (subKind == kExitMessage) {
      Unbind(own);
    }
    return subKind == kInitMessage || subKind == kExitMessage || subKind == kResetMessage;
  }
  // Returns false with the output untouched when nothing is bound. Otherwise it runs the plug-in
  // on the strip's buffers, then mixes by the instance's wet and dry gains.
  bool Process(EffectInstance& instance, StripBuffers in, StripBuffers out, std::int32_t frames) const override {
    const VstEffectOwnData& own = Own(instance);
    vst::AEffect* effect = own.effect;
    if (effect == nullptr) return false;
    // The scratch buffers hold kMaxEngineBlockFrames samples; a longer block would run past their
    // ends.
    frames = std::clamp(frames, 0, kMaxEngineBlockFrames);
    const WetDryGains gains = ComputeWetDryGains(instance);
    RenderScratch& scratch = Scratch();
    float* inputs[2] = {in.left->data, in.right->data};
    if (effect->numInputs == 1) {
      // The average of both sides, so 0.6 and 0.2 give 0.4 and two full-scale sides cannot exceed
      // full scale.
      for (std::int32_t i = 0; i < frames; ++i) scratch.monoInput[i] = (in.left->data[i] + in.right->data[i]) * 0.5f;
      inputs[0] = inputs[1] = scratch.monoInput.data();
    }
    // A local copy of the pointer table, so the strip's buffers do not stay in the scratch after
    // this block. Outputs from the third on go to the spares and are not mixed.
    std::array<float*, kInstrumentOutputLimit> outputs = scratch.outputs;
    outputs[0] = out.left->data;
    outputs[1] = out.right->data;
    RunPlugIn(own, inputs, outputs.data(), frames, *out.left, *out.right);
    MixWetAndDry(in, out, frames, gains, effect->numOutputs == 1);
    for (AudioBuffer* buffer : {out.left, out.right}) {
      buffer->frames = frames;
      // Set for silent results too: the samples have not been examined here, so the buffer may not
      // be marked as silence.
      buffer->state = kBufferUnscannedSignal;
    }
    return true;
  }
  bool HasOwnState() const override { return true; }
  // Reads in the order WriteState writes: the program number, then the preset data. The number is
  // applied only after the presets have loaded.
  bool ReadState(EffectInstance& instance, FileObject& file, std::int32_t) const override {
    vst::AEffect* effect = EffectOf(instance);
    std::int32_t program = 0;
    if (effect == nullptr || Failed(file.ReadLong(program)) || ReadPresetFile(effect, file) == 0) return false;
    // With 8 programs, 0 to 7 are accepted; a plug-in reporting none still accepts 0. A number out
    // of range is skipped and the state counts as read.
    if (program >= 0 && program < std::max(effect->numPrograms, 1)) Dispatch(effect, vst::effSetProgram, 0, program);
    return true;
  }
  bool WriteState(const EffectInstance& instance, FileObject& file) const override {
    vst::AEffect* effect = EffectOf(instance);
    if (effect == nullptr) return false;
    const auto program = static_cast<std::uint32_t>(Dispatch(effect, vst::effGetProgram));
    return Succeeded(file.WriteLong(program)) && WritePresetFile(effect, file, false) != 0;
  }

  // The order matters. The editor closes while the effect can still be found through its slot, and
  // the plug-in goes before its binding record, because its `user` field points there. Clearing
  // the data last makes the instance unbound.
  static void Unbind(VstEffectOwnData& own) {
    ClosePlugInEditorOf(own.effect);
    ClosePlugInInstance(FindPlugInEntryById(own.databaseId), own.module, own.effect);
    GiveBackVstBinding(own.binding);
    own = VstEffectOwnData{};
  }
};

// A single object for all instances, because IsBoundVst recognises a VsFx instance by its address.
const VstCallbacks& Callbacks() {
  static const VstCallbacks callbacks;
  return callbacks;
}

// Leaves the instance without an effect; BindVstEffect attaches the plug-in later.
bool InitVst(EffectInstance& instance) {
  ConstructOwnData<VstEffectOwnData>(instance);
  instance.common.callbacks = &Callbacks();
  return true;
}

bool IsBoundVst(const AudioPlugIn& instance) {
  // True for any instance set up by InitVst, even before a plug-in is bound, so the effect may
  // still be null. The type is tested first so that AsEffect is applied only to this type.
  return instance.type == kVstEffectType && AsEffect(instance).common.callbacks == &Callbacks();
}

}  // namespace

EffectFamily VstEffectFamily() { return {static_cast<std::int32_t>(sizeof(VstInstance)), InitVst}; }

// Replaces whatever plug-in the instance had. On failure the instance is left unbound; the former
// plug-in is not restored.
bool BindVstEffect(AudioPlugIn& plugIn, PlugInEntry& entry) {
  if (!IsBoundVst(plugIn)) return false;
  EffectInstance& instance = AsEffect(plugIn);
  VstEffectOwnData& own = Own(instance);
  if (own.effect != nullptr) VstCallbacks::Unbind(own);
  own.databaseId = entry.id;
  // Stored before the plug-in is created, so VstBindingOf already finds the record for the
  // instance passed to CreatePlugInInstance.
  own.binding = TakeVstBinding();
  if (VstBinding* binding = VstBindingAt(own.binding)) StrCopy(entry.path, binding->library, kPlugInPathSize - 1);
  PlugInModule module{};
  vst::AEffect* effect = nullptr;
  // When all records are taken, the index is -1 and creation is not attempted. Both kinds of
  // failure share the cleanup, since giving back -1 does nothing.
  if (own.binding < 0 || !CreatePlugInInstance(entry, module, effect, &plugIn)) {
    GiveBackVstBinding(own.binding);
    own = VstEffectOwnData{};
    return false;
  }
  own.module = module;
  own.effect = effect;
  own.clearBeforeProcessReplacing = entry.clearBeforeProcessReplacing;
  own.isMultiTimbral = entry.isMultiTimbral;
  // No null check is needed: a negative index has already returned above.
  VstBindingAt(own.binding)->isSynth.store((effect->flags & vst::effFlagsIsSynth) != 0);
  return true;
}

vst::AEffect* VstEffectOf(AudioPlugIn& instance) {
  return IsBoundVst(instance) ? Own(AsEffect(instance)).effect : nullptr;
}

VstBinding* VstBindingOf(AudioPlugIn& instance) {
  return IsBoundVst(instance) ? VstBindingAt(Own(AsEffect(instance)).binding) : nullptr;
}

void IdleVstEffect(AudioPlugIn& instance) {
  vst::AEffect* effect = VstEffectOf(instance);
  VstBinding* binding = VstBindingOf(instance);
  if (effect == nullptr || binding == nullptr || !binding->needsIdle.load()) return;
  // A non-zero answer means the plug-in wants further idle calls, so the flag stays set for the
  // next pass.
  if (Dispatch(effect, vst::effIdle) == 0) binding->needsIdle.store(false);
}

// Call this before the process call of the block the events belong to. Events beyond
// kInstrumentEventLimit are dropped from the end of the list.
void SendVstEvents(AudioPlugIn& instance, const InstrumentMidiEvent* events, std::int32_t count) {
  vst::AEffect* effect = VstEffectOf(instance);
  if (effect == nullptr || events == nullptr || count <= 0) return;
  // Compares sizes only. The plug-in reads these events as VstMidiEvent, so the field layouts must
  // be kept the same as well.
  static_assert(sizeof(InstrumentMidiEvent) == sizeof(vst::VstMidiEvent));
  struct EventList {
    std::int32_t numEvents;
    std::intptr_t reserved;
    std::array<const InstrumentMidiEvent*, kInstrumentEventLimit> events;
  };
  // Static because a VST 2 plug-in may keep the list's pointers until its next process call; the
  // caller's `events` must live that long too.
  static EventList list;  // render thread only
  list.numEvents = std::min(count, kInstrumentEventLimit);
  list.reserved = 0;
  for (std::int32_t i = 0; i < list.numEvents; ++i) list.events[static_cast<std::size_t>(i)] = &events[i];
  if (SwitchedOff(Own(AsEffect(instance)))) return;
  const RenderCallScope inRender;
  const platform::CrashJournalMark calling(LibraryOf(Own(AsEffect(instance))));
  Dispatch(effect, vst::effProcessEvents, 0, 0, &list);
}

// The caller supplies one buffer per plug-in output, each with room for `frames` samples; the
// block length is not limited here.
void ProcessVstInstrument(AudioPlugIn& instance, float* const* inputs, float* const* outputs, std::int32_t frames,
                          bool replacing) {
  vst::AEffect* effect = VstEffectOf(instance);
  if (effect == nullptr || frames <= 0) return;
  if (SwitchedOff(Own(AsEffect(instance)))) {
    const std::int32_t outputCount = std::clamp(effect->numOutputs, 0, kInstrumentOutputLimit);
    // The outputs are zeroed so that a plug-in passed by leaves silence, not the last block's
    // samples.
    for (std::int32_t i = 0; i < outputCount; ++i) std::fill_n(outputs[i], frames, 0.0f);
    return;
  }
  const RenderCallScope inRender;
  const platform::CrashJournalMark calling(LibraryOf(Own(AsEffect(instance))));
  auto** in = const_cast<float**>(inputs);
  auto** out = const_cast<float**>(outputs);
  const bool canReplace = (effect->flags & vst::effFlagsCanReplacing) != 0 && effect->processReplacing != nullptr;
  // Without processReplacing the call falls back to process, which adds. Nothing is cleared here,
  // so the buffers must come in zeroed unless adding is wanted.
  if (replacing && canReplace) {
    effect->processReplacing(effect, in, out, frames);
  } else if (effect->process != nullptr) {
    effect->process(effect, in, out, frames);
  }
}

std::int32_t IsVstSynthSlot(AudioPlugIn& instance) {
  const vst::AEffect* effect = VstEffectOf(instance);
  // Yes is -1 and no is 0, so compare with 0 and not with 1. An unbound instance answers 0.
  return effect != nullptr && (effect->flags & vst::effFlagsIsSynth) != 0 ? -1 : 0;
}

std::int32_t IsMultiTimbralSlot(AudioPlugIn& instance) {
  const vst::AEffect* effect = VstEffectOf(instance);
  if (effect == nullptr || effect->uniqueID != kMultiTimbralId) return 0;
  return Own(AsEffect(instance)).isMultiTimbral;
}

PlugInEntry* FindSlotPlugInEntry(AudioPlugIn& instance) {
  return IsBoundVst(instance) ? FindPlugInEntryById(Own(AsEffect(instance)).databaseId) : nullptr;
}

// Empty slots and instances of other types are passed over. The reset values match no real
// automation: -1 is no parameter index and -1.0 lies outside the 0 to 1 range.
void ResetAutomationMemory(Project* project) {
  if (project == nullptr) return;
  for (AudioPlugIn* instance : project->slots.plugIns) {
    if (instance == nullptr) continue;
    if (VstBinding* binding = VstBindingOf(*instance)) {
      binding->lastAutomatedParam.store(-1);
      binding->lastAutomatedValue.store(-1.0f);
    }
  }
}

}  // namespace velto
