/*
 * Keeps one pointer to a record table that is allocated elsewhere and converts between indexes and
 * record addresses; until a table is attached, lookups give null or -1 and clearing does nothing.
 */
#include "model/objects/MidiPlayerTable.h"

#include <cstring>

namespace velto {
namespace {

MidiPlayer* playerTable = nullptr;

}  // namespace

void AttachMidiPlayerTable(MidiPlayer* table) { playerTable = table; }

void ClearMidiPlayers() {
  if (playerTable == nullptr) return;
  std::memset(playerTable, 0, sizeof(MidiPlayer) * kMidiPlayerCount);
  // Zeroing leaves 0 here, which differs from the mark for "none loaded", so this must come after
  // it.
  for (int i = 0; i < kMidiPlayerCount; ++i) playerTable[i].loadedList = kNoLoadedList;
}

MidiPlayer* MidiPlayerAt(std::int32_t index) {
  if (playerTable == nullptr || index < 0 || index >= kMidiPlayerCount) return nullptr;
  return &playerTable[index];
}

std::int32_t MidiPlayerIndex(const MidiPlayer* player) {
  if (playerTable == nullptr || player < playerTable || player >= playerTable + kMidiPlayerCount) return -1;
  return static_cast<std::int32_t>(player - playerTable);
}

}  // namespace velto
