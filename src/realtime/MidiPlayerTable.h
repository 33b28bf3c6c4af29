#pragma once
// The program-wide table of 128 MIDI player records, carved by the
// real-time module at start-up and offered to the object model through its
// MIDI player hooks. Only what playback needs is here: the record, the
// table and ClearMidiPlayers. Creating and naming players, the XProgram
// lists and the players' dialog come with the MIDI player work.
#include <cstdint>
#include <type_traits>

#include "model/PlayerId.h"
#include "model/SoundObjectSeams.h"

namespace velto {

inline constexpr int kMidiPlayerCount = 128;

struct MidiPlayer {
  char name[16];                   // empty: the player does not exist
  std::int8_t outputPort;          // negative or beyond the open ports: sends nothing
  std::uint8_t outputChannel;      // 0..15
  std::int8_t transpose;           // -127..127, incoming notes
  std::int8_t velocity;            // -127..127, incoming notes
  std::uint8_t pass[5];            // notes, poly pressure, program changes, after touch, pitch bend
  std::uint8_t spare;
  std::uint8_t controllerMap[128];
  char xProgramList[32];
  std::uint8_t loadedList;         // 255: none loaded
  std::uint8_t spare2;
};
static_assert(std::is_trivially_copyable_v<MidiPlayer>);

// Takes the carved table (128 records).
void AttachMidiPlayerTable(MidiPlayer* table);
// The table as the sound objects see it (null players until a table is attached).
MidiPlayerTableSeams MidiPlayerTableForSoundObjects();
// Every record zeroed, loaded list 255.
void ClearMidiPlayers();
// The record at `index` (existing or not), null outside 0..127 or without a table.
MidiPlayer* MidiPlayerAt(std::int32_t index);

}  // namespace velto
