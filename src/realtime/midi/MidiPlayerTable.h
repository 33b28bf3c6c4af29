#pragma once
// The program-wide table of 128 MIDI player records, carved by the
// real-time module at start-up and offered to the object model through the
// sound objects' seams.
#include <cstdint>

#include "model/MidiPlayer.h"
#include "model/PlayerId.h"
#include "model/SoundObjectSeams.h"

namespace velto {

// Takes the carved table (128 records).
void AttachMidiPlayerTable(MidiPlayer* table);
// The table as the sound objects see it (null players until a table is attached).
MidiPlayerTableSeams MidiPlayerTableForSoundObjects();
// Every record zeroed, loaded list 255.
void ClearMidiPlayers();
// The record at `index` (existing or not), null outside 0..127 or without a table.
MidiPlayer* MidiPlayerAt(std::int32_t index);

}  // namespace velto
