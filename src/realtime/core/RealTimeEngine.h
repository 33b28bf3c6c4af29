#pragma once
// The frame of the real-time engine: the microsecond clock, the periodic
// timer and the tick it runs, engine start and stop, the player's clock
// base and the audio-clocked release of MIDI events and song positions.
//
// Two clock modes exist, chosen by `DisableAudio`: audio-clocked (the render
// cycle advances the player by each slice's frames; MIDI is stamped with
// output sample positions and released by the tick when the output reaches
// them) and timer-clocked (the tick advances the player by elapsed timer
// periods and MIDI goes out at once).
#include <atomic>
#include <cstdint>

#include "kernel/bytes/FourCC.h"
#include "realtime/core/FixedRing.h"
#include "realtime/core/RealTimeGate.h"

namespace velto {

// The player lives a layer up; the engine only hands it on.
struct SequencerPlayer;

// 32-bit microseconds of the monotonic clock; compare readings only by
// signed 32-bit differences (it wraps after about 71.6 minutes).
std::uint32_t ReadMicrosecondClock();

// ---- the timer
inline constexpr FourCC kTimerInstalled = MakeCode("INIT");
inline constexpr FourCC kTimerRunning = MakeCode("RUN!");
using TickFunction = void (*)();
// INIT when the period is supported; logs HARD 161 (no capabilities), 160
// (period below the minimum) or 159 (resolution refused) and returns 0.
std::int32_t InstallTimer(TickFunction tick);
// -1 when they acted, else 0.
std::int32_t StartTimer();
std::int32_t StopTimer();
void EndTimerPeriod();
FourCC TimerState();
// One timer period: sysex input, the tick, the audio back-end polls, sysex
// output. Returns at once unless the timer runs.
void TimerCallback();
// With nothing playing, recording, arriving or waiting to go out for a
// while, the timer rests between periods; while the timer-clocked player
// plays, it sleeps through the periods before the player's next event. This
// ends either sleep at once and keeps the timer at its period for a while:
// work for the tick has come or may come soon (play starts, a user acts,
// input arrives, the GUI changed the player). Any thread; no lock, and a
// system call only while the timer sleeps.
void WakeRealTimeTimer();
// An output's own thread played what the tick rendered and made room for
// the next render: a sleeping timer comes at once, without counting as work
// (a program at rest with an output open still rests between the output's
// calls). Any thread; no lock, and a system call only while the timer sleeps.
void WakeTimerForOutput();
// Whether the timer thread rests now (for tests).
bool RealTimeTimerResting();
// How many timer periods have been called so far (for tests).
std::uint64_t RealTimeTimerCalls();
// Called on the timer thread at the start of every period, before the
// period's work, when set (none by default). Tests stall the thread there,
// as a busy machine that wakes it late would, to see what a late timer does.
using TimerPeriodHook = void (*)();
void SetTimerPeriodHook(TimerPeriodHook hook);

// ---- the engine
std::int32_t StartRealTime();
std::int32_t StopRealTime(std::int32_t keepPeriod);
bool RealTimeStarted();
void RealTimeTick();
// The tick run once on the GUI thread; only while no timer is running.
void PollRealTimeTick();
// Raised around every timer period (shared with the render cycle).
extern std::atomic<std::int32_t> EngineActivity;
// Incoming MIDI is discarded while above 0.
extern std::atomic<std::int32_t> MidiInputBlockCount;

// Units per second from the engine rate (audio-clocked) or the timer period.
void SetPlayerClockBase(SequencerPlayer& player);
// Marks whether a thread drives PlayerTick (the render or the timer), so a
// post to the player's mailbox knows whether it will be served.
void SetPlayerDriven(bool driven);

// Render side, once per slice after PlayerTick: the slice's MIDI and
// position stamps into the ScheduledEventRing and the PositionStampRing.
void FeedScheduledEvents(SequencerPlayer& player);
// Tick side: what the output has reached (within half a timer period).
void ReleaseScheduledEvents();
// The tick's gate: while the transport's stop holds it, the tick leaves the
// ScheduledEventRing alone.
RealTimeGate& TickGate();
// Asks the tick to drop every position stamp not yet released (a stop):
// the ring has one reader, the tick.
void RequestPositionStampDrop();
// Empties them at once: only while no tick runs (the engine's start, the
// module's init, a stop while no timer runs).
void ResetPositionStamps();

// ---- rings the MIDI driver and the MIDI input processing share
struct MidiInputEntry {
  std::uint32_t time;   // microseconds
  std::uint32_t word;   // MIDI short message, status first in memory
};
struct MidiInputRecord {  // 20 bytes, filled by the MIDI input processing
  std::uint32_t time;
  std::uint8_t type;
  std::uint8_t pass;
  std::uint16_t spare;
  std::uint32_t destination;
  std::uint8_t payload[8];
};
static_assert(sizeof(MidiInputRecord) == 20);
FixedRing<MidiInputEntry>& MidiInputRing();
FixedRing<std::uint8_t*>& SysexMessageRing();
FixedRing<MidiInputRecord>& GuiMidiRing();
// The 128 sysex message buffers (length byte, then up to 255 bytes).
std::uint8_t* SysexMessageBuffers();
void AttachInputRings(MidiInputEntry* midiInput, std::uint8_t** sysexPointers, std::uint8_t* sysexBuffers,
                      MidiInputRecord* guiMidi);

}  // namespace velto
