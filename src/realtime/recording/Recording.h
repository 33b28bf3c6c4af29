#pragma once
// Recorded events on their way from the real-time threads to the GUI, and
// the pools of event nodes and sysex blocks filled in advance for the
// real-time side.
//
// Each thread records into its own queue: the GUI thread into the GUI
// record ring (event nodes it allocated), the audio render into the audio
// record ring (plain records), the timer thread straight into the
// RecordedEventList with nodes from the EventNodePool. The timer thread
// collects the rings into the list while recording; the GUI takes the list
// through the timer mailbox (GREV).
#include <atomic>
#include <cstdint>

#include "model/objects/Event.h"
#include "model/objects/PlayerId.h"
#include "realtime/core/EventSource.h"
#include "realtime/core/FixedRing.h"

namespace velto {

inline constexpr std::int32_t kRecordOff = 0;
inline constexpr std::int32_t kRecordMidi = 'R';
inline constexpr std::int32_t kRecordJam = 'A';
inline constexpr std::int32_t kRecordArmed = 'S';
// The transport's record mode: 0, 'R', 'A' or 'S'.
extern std::atomic<std::int32_t> RecordMode;
inline bool IsRecording() { return RecordMode.load(std::memory_order_acquire) != kRecordOff; }

// Records waiting in each record ring at most.
inline constexpr std::uint32_t kRecordRingSize = 512;

struct AudioRecord {
  std::int32_t time;
  PlayerId destination;
  std::int32_t type;
  std::uint32_t data1;
  std::uint32_t data2;
};

// Takes the carved rings (capacity kRecordRingSize + 1 each).
void AttachRecordRings(Event** guiStorage, AudioRecord* audioStorage);
// Both rings empty (when recording stops).
void ResetRecordRings();

// Records one event from the given thread (see above); a full ring counts
// RealTimeError 7, an empty pool RealTimeError 0.
void RecordEvent(EventSource source, std::int32_t type, PlayerId destination, std::int32_t time,
                 std::uint32_t data1, std::uint32_t data2);
void RecordUserEvent(std::int32_t type, PlayerId destination, std::int32_t time, std::uint32_t data1,
                     std::uint32_t data2);
// Timer thread: a whole received sysex message as a Sysex event, in a block
// of the sysex pool (RealTimeError 0 when a pool is empty).
void RecordSysexEvent(PlayerId destination, std::int32_t time, const std::uint8_t* bytes, std::int32_t count);
// Moves the record rings into the RecordedEventList: the timer thread while
// recording, the GUI thread while not.
void DrainRecordRings(EventSource source);
// Hands the list over (`*where` := its first node) and empties it; from the
// GUI thread through the timer mailbox.
void TakeRecordedEvents(EventSource source, Event** where);
void AppendRecordedEvent(Event* node);
// The list's first node, without taking it (tests).
Event* RecordedEvents();
// Frees every node of the list and empties it (GUI, engine not recording).
void FreeRecordedEvents();

// An event node: from the object memory as `RLTM`, else (when allowed) from
// the pool, else RealTimeError 0 and null.
Event* NewRealTimeEvent(bool allowPool);
// A 256-byte sysex block from the pool, or null (RealTimeError 0).
SysexData* TakePooledSysexBlock();

// RealTimePoolsEnabled: the object model clears it while it reorganises or
// checks its objects. Clearing it returns once no pool work is under way, so
// the pools' counts and the object memory agree until it is set again.
bool RealTimePoolsEnabled();
void SetRealTimePoolsEnabled(bool enabled);
// Every tick: at most one event node and one sysex block more.
void RefillEventPools();
// With the pools disabled: frees every pooled node and block.
void ReleaseRealTimePools();
void RealTimePoolCounts(std::int32_t* events, std::int32_t* sysex);

}  // namespace velto
