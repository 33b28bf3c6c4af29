#pragma once
// The Sequence-menu functions that change what events are and where they
// play: Change Type, Change Player, and Duplicate, which gives each selected
// part a copy of its sequence.
#include <cstdint>

#include "model/objects/PlayerId.h"

namespace velto {

struct Sequence;

struct EventFunctionOptions {
  std::int8_t newType = 0;  // Note
  PlayerId newPlayer = static_cast<PlayerId>(-1);
};
EventFunctionOptions& TheEventFunctionOptions();
void ResetEventFunctionOptions();

// The in-place passes for one sequence: MIDI channel events (types 0 to 5)
// get the type, those and sysex events the player. Runs of events at one
// position are put back in order after a type change.
void ChangeTypeInSequence(Sequence* sequence, std::int32_t type);
void ChangePlayerInSequence(Sequence* sequence, PlayerId player);

// The commands, with their dialogs.
void ChangeEventType();
void ChangeEventPlayer();
void DuplicateSequences();

}  // namespace velto
