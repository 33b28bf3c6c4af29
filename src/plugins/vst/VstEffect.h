#pragma once
// The VsFx effect type: a VST 2 plug-in as an audio plug-in instance. Names,
// parameters (the plug-in's parameter n is the instance's 20 + n),
// processing, messages and state pass through to the plug-in; the same type
// serves mixing-desk inserts and Synth Rack instruments.
#include <cstdint>

#include "plugins/base/EffectInstance.h"
#include "plugins/vst/PlugInDatabase.h"
#include "plugins/vst/VstHost.h"
#include "realtime/core/AudioPlugIns.h"

namespace velto {

struct VstBinding;

struct VstEffectOwnData {
  std::int32_t databaseId = -1;  // the PlugInEntry's id; -1 unbound
  PlugInModule module{};
  vst::AEffect* effect = nullptr;
  std::int32_t binding = -1;     // the VstBinding the plug-in's user field names
  std::uint8_t clearBeforeProcessReplacing = 0;
  std::uint8_t isMultiTimbral = 0;
};

// Binds a new opened plug-in of the entry to the instance; false (and the
// instance unbound) when it could not be made.
bool BindVstEffect(AudioPlugIn& instance, PlugInEntry& entry);
// The instance's plug-in, or null when it is no bound VsFx.
vst::AEffect* VstEffectOf(AudioPlugIn& instance);
// The binding record of a VsFx instance; null for any other.
VstBinding* VstBindingOf(AudioPlugIn& instance);
// effIdle when the plug-in asked for it (GUI thread).
void IdleVstEffect(AudioPlugIn& instance);

// Render thread: the MIDI events of the next block (at most
// kInstrumentEventLimit), then the block rendered into the outputs (as many
// as the plug-in has, adding when `replacing` is false).
void SendVstEvents(AudioPlugIn& instance, const InstrumentMidiEvent* events, std::int32_t count);
void ProcessVstInstrument(AudioPlugIn& instance, float* const* inputs, float* const* outputs, std::int32_t frames,
                          bool replacing);

// -1 when the instance holds an instrument, else 0.
std::int32_t IsVstSynthSlot(AudioPlugIn& instance);
// The entry's IsMultiTimbral switch for the multi-timbral instrument of the
// program's own kind (unique id "Vt10"), else 0.
std::int32_t IsMultiTimbralSlot(AudioPlugIn& instance);
// The database entry the instance was made from, or null.
PlugInEntry* FindSlotPlugInEntry(AudioPlugIn& instance);
// Every VsFx of the project forgets its last automation (recording starts).
void ResetAutomationMemory(Project* project);


}  // namespace velto
