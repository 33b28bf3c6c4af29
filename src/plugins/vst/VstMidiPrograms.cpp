/*
 * Asks an instrument plug-in for one entry of its MIDI program list and copies the answer into the
 * host's own record, which is cleared first so that a refused request leaves it at its defaults.
 */
#include "plugins/vst/VstMidiPrograms.h"

#include <algorithm>
#include <cstring>

#include "platform/system/CrashJournal.h"
#include "plugins/vst/VstBinding.h"
#include "plugins/vst/VstEffect.h"

namespace velto {
namespace {

constexpr std::int32_t kFirstChannel = 0;

// A data byte, or -1 for the values the standard gives as "not used".
std::int32_t DataByteOrNone(std::int8_t value) { return value >= 0 ? value : -1; }

}  // namespace

std::int32_t AskMidiProgram(AudioPlugIn& instrument, std::int32_t index, InstrumentProgram& program) {
  program = InstrumentProgram{};
  vst::AEffect* effect = VstEffectOf(instrument);
  const VstBinding* binding = VstBindingOf(instrument);
  if (effect == nullptr || index < 0) return 0;
  if (binding != nullptr && binding->switchedOff.load(std::memory_order_relaxed)) return 0;
  vst::MidiProgramName record{};
  record.thisProgramIndex = index;
  std::intptr_t count = 0;
  {
    // The braces end the mark's lifetime as soon as the plug-in's call returns.
    const platform::CrashJournalMark calling(binding != nullptr ? binding->library : nullptr);
    count = vst::Dispatch(effect, vst::effGetMidiProgramName, kFirstChannel, 0, &record);
  }
  // A plug-in may fill the whole name without a terminator.
  std::memcpy(program.name, record.name, sizeof program.name - 1);
  // The record went out zeroed, so numbers a plug-in leaves untouched arrive as 0, not -1; the
  // returned count tells whether there are programs.
  program.program = DataByteOrNone(record.midiProgram);
  program.bankMsb = DataByteOrNone(record.midiBankMsb);
  program.bankLsb = DataByteOrNone(record.midiBankLsb);
  // A count of 20000 comes back as 16384, a negative one as 0.
  return static_cast<std::int32_t>(std::clamp<std::intptr_t>(count, 0, kMostMidiPrograms));
}

}  // namespace velto
