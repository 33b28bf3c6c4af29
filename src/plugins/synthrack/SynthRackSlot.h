#pragma once
// What the Synth Rack does with the instrument of a slot: its program
// (name, previous, next, renaming) and its preset files, and the hooks to
// the windows the rack opens for it.
#include <array>
#include <cstdint>
#include <utility>

#include "model/objects/PlayerId.h"
#include "plugins/synthrack/SynthRack.h"

namespace velto {

struct AudioPlugIn;

// A program name as plug-ins write it (24 characters), with room to spare.
inline constexpr std::int32_t kProgramNameCapacity = 256;

void CurrentProgramName(AudioPlugIn& instrument, char (&name)[kProgramNameCapacity]);
// Program - 1 (step -1) when above 0, + 1 when below the last; true when it changed.
bool StepProgram(AudioPlugIn& instrument, std::int32_t step);
// The one-field dialog on the current program's name (23 characters).
bool RenameCurrentProgram(AudioPlugIn& instrument);
// "Open Vst file" of the types FXB and FXP into the instrument.
void LoadInstrumentPreset(AudioPlugIn& instrument);
// Asks program or bank, then "Save Vst file".
void SaveInstrumentPreset(AudioPlugIn& instrument);

// The five buttons a row shows while its slot holds an instrument.
const std::array<std::pair<SynthRowField, const char*>, 5>& SynthRowButtons();

}  // namespace velto
