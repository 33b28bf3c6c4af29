#pragma once
// Recording as a window switches it and takes what it recorded, and what a
// window's own controls record while it runs (a desk or sound editor's
// fader, a mute, an event sent from the window, a composition switch), at
// the play position. realtime/core/RecordingNotices.h tells the take when
// recording starts and stops.
#include <cstdint>

#include "kernel/base/Outcome.h"
#include "model/base/MusicalTime.h"
#include "model/objects/PlayerId.h"

namespace velto {

struct Composition;
struct Event;

// True while a recording runs.
bool EngineIsRecording();
// Recording switched on (Midi, Jam or Armed: recording without starting
// playback) or off; Failed when it was so already.
enum class EngineRecordMode : std::int32_t { Off = 0, Midi = 'R', Jam = 'A', Armed = 'S' };
[[nodiscard]] Outcome EngineSetRecord(EngineRecordMode mode);
// Recording switched off while it runs, else on as a jam session (the
// Record Jam Session buttons).
void EngineToggleJamRecording();
// Note-on positions of a take snapped to the grid (the Quantise switch),
// and the transport's Auto Quantize switch that sets it.
bool EngineRecordQuantiseOn();
void EngineSetRecordQuantise(bool on);
// The next start of playback counts in the project's count-in beats first.
void EngineCountInNextStart();

// ---- the take
// Where the take begins, a tick counter value.
Ticks EngineRecordStart();
// What the engine recorded since the last call, the caller's to keep or
// free (null: nothing).
Event* EngineTakeRecordedEvents();
// What the engine recorded since the last call, thrown away.
void EngineFreeRecordedEvents();
// `events` (positions in song time) taken over as a recording that started
// at `start`: the take above is told, as when a MIDI recording ends.
void EngineTakeOverRecording(Ticks start, Event* events);
// A take under way goes into the project without the questions a take asks
// (no one can answer them as the display closes).
void EngineKeepRecordingUnasked();

// ---- what a window's controls record while a recording runs (nothing otherwise)
// A desk change as the event that repeats it: a strip's controller (value
// 0 to 1 as seven bits) or a Player Mute.
void RecordDeskController(PlayerId strip, std::int32_t controller, float value);
void RecordDeskMute(PlayerId strip, bool muted);
// A Controller event of `sound` (a fader of a sound editor moved by the user).
void RecordSoundController(PlayerId sound, std::int32_t controller, std::int32_t value);
// An event the window sends (EngineSendUserEvent) recorded as well.
void EngineRecordUserEvent(PlayerId destination, std::int32_t type, std::uint32_t word1, std::uint32_t word2);
// A composition switch queued at `time`, so that it plays back with the
// take, and the number the recorded switch names the composition by.
void EngineRecordCompositionSwitch(const Composition* composition, Ticks time);
std::uint32_t EngineCompositionSwitchNumber(const Composition* composition);

}  // namespace velto
