#pragma once
// What the player and the dispatcher read of the current project: tempo,
// metronome, count-off, MIDI clock and SMPTE rate. Values read from a file
// or typed by hand are kept inside their ranges here, so the real-time side
// never counts with a tempo of 0 or a clock offset outside the quarter.
#include <cstdint>

#include "model/objects/Event.h"
#include "model/base/MusicalTime.h"
#include "model/objects/PlayerId.h"

namespace velto {

struct Composition;

inline constexpr std::int32_t kMinTempo = 40000;   // thousandths of a beat per minute
inline constexpr std::int32_t kMaxTempo = 500000;

// The tempo the player counts with: always inside 40000..500000 (120000
// without a project).
std::int32_t PlayerTempo();
// Sets the project's tempo (a Tempo event or the GUI), kept in the range.
void SetProjectTempo(std::int64_t tempo);
// The SMPTE frame rate, 24, 25 or 30.
std::int32_t PlayerFrameRate();
// The click, when "Play Metronome" is on or a count-in runs; null without a project.
bool MetronomeOn();
const Event* MetronomeEvent();
// "Transmit MIDI Sync": NoPlayerId when none.
PlayerId ClockPlayer();
// Entry `index` (modulo 24) of the clock table, inside 0..959.
Ticks ClockTableEntry(std::int32_t index);
// "Count-Off" beats, 0..64.
std::int32_t CountInBeats();
// How long before a composition switch its Initial Events start (0..959).
std::int32_t CompositionHeaderOffset(const Composition* composition);

}  // namespace velto
