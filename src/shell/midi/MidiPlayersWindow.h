#pragma once
// The MIDI Players window: lists, creates, edits and deletes the 128
// program-wide MIDI players, and the first start's step that makes sixteen
// players for every MIDI output port.
#include <cstdint>

#include "model/objects/MidiPlayer.h"

namespace velto {

// Runs the window; afterwards all players are saved.
void EditMidiPlayers();
// The "New MIDI Player(s)" dialog and what follows it.
void NewMidiPlayers();
// Replaces all players by sixteen for every MIDI output port and saves them.
void MakeDefaultMidiPlayers();

// ---- the batch the New dialog makes
struct NewPlayerBatch {
  char name[kMidiPlayerNameSize] = {};  // at most 12 characters typed
  std::int32_t firstIndex = 1;          // 1..99
  std::int32_t port = 0;
  std::int32_t fromChannel = 0;         // 0..15
  std::int32_t toChannel = 0;
  const char* xProgramList = "";        // empty: none
};
// The name of the player of channel k: the name alone for one channel, else
// numbered from the first index, two digits when the highest needs them.
void BatchPlayerName(const NewPlayerBatch& batch, std::int32_t channel, char* text);
// Makes the batch's players (skipping the channels left when the 128 run
// out); the number made.
std::int32_t MakePlayerBatch(const NewPlayerBatch& batch);

}  // namespace velto
