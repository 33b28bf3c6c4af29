#pragma once
// MIDI players: 128 program-wide records, each a MIDI output port and
// channel with the filters applied to the MIDI input routed to it. The
// table itself is model/MidiPlayerTable.h.
#include <cstdint>
#include <type_traits>

#include "model/objects/PlayerId.h"

namespace velto {

inline constexpr int kMidiPlayerCount = 128;
inline constexpr std::uint8_t kNoLoadedList = 255;
inline constexpr int kMidiPlayerNameSize = 16;
inline constexpr int kXProgramNameSize = 32;

struct MidiPlayer {
  char name[kMidiPlayerNameSize];  // empty: the player does not exist
  std::int8_t outputPort;          // negative or beyond the open ports: sends nothing
  std::uint8_t outputChannel;      // 0..15
  std::int8_t transpose;           // -127..127, incoming notes
  std::int8_t velocity;            // -127..127, incoming notes
  std::uint8_t pass[5];            // notes, poly pressure, program changes, after touch, pitch bend
  std::uint8_t spare;
  std::uint8_t controllerMap[128];
  char xProgramList[kXProgramNameSize];
  std::uint8_t loadedList;         // kNoLoadedList: none loaded
  std::uint8_t spare2;
};
static_assert(std::is_trivially_copyable_v<MidiPlayer>);

// The first free record, set to a new player's defaults; null after the
// message "No more MIDI Players" when all 128 exist.
MidiPlayer* NewMidiPlayer();
// Sets a record to a new player's defaults (name "MIDI Player", every kind
// passed, controller 123 filtered).
void InitMidiPlayer(MidiPlayer* player);
void DeleteMidiPlayer(MidiPlayer* player);
// The first existing player, 0 when there is none.
std::int32_t FirstMidiPlayerIndex();
// The first existing player on this port and channel, -1 when none.
std::int32_t FindMidiPlayer(std::int32_t port, std::int32_t channel);

// The "MIDI Player" dialog's fields, bound to the record; the dialog itself
// comes with the option dialogs.
struct MidiPlayerDialogSeams {
  // Runs the dialog on the record; `lists` holds `rows` names of 32 bytes
  // ("Default" first) and `chosen` the current row, or lists is null.
  void (*edit)(MidiPlayer* player, const char* lists, std::int32_t rows, std::int32_t* chosen);
};
MidiPlayerDialogSeams& TheMidiPlayerDialogSeams();
void InstallMidiPlayerDialogSeams(const MidiPlayerDialogSeams& seams);
void ResetMidiPlayerDialogSeams();

// The "MIDI Player" dialog and what follows it.
void EditMidiPlayer(MidiPlayer* player);

}  // namespace velto
