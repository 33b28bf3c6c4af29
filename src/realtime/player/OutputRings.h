#pragma once
// Timed records that carry events from the player and the MIDI input to the
// audio render, one ring per kind of destination.
#include <array>
#include <cstdint>

#include "kernel/bytes/FourCC.h"
#include "model/objects/PlayerId.h"
#include "realtime/core/FixedRing.h"

namespace velto {

// One timed event. `time` is the frame offset inside the current slice in the
// audio clock's rings, 0 in the timer clock's rings, and an absolute output
// sample stamp in the ScheduledEventRing.
// Data 1 is wide enough for the address of a sysex event's data.
struct RingEvent {
  std::int32_t time;
  PlayerId destination;
  std::int32_t type;     // only the low byte is meaningful
  std::uint32_t data2;   // length, value or tick value
  std::uintptr_t data1;  // MIDI word, sysex data, parameter number or tick value
  std::uint32_t data3;
};

// Event types that only travel in the rings.
inline constexpr std::int32_t kRawMidiType = 255;       // data 1 is a MIDI word sent as it is
inline constexpr std::int32_t kPositionStampType = 'T';  // TickCounter, SongPosition, CompositionOrigin

// The six rings of a set, in order.
enum class OutputRingKind : int { Midi = 0, Patch, Program, Mixer, Instrument, Extra };
inline constexpr int kOutputRingCount = 6;

// Which rings ResetOutputRings empties.
inline constexpr FourCC kRingsAll = MakeCode("ALL!");
inline constexpr FourCC kRingsAudio = MakeCode("ADIO");  // all but MIDI
inline constexpr FourCC kRingsMidi = MakeCode("MIDI");
inline constexpr FourCC kRingsPatch = MakeCode("PACH");
inline constexpr FourCC kRingsProgram = MakeCode("PROG");
inline constexpr FourCC kRingsMixer = MakeCode("AMIX");
inline constexpr FourCC kRingsInstrument = MakeCode("VSTI");
inline constexpr FourCC kRingsExtra = MakeCode("XTRA");

struct OutputRingSet {
  std::array<FixedRing<RingEvent>, kOutputRingCount> rings;

  FixedRing<RingEvent>& Ring(OutputRingKind kind) { return rings[static_cast<int>(kind)]; }
  const FixedRing<RingEvent>& Ring(OutputRingKind kind) const { return rings[static_cast<int>(kind)]; }
};

// The ring of a destination: kinds 0 to 4 their own, 0xFF000000 and above
// the extra ring; false for kinds 5 to 254 (written nowhere).
bool RingKindOf(PlayerId destination, OutputRingKind& kind);

// Files a record into the ring of its destination's kind. A full ring keeps
// its records and counts the refused one (RealTimeError 6).
void WriteOutputRing(OutputRingSet& set, std::int32_t time, PlayerId destination, std::int32_t type,
                     std::uintptr_t data1, std::uint32_t data2, std::uint32_t data3);
// Marks the rings named by `code` as read.
void ResetOutputRings(OutputRingSet& set, FourCC code);

// The two sets: the audio clock's (written by the player during a rendered
// slice, emptied at the start of every slice) and the timer clock's
// (written on the timer thread: MIDI input and the PVEV mailbox).
OutputRingSet& AudioClockRings();
OutputRingSet& TimerClockRings();

// Audio-clocked MIDI waiting for its output sample stamp, and the song
// positions to publish when the output reaches them.
struct PositionStamp {
  std::uint32_t stamp;
  std::int32_t tickCounter;
  std::int32_t songPosition;
  std::int32_t compositionOrigin;
};
FixedRing<RingEvent>& ScheduledEventRing();
FixedRing<PositionStamp>& PositionStampRing();

}  // namespace velto
