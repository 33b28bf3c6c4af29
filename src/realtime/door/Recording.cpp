/*
 * Switches recording for windows, hands over the recorded events and records what a window's own
 * controls do. Control changes are packed into events stamped with the player's published tick
 * counter, and are dropped when no recording runs. The take travels as a linked list of events,
 * taken out by EngineTakeRecordedEvents or fed in by EngineTakeOverRecording.
 */
#include "realtime/door/Recording.h"

#include <cmath>

#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "realtime/core/EventSource.h"
#include "realtime/core/RecordingNotices.h"
#include "realtime/player/PlaybackProject.h"
#include "realtime/player/Player.h"
#include "realtime/player/Transport.h"
#include "realtime/recording/Recording.h"

namespace velto {

bool EngineIsRecording() { return IsRecording(); }

// EngineSetRecord casts the header's modes straight to the engine's numbers, so the two sets must
// stay equal.
static_assert(static_cast<std::int32_t>(EngineRecordMode::Off) == kRecordOff);
static_assert(static_cast<std::int32_t>(EngineRecordMode::Midi) == kRecordMidi);
static_assert(static_cast<std::int32_t>(EngineRecordMode::Jam) == kRecordJam);
static_assert(static_cast<std::int32_t>(EngineRecordMode::Armed) == kRecordArmed);

Outcome EngineSetRecord(EngineRecordMode mode) { return SetRecord(static_cast<std::int32_t>(mode)); }

void EngineToggleJamRecording() {
  IgnoreOutcome(SetRecord(IsRecording() ? kRecordOff : kRecordJam),
                "Failed only when the other state was reached meanwhile, which the buttons show on their next poll");
}

bool EngineRecordQuantiseOn() { return RecordQuantiseOn(); }
void EngineSetRecordQuantise(bool on) { SetRecordQuantise(on); }

// Beats are stored as ticks: a count-in of 4 beats stores 4 * kTicksPerBeat.
void EngineCountInNextStart() { ThePlayer().countInTicks.store(CountInBeats() * kTicksPerBeat); }

Ticks EngineRecordStart() { return RecordStart(); }

Event* EngineTakeRecordedEvents() {
  // Set to null first, so the caller gets an empty list if nothing is handed over.
  Event* events = nullptr;
  TakeRecordedEvents(EventSource::User, &events);
  return events;
}

void EngineFreeRecordedEvents() { FreeRecordedEvents(); }

void EngineTakeOverRecording(Ticks start, Event* events) {
  SetRecordStart(start);
  while (events != nullptr) {
    // The successor is read before the append, as the event may be relinked once it is handed
    // over.
    Event* next = events->Next();
    AppendRecordedEvent(events);
    events = next;
  }
  // Told last, so that the start and the whole list are in place when the listener takes them.
  TheRecordingNotices().stopped(kRecordMidi, true);
}

void EngineKeepRecordingUnasked() { KeepRecordingUnasked(); }

void RecordDeskController(PlayerId strip, std::int32_t controller, float value) {
  // Numbers outside 0 to 127 are refused here rather than masked, which would record a different
  // controller.
  if (!IsRecording() || controller < 0 || controller > 127) return;
  const float held = value > 0.0f ? std::fmin(value, 1.0f) : 0.0f;  // NaN too becomes 0
  // Adding 0.5 rounds to the nearest step: 0.5 gives 64, and 1.0 gives 127.5, cut to 127, so seven
  // bits always suffice.
  const auto seven = static_cast<std::uint32_t>(held * 127.0f + 0.5f);
  const std::uint32_t word = PackMidiWord(0xB0, static_cast<std::uint32_t>(controller), seven, 0);
  RecordEvent(EventSource::User, kControllerEvent, strip, PublishedPlayerPositions().tickCounter, word, 0);
}

void RecordDeskMute(PlayerId strip, bool muted) {
  if (!IsRecording()) return;
  RecordEvent(EventSource::User, kPlayerMuteEvent, strip, PublishedPlayerPositions().tickCounter, muted ? 0xFFu : 0u,
              0);
}

void RecordSoundController(PlayerId sound, std::int32_t controller, std::int32_t value) {
  if (!IsRecording()) return;
  std::uint32_t word = 0;
  // Controller and value keep their low seven bits, so that neither spills into the neighbouring
  // bytes of the word.
  MakeMidiWord(&word, kControllerEvent, controller & 0x7F, value & 0x7F);
  RecordUserEvent(kControllerEvent, sound, PublishedPlayerPositions().tickCounter, word, 0);
}

void EngineRecordUserEvent(PlayerId destination, std::int32_t type, std::uint32_t word1, std::uint32_t word2) {
  // This records without sending; a window that wants the event heard as well calls
  // EngineSendUserEvent.
  if (IsRecording()) RecordUserEvent(type, destination, PublishedPlayerPositions().tickCounter, word1, word2);
}

void EngineRecordCompositionSwitch(const Composition* composition, Ticks time) {
  RecordCompositionSwitch(composition, time);
}

std::uint32_t EngineCompositionSwitchNumber(const Composition* composition) {
  return CompositionSwitchNumber(composition);
}

}  // namespace velto
