// Creating, editing, deleting and finding MIDI players.
#include <cstring>

#include "kernel/messages/Message.h"
#include "kernel/text/Text.h"
#include "model/objects/MidiPlayer.h"
#include "model/objects/MidiPlayerTable.h"
#include "model/objects/XProgramList.h"

namespace velto {
namespace {

constexpr const char* kNewPlayerName = "MIDI Player";
constexpr int kAllNotesOffController = 123;
constexpr std::uint8_t kFiltered = 255;

// A record exists as long as its name is not empty; deleting a player and finding a free record
// both rest on this one byte.
bool Exists(const MidiPlayer* player) { return player != nullptr && player->name[0] != '\0'; }

void NoDialog(MidiPlayer*, const char*, std::int32_t, std::int32_t*) {}

// The row of the list the player names, "Default" (row 0) when none matches.
std::int32_t RowOfList(const MidiPlayer& player, const char* rows, std::int32_t count) {
  // Starts at 1 because row 0 is the fallback: a stored list name that is no longer among the rows
  // ends up as "Default".
  for (std::int32_t row = 1; row < count; ++row) {
    if (StrEqual(rows + row * kXProgramTextSize, player.xProgramList, 0)) return row;
  }
  return 0;
}

void SetListName(MidiPlayer& player, const char* name) {
  // Clears what a longer earlier name would leave behind, and keeps byte 31 at 0 because the copy
  // stops at 31 characters.
  std::memset(player.xProgramList, 0, sizeof player.xProgramList);
  StrCopy(name, player.xProgramList, kXProgramNameSize - 1);
}

}  // namespace

void InitMidiPlayer(MidiPlayer* player) {
  std::memset(player, 0, sizeof *player);
  StrCopy(kNewPlayerName, player->name, kMidiPlayerNameSize - 1);
  std::memset(player->pass, 0xFF, sizeof player->pass);
  for (int n = 0; n < 128; ++n) player->controllerMap[n] = static_cast<std::uint8_t>(n);
  // Has to follow the identity loop, which would otherwise write 123 over the filter mark.
  player->controllerMap[kAllNotesOffController] = kFiltered;
  player->loadedList = kNoLoadedList;
}

MidiPlayer* NewMidiPlayer() {
  for (int i = 0; i < kMidiPlayerCount; ++i) {
    MidiPlayer* player = MidiPlayerAt(i);
    // Exists is false for null too, so without the null test a missing table would pass null on to
    // InitMidiPlayer.
    if (player != nullptr && !Exists(player)) {
      InitMidiPlayer(player);
      return player;
    }
  }
  Message("No more MIDI Players");
  return nullptr;
}

void DeleteMidiPlayer(MidiPlayer* player) {
  // The other fields keep their values until InitMidiPlayer sets the record up again.
  if (player != nullptr) player->name[0] = '\0';
}

std::int32_t FirstMidiPlayerIndex() {
  for (int i = 0; i < kMidiPlayerCount; ++i) {
    if (Exists(MidiPlayerAt(i))) return i;
  }
  return 0;
}

std::int32_t FindMidiPlayer(std::int32_t port, std::int32_t channel) {
  for (int i = 0; i < kMidiPlayerCount; ++i) {
    const MidiPlayer* player = MidiPlayerAt(i);
    // When two players share a port and channel, the one with the lower index is found.
    if (Exists(player) && player->outputPort == port && player->outputChannel == channel) return i;
  }
  return -1;
}

MidiPlayerDialogSeams& TheMidiPlayerDialogSeams() {
  static MidiPlayerDialogSeams seams{.edit = NoDialog};
  return seams;
}
void InstallMidiPlayerDialogSeams(const MidiPlayerDialogSeams& seams) { TheMidiPlayerDialogSeams() = seams; }
void ResetMidiPlayerDialogSeams() { TheMidiPlayerDialogSeams() = MidiPlayerDialogSeams{.edit = NoDialog}; }

void EditMidiPlayer(MidiPlayer* player) {
  if (player == nullptr) return;
  Handle rows = nullptr;
  const std::int32_t count = ListXProgramListFiles(&rows);
  std::int32_t chosen = 0;
  const char* lists = nullptr;
  if (rows != nullptr) {
    lists = static_cast<const char*>((*rows)->Data());
    chosen = RowOfList(*player, lists, count);
  } else {
    // Without rows there is nothing to match the stored name against, so the name and the loaded
    // mark are dropped before the dialog runs.
    SetListName(*player, "");
    player->loadedList = kNoLoadedList;
  }
  TheMidiPlayerDialogSeams().edit(player, lists, count, &chosen);
  // The dialog writes straight into the record. The last byte is forced to 0 so the name ends
  // inside its field, and an emptied name gets the default because an empty one would mean the
  // player no longer exists.
  player->name[kMidiPlayerNameSize - 1] = '\0';
  if (player->name[0] == '\0') StrCopy(kNewPlayerName, player->name, kMidiPlayerNameSize - 1);
  if (rows != nullptr) {
    lists = static_cast<const char*>((*rows)->Data());  // the dialog may have moved the handle
    // Row 0 and rows out of range store an empty name, which stands for "Default". The copy must
    // precede FreeHandle, since lists points into the handle's data.
    const bool row = chosen > 0 && chosen < count;
    SetListName(*player, row ? lists + chosen * kXProgramTextSize : "");
    TheObjectMemory().FreeHandle(rows);
  }
  ReloadXProgramLists();
}

}  // namespace velto
