#pragma once
// The transport: starting, stopping and locating the player, switching
// recording on and off, turning a take into project data, and the chase
// that sends the state the music had reached at a new position. Everything
// here runs on the GUI thread; StopPlay is also called by the player itself.
#include <cstdint>

#include "kernel/base/Outcome.h"
#include "model/objects/Event.h"
#include "model/base/MusicalTime.h"
#include "model/objects/PlayerId.h"
#include "realtime/core/EventSource.h"

namespace velto {

struct Composition;

// Done when playback started; Failed when already playing or without a
// current composition.
Outcome StartPlay(EventSource source);
void StopPlay(EventSource source);

// Switches the record mode (0, kRecordMidi, kRecordJam, kRecordArmed).
// Failed when the mode would not change or nothing could start.
Outcome SetRecord(std::int32_t mode);
// Where the take begins (a TickCounter value, aligned when recording began).
Ticks RecordStart();
// Forgets where the last take began, as the engine starts.
void ResetRecordStart();
// Where the take that the windows turn into project data begins: the
// record functions hand over events already placed in song time.
void SetRecordStart(Ticks start);
// The control panel's record-quantise switch: recorded notes are snapped to
// the grid, keeping the difference in their shift field.
bool RecordQuantiseOn();
void SetRecordQuantise(bool on);

// Composition switches are recorded by the composition's place among the
// project's compositions (NthComposition).
std::uint32_t CompositionSwitchNumber(const Composition* composition);
// Ends a recording under way where no one can be asked (the display went):
// the take above is told to keep it unasked (realtime/core/RecordingNotices.h).
// Call with the engine stopped.
void KeepRecordingUnasked();

// Locates the player to `position`, rounded towards 0 to a quarter note.
void LocateTo(Ticks position);
void LocateTo(EventSource source, Ticks position);

// Sends what the music had reached at the song position.
void ChaseTo(EventSource source);
// Calls `visit` for every event that sounds before the song position in a
// part of the current composition that is not muted (see the chase).
using ChaseVisitor = void (*)(const Event& event, Ticks time, PlayerId destination, void* context);
void ForEachEventBefore(ChaseVisitor visit, void* context);
// Records a switch to `composition` at TickCounter `time` (kept only while
// a jam session is recorded).
void RecordCompositionSwitch(const Composition* composition, Ticks time);
// Every event of the composition's Initial Events, at once and in order.
void SendInitialEvents(const Composition* composition, EventSource source);

// The MIDI Time Code full message of the player's SMPTE clock (10 bytes).
inline constexpr int kMtcFullMessageBytes = 10;
void MakeMtcFullMessage(std::uint8_t message[kMtcFullMessageBytes]);

}  // namespace velto
