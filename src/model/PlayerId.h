#pragma once
#include <cstdint>

namespace velto {

// What an event, part, track or MIDI input plays through. The top byte is the
// kind: 0 MIDI player, 1 patch slot, 2 program slot, 3 audio mixing desk,
// 4 Synth Rack instrument; the special values below have the top byte 0xFF.
using PlayerId = std::uint32_t;

inline constexpr PlayerId MidiInputPlayerId = 0xFF000000u;  // the MIDI input player
inline constexpr PlayerId OwnPlayerId = 0xFF000001u;        // the own player one level down
inline constexpr PlayerId KeyMapPlayerId = 0xFF000002u;     // the Keyboard Mapper
inline constexpr PlayerId NoPlayerId = 0xFFFFFFFFu;         // no player

}  // namespace velto
