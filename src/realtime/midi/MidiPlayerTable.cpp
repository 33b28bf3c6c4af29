/*
 * Keeps a pointer to a table of MIDI player records that it neither allocates nor frees, and turns
 * indexes into records and back for the sound objects; until a table is attached, lookups give
 * null or -1.
 */
#include "realtime/midi/MidiPlayerTable.h"

#include <cstring>

#include "model/SoundObjectSeams.h"

namespace velto {
namespace {

MidiPlayer* playerTable = nullptr;

MidiPlayer* PlayerAt(int index) { return MidiPlayerAt(index); }
const char* PlayerName(const MidiPlayer* player) { return player != nullptr ? player->name : nullptr; }
int PlayerIndex(const MidiPlayer* player) {
  // Tested before the subtraction, so a null player or one outside the table gives -1.
  if (playerTable == nullptr || player < playerTable || player >= playerTable + kMidiPlayerCount) return -1;
  return static_cast<int>(player - playerTable);
}

}  // namespace

void AttachMidiPlayerTable(MidiPlayer* table) {
  playerTable = table;
}

MidiPlayerTableSeams MidiPlayerTableForSoundObjects() {
  return {.playerAt = PlayerAt, .playerName = PlayerName, .playerIndex = PlayerIndex};
}

void ClearMidiPlayers() {
  if (playerTable == nullptr) return;
  std::memset(playerTable, 0, sizeof(MidiPlayer) * kMidiPlayerCount);
  // Must follow the memset, which leaves loadedList at 0.
  for (int i = 0; i < kMidiPlayerCount; ++i) playerTable[i].loadedList = 255;
}

MidiPlayer* MidiPlayerAt(std::int32_t index) {
  if (playerTable == nullptr || index < 0 || index >= kMidiPlayerCount) return nullptr;
  return &playerTable[index];
}

}  // namespace velto
