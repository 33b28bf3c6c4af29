#pragma once
// Small value fields over the MIDI players and the MIDI output ports, for
// the dialogs that pick one of them by name.
#include <array>
#include <cstdint>

#include "controls/Updater.h"

namespace velto {

// A list field over the 128 MIDI players' names; the variable holds the
// player's sound id (its index). False when there is no player table.
bool InitMidiPlayerChoiceField(Updater& field, const char* label, std::int32_t* sound);

// The names of the MIDI output ports, for a port field: the dialog keeps
// them while it runs.
inline constexpr std::int32_t kPortNameSize = 32;
struct OutputPortNames {
  std::array<std::array<char, kPortNameSize>, 8> names{};
  std::int32_t count = 0;
};
// The ports the MIDI driver opened, at least one.
void GatherOutputPortNames(OutputPortNames& ports);
void InitOutputPortField(Updater& field, const char* label, std::int32_t* port, const OutputPortNames& ports);

}  // namespace velto
