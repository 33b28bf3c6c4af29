#pragma once
// The sequencer player: turns the current composition into timed events at
// 960 ticks per quarter note and the project tempo, clocked by audio frames
// (the render cycle, source ADIO) or by timer periods (the tick, source TIMR).
//
// Parts wait in a timing wheel filed by the time of their next event; pending
// note-offs wait in a second wheel. SongPosition, the next part to start, its
// start time, CompositionOrigin and the queued composition are the player's
// fields of the model's PlayerPartState record, which the object model keeps
// right when parts enter and leave the current composition.
#include <atomic>
#include <cstdint>

#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/objects/ModelSeams.h"
#include "model/base/MusicalTime.h"
#include "model/objects/Part.h"
#include "model/objects/PlayerId.h"
#include "realtime/core/EventSource.h"
#include "realtime/core/Mailbox.h"
#include "realtime/player/OutputRings.h"
#include "realtime/core/RealTimeGate.h"

namespace velto {

struct Patch;

inline constexpr int kWheelSlots = 1536;
inline constexpr int kNoteOffNodeCount = 256;
// Slots of the wheel left behind that PlayerTick clears per call.
inline constexpr int kWheelSlotsClearedPerCall = 32;
// Song positions from here on stop playback.
inline constexpr Ticks kSongPositionLimit = 0x3FFFFFF;

struct NoteOffNode {
  NoteOffNode* next;
  Ticks due;               // TickCounter when the note ends
  PlayerId destination;
  std::uint8_t type;       // always 0 Note
  std::uint32_t word;      // the note with velocity 0
  std::uint32_t length;    // 0
};

// One part filed in a wheel slot. Parts carry no wheel links of their own,
// so the wheel files these nodes, taken from a fixed pool.
struct WheelNode {
  WheelNode* next;
  Part* part;
};
inline constexpr int kWheelNodeCount = 8192;

struct PartWheel {
  WheelNode** begin = nullptr;
  Ticks clean = kWheelSlots;  // slots below it are not yet cleared
};

struct SmpteClock {
  std::int32_t quarterFrames = 0;  // within the second
  std::int32_t seconds = 0;
  std::int32_t minutes = 0;
  std::int32_t hours = 0;
  std::int32_t chaseWord = 0;      // set to 0 by the chase
};

struct SequencerPlayer {
  EventSource source = EventSource::Timer;  // set by the caller of PlayerTick
  std::atomic<std::int32_t> playing{0};     // -1 playing, 0 stopped
  std::int32_t pendingQuarterFrames = 0;
  std::int32_t pendingTicks = 0;
  double unitsPerSecond = 500.0;            // U
  double tempoConstant = 500.0 * 62.5;      // K = U x 62.5
  std::atomic<std::int32_t> countInTicks{0};
  // The clock counts exactly: U = unitsNumerator / unitsDenominator units a
  // second; the tick fraction is tickPhase / (125 x unitsNumerator) and the
  // quarter-frame fraction quarterFramePhase / unitsNumerator, so ticks land
  // on the frame the tempo gives them, without drift.
  std::int64_t unitsNumerator = 1000;
  std::int64_t unitsDenominator = 2;
  std::int64_t tickPhase = 0;
  std::int64_t quarterFramePhase = 0;
  std::int32_t clockIndex = 0;              // 0..23
  std::uint32_t startWord = 0, stopWord = 0, continueWord = 0, clockWord = 0;
  SmpteClock smpte;
  std::int32_t chaseOffset = 0;
  // NoteOffWheel.
  NoteOffNode** noteOffSlots = nullptr;
  std::int32_t noteOffSlot = 0;
  // PartWheels A and B; the active one and its current slot.
  PartWheel wheels[2];
  std::int32_t activeWheel = 0;
  std::int32_t partSlot = 0;
  std::int32_t unitsDone = 0;               // frame offset inside the slice
  RealTimeMailbox mailbox;                  // PPLY
  RealTimeGate gate;                        // held by HoldRealTime
  // Next to the record.
  Ticks tickCounter = 0;                    // never folded by the cycle
  Ticks switchTime = kEndless;              // of the queued composition
  Event* initialCursor = nullptr;           // next initial event of the queued composition
  NoteOffNode* noteOffNodes = nullptr;      // the pool of kNoteOffNodeCount
  NoteOffNode* freeNoteOffs = nullptr;
  WheelNode* wheelNodes = nullptr;          // the pool of kWheelNodeCount
  WheelNode* freeWheelNodes = nullptr;
  // Nodes from this index on were not handed out since the reset: they are
  // free without being on the list, so a reset need not walk the whole pool.
  std::int32_t firstUnusedWheelNode = 0;
};

SequencerPlayer& ThePlayer();

// Takes the carved storage: the NoteOffWheel, PartWheels A and B, the node pools.
void AttachPlayerStorage(NoteOffNode** noteOffWheel, WheelNode** wheelA, WheelNode** wheelB,
                         NoteOffNode* noteOffNodes, WheelNode* wheelNodes);
// HOT! start: wheels cleared, A active, node pools linked with zeroed nodes,
// no Chordal key of the key map sounding, positions 0, the real-time MIDI
// words prepared.
void ResetPlayer();

// ---- clock
// Units per second as a fraction: the sample rate over 1 (audio-clocked) or
// 1000 over TimerResolution (timer-clocked). A value of 0 or below keeps
// the clock it had.
void SetPlayerClock(std::int64_t unitsNumerator, std::int64_t unitsDenominator);
double TickFraction();
double QuarterFrameFraction();
void SetQuarterFrameFraction(double fraction);
// Advances the player by `units` frames or timer periods.
void PlayerTick(SequencerPlayer& player, std::int32_t units);
bool IsPlaying();
// How many of the coming calls of PlayerTick with one unit each are sure
// to play nothing: only the positions and the time code move (at most
// `limit`; 0 while the GUI holds the player or when the next call may
// act). Valid while neither the GUI nor the tempo changes the player.
std::int32_t QuietPlayerUnits(SequencerPlayer& player, std::int32_t limit);

// ---- published positions (the GUI reads only these)
struct PublishedPositions {
  Ticks tickCounter;
  Ticks songPosition;
  Ticks compositionOrigin;
};
void PublishPositions(Ticks tickCounter, Ticks songPosition, Ticks compositionOrigin);
PublishedPositions PublishedPlayerPositions();
// The time code as the player counts it, published whole for the GUI.
void PublishTimeCode(const SmpteClock& clock);
SmpteClock PublishedTimeCode();

// ---- scheduling
// Plays an event through `destination` (OwnPlayerId: the event's own) with
// key and velocity offsets; notes get their note-off `min(length, cutOff)`
// ticks later.
void ScheduleEvent(SequencerPlayer& player, const Event& event, PlayerId destination, int transpose,
                   int velocityOffset, Ticks cutOff);
// Files a part `delay` ticks ahead (capped at 1535; a negative delay waits
// 1535 ticks); false when no wheel node was free.
bool InsertPartInWheel(Part* part, Ticks delay);
void RemovePartFromWheel(Part* part);
// Pending note-offs (tests, the transport's stop).
int PendingNoteOffs();
// Sends every pending note-off at once to its destination and empties the
// NoteOffWheel (the transport's stop).
void FlushNoteOffs(EventSource source);

// ---- GUI side (all under HoldRealTime)
// Holds (true) or releases the player's gate: while held, the player's step
// stands still; holding waits for a step that is running.
void HoldRealTime(bool on);
void SchedulePart(Part* part);
void UnschedulePart(Part* part);
void HoldPartPlay(Part* part, bool on);
// The engine's side of the model's HoldSequencePlay: the sequence's parts
// leave the schedule while it is edited and come back with fresh cursors.
void HoldSequenceParts(Sequence* sequence, bool on);
void SetCycle(Composition* composition, Ticks left, Ticks right);
// Queues a switch to `composition` at TickCounter `switchTime`.
void QueueCompositionSwitch(Composition* composition, Ticks switchTime);
// Places the player at `position` of the current composition: positions and
// published copies, wheels emptied, every part unscheduled, the parts
// playing there scheduled, the next part to start found; the next PlayerTick
// plays the tick at the position first.
void PositionPlayer(Ticks position);
// The player's own stop (until the transport installs StopPlay): playing
// off, pending note-offs sent, the position stamps dropped, count-in 0.
void StopPlayer(EventSource source);

}  // namespace velto
