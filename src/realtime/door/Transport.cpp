/*
 * Passes each transport request of a window on to the player and copies the player's answers into
 * plain structs, so that a window needs no player header. Requests to start, stop, locate or send
 * initial events carry EventSource::User as their origin. Positions come from what the player
 * publishes, except the tick counter, which is read from the player itself.
 */
#include "realtime/door/Transport.h"

#include "realtime/core/EventSource.h"
#include "realtime/midi/MidiInput.h"
#include "realtime/player/PlaybackProject.h"
#include "realtime/player/Player.h"
#include "realtime/player/Transport.h"

namespace velto {

// The door header repeats these limits as its own constants. The build stops here if the player's
// values ever move away from them.
static_assert(kSlowestTempo == kMinTempo && kFastestTempo == kMaxTempo);
static_assert(kSongPositionEnd == kSongPositionLimit);

Outcome EngineStartPlay() { return StartPlay(EventSource::User); }
void EngineStopPlay() { StopPlay(EventSource::User); }
bool EngineIsPlaying() { return IsPlaying(); }
void EngineLocateTo(Ticks position) { LocateTo(EventSource::User, position); }
Ticks EngineSongPosition() { return PublishedPlayerPositions().songPosition; }

PlayPositions EnginePlayPositions() {
  // All three positions are taken from one published copy, so they belong together. Three separate
  // calls could mix two publications.
  const PublishedPositions published = PublishedPlayerPositions();
  return {published.tickCounter, published.songPosition, published.compositionOrigin};
}

Ticks EngineTickCounter() { return ThePlayer().tickCounter; }

void EngineSetCycle(Composition* composition, Ticks left, Ticks right) { SetCycle(composition, left, right); }

std::int32_t EngineTempo() { return PlayerTempo(); }
void EngineSetTempo(std::int64_t tempo) { SetProjectTempo(tempo); }

TempoControl ReadTempoControl() {
  const TempoControllerSetting& setting = TheTempoController();
  return {setting.controller.load(), setting.centre.load(), setting.range.load()};
}

void WriteTempoControl(const TempoControl& control) {
  TempoControllerSetting& setting = TheTempoController();
  setting.centre.store(control.centre);
  setting.range.store(control.range);
  // The controller number is stored last, after the centre and range that its messages are scaled
  // with.
  setting.controller.store(control.controller);
}

EngineTimeCode ReadEngineTimeCode() {
  const SmpteClock clock = PublishedTimeCode();
  return {clock.hours, clock.minutes, clock.seconds, clock.quarterFrames};
}

void EngineSendInitialEvents(const Composition* composition) { SendInitialEvents(composition, EventSource::User); }

void EngineQueueCompositionSwitch(Composition* composition, Ticks time) { QueueCompositionSwitch(composition, time); }

std::int32_t EngineCompositionHeaderOffset(const Composition* composition) {
  return CompositionHeaderOffset(composition);
}

}  // namespace velto
