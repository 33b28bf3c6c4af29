#pragma once
// Player ids: what an event, part, track, MIDI input route or controller
// assignment plays through, and their resolution to the objects they name.
#include <cstdint>

#include "kernel/bytes/FourCC.h"

namespace velto {

struct MidiPlayer;
struct Patch;
struct Program;
struct Project;

// The top byte is the kind, the low 24 bits address an object of that kind.
using PlayerId = std::uint32_t;

enum PlayerKind : std::uint32_t {
  kMidiPlayerKind = 0,   // MIDI player index 0..127
  kPatchKind = 1,        // patch slot 0..1023
  kProgramKind = 2,      // program slot 0..127
  kMixerKind = 3,        // section << 16 | strip << 8 | slot (15: the strip itself)
  kSynthRackKind = 4,    // rack slot << 8 | MIDI channel
  kSpecialKind = 0xFF,   // the ids below
};

inline constexpr PlayerId MidiInputPlayerId = 0xFF000000u;  // the MIDI input player
inline constexpr PlayerId OwnPlayerId = 0xFF000001u;        // the own player one level down
inline constexpr PlayerId KeyMapPlayerId = 0xFF000002u;     // the Keyboard Mapper ("KeyMap Player")
inline constexpr PlayerId NoPlayerId = 0xFFFFFFFFu;         // no player ("No Player")

inline constexpr std::uint32_t kMixerStripItself = 15;  // kind-3 slot byte naming the whole strip

constexpr std::uint32_t PlayerKindOf(PlayerId id) { return id >> 24; }
constexpr std::uint32_t PlayerIndexOf(PlayerId id) { return id & 0xFFFFFFu; }
constexpr PlayerId MakePlayerId(std::uint32_t kind, std::uint32_t index) {
  return (kind << 24) | (index & 0xFFFFFFu);
}
constexpr PlayerId MixerPlayerId(int section, int strip, int slot) {
  return MakePlayerId(kMixerKind, (static_cast<std::uint32_t>(section & 0xFF) << 16) |
                                      (static_cast<std::uint32_t>(strip & 0xFF) << 8) |
                                      static_cast<std::uint32_t>(slot & 0xFF));
}
constexpr int MixerSectionOf(PlayerId id) { return static_cast<int>((id >> 16) & 0xFF); }
constexpr int MixerStripOf(PlayerId id) { return static_cast<int>((id >> 8) & 0xFF); }
constexpr int MixerSlotOf(PlayerId id) { return static_cast<int>(id & 0xFF); }
constexpr PlayerId SynthRackPlayerId(int rackSlot, int channel) {
  return MakePlayerId(kSynthRackKind, (static_cast<std::uint32_t>(rackSlot & 0xFF) << 8) |
                                          static_cast<std::uint32_t>(channel & 0xFF));
}
constexpr int SynthRackSlotOf(PlayerId id) { return static_cast<int>((id >> 8) & 0xFF); }
constexpr int SynthRackChannelOf(PlayerId id) { return static_cast<int>(id & 0xFF); }

// Number of indices of a kind: 128 (MIDI players, programs), 1024 (patches),
// 0x1000000 (kinds 3, 4 and 0xFF), 0 for any other kind.
std::int32_t PlayerKindSize(std::uint32_t kind);

// Resolution. The forms without a project use the current project; every
// form gives null for an id of another kind or an empty slot.
MidiPlayer* MidiPlayerOf(PlayerId id);  // only players whose name is not empty
Patch* PatchOf(const Project* project, PlayerId id);
Patch* PatchOf(PlayerId id);
Program* ProgramOf(const Project* project, PlayerId id);
Program* ProgramOf(PlayerId id);

// Context types of OwnPlayerId's display text.
inline constexpr FourCC kTrackPlayerContext = MakeCode("PART");  // "Part's Player"
inline constexpr FourCC kPartPlayerContext = MakeCode("EVNT");   // "Event's Player"

// Writes the display text of an id ("Undefined" when nothing names it) into
// `text` (at least 256 bytes).
void PlayerName(const Project* project, PlayerId id, char* text, FourCC context);
void PlayerName(PlayerId id, char* text, FourCC context);

// The skin path of the icon of the id's kind, or null (the special ids).
const char* PlayerIconPath(PlayerId id);

// Plays the preview note on a sound while Tab or a mouse button is held.
void PreviewPlayer(PlayerId id);
// The key the next preview plays (36, 48, 60, 72 in turn).
std::int16_t& PreviewKey();

}  // namespace velto
