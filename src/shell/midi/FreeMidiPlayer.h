#pragma once
// "Search Free MIDI Player": finds the MIDI players that nothing in the
// chosen scope plays through and offers them one by one as the MIDI input
// player.
#include <array>
#include <cstdint>

#include "model/objects/MidiPlayer.h"

namespace velto {

struct Composition;
struct Project;

// Which MIDI players are used, by player index.
using UsedPlayers = std::array<bool, kMidiPlayerCount>;

// A part marks its own MIDI player; a part that plays through its events'
// players marks the MIDI players of its sequence's events.
void MarkPlayersOfParts(const Composition& composition, UsedPlayers& used);
// Every event of every sequence of the project marks its MIDI player.
void MarkPlayersOfSequences(const Project& project, UsedPlayers& used);

// The command: the scope from "Lookup free player", then "%s is free. Set as
// MIDI Input player ?" for each existing player not used (Yes sets it, No
// goes on, Cancel ends).
void SearchFreeMidiPlayer();

}  // namespace velto
