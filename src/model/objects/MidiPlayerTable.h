#pragma once
// The program-wide table of 128 MIDI player records. The real-time module
// carves it at start-up and attaches it here, so the object model and the
// player's dispatch both reach a record with a plain call.
#include <cstdint>

#include "model/objects/MidiPlayer.h"

namespace velto {

// Takes the carved table (128 records); null detaches it.
void AttachMidiPlayerTable(MidiPlayer* table);
// Every record zeroed, loaded list 255.
void ClearMidiPlayers();
// The record at `index` (existing or not), null outside 0..127 or without a table.
MidiPlayer* MidiPlayerAt(std::int32_t index);
// 0..127, or -1 for a record outside the table.
std::int32_t MidiPlayerIndex(const MidiPlayer* player);

}  // namespace velto
