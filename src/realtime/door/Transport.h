#pragma once
// The transport as a window drives and reads it: play, stop and locate, the
// positions the player publishes, the cycle, the tempo and its MIDI
// controller, the time code, and the composition the player plays.
#include <cstdint>

#include "kernel/base/Outcome.h"
#include "model/base/MusicalTime.h"

namespace velto {

struct Composition;

// Done when playback started; Failed when it was playing already or there
// is no current composition.
[[nodiscard]] Outcome EngineStartPlay();
void EngineStopPlay();
bool EngineIsPlaying();
void EngineLocateTo(Ticks position);
// The song position the player last published (the play line while
// playing).
Ticks EngineSongPosition();

// The positions the player last published: its tick counter, the song
// position in it and where the current composition starts in song time.
struct PlayPositions {
  Ticks tickCounter = 0;
  Ticks songPosition = 0;
  Ticks compositionOrigin = 0;
};
PlayPositions EnginePlayPositions();
// The player's own tick count as it stands (a RealTimeHold keeps it still).
Ticks EngineTickCounter();
// The first song position the player cannot reach.
inline constexpr Ticks kSongPositionEnd = 0x3FFFFFF;
// The composition's cycle between its locators, as the player keeps it.
void EngineSetCycle(Composition* composition, Ticks left, Ticks right);

// ---- tempo
// The tempo range the player plays, in thousandths of a beat per minute.
inline constexpr std::int32_t kSlowestTempo = 40000;
inline constexpr std::int32_t kFastestTempo = 500000;
// The tempo the player plays at, in thousandths of a beat per minute.
std::int32_t EngineTempo();
// The project's tempo as the player takes it up at once.
void EngineSetTempo(std::int64_t tempo);
// The controller that sets the tempo from the MIDI input (255: none), and
// the tempo its middle and its full range give.
struct TempoControl {
  std::int32_t controller = 255;
  std::int32_t centre = 0;
  std::int32_t range = 0;
};
TempoControl ReadTempoControl();
void WriteTempoControl(const TempoControl& control);
// The time code as the player counts it.
struct EngineTimeCode {
  std::int32_t hours = 0;
  std::int32_t minutes = 0;
  std::int32_t seconds = 0;
  std::int32_t quarterFrames = 0;
};
EngineTimeCode ReadEngineTimeCode();

// ---- the composition played
// The composition's initial events (its header's) sent now.
void EngineSendInitialEvents(const Composition* composition);
// The player changes to `composition` when its tick count reaches `time`
// (null, kEndless: a queued change is cancelled).
void EngineQueueCompositionSwitch(Composition* composition, Ticks time);
// Where the player starts a composition's parts after its header (its
// initial events lie before it), in ticks.
std::int32_t EngineCompositionHeaderOffset(const Composition* composition);

}  // namespace velto
