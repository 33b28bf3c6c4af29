#pragma once
// Events, the timed items of a sequence, and the sysex data a sysex event owns.
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "model/base/MusicalTime.h"
#include "model/base/ObjectHeader.h"
#include "model/objects/PlayerId.h"

namespace velto {

class ObjectMemory;

struct Sequence;
struct SysexData;

enum EventType : std::int8_t {
  kNoteEvent = 0,
  kPolyPressureEvent = 1,
  kControllerEvent = 2,
  kProgramChangeEvent = 3,
  kAfterTouchEvent = 4,
  kPitchBendEvent = 5,
  kXProgramEvent = 6,
  kSysexEvent = 7,
  kTempoEvent = 8,
  kTrackMuteEvent = 9,
  kPlayerMuteEvent = 10,
  kParameterEvent = 11,
  kCompositionSwitchEvent = 12,
};
inline constexpr int kEventTypeCount = 13;
inline constexpr Ticks kDefaultNoteLength = 239;

// One timed item of a sequence (type code EVNT, pooled).
struct Event : Linked<Event> {
  std::int8_t type;          // EventType
  std::uint8_t indexMark;    // kIndexAnchor: maybe an anchor of its sequence's index
  PlayerId player;           // meaningful where EventHasPlayer
  Ticks position;            // from the sequence's start, never negative
  std::int16_t quantizeShift;
  // Four bytes whose meaning depends on the type: a MIDI word (status,
  // data 1, data 2, spare in memory order) for types 0 to 5, the parameter
  // number for type 11, the type's own value otherwise.
  std::uint32_t data;
  // Notes: length in ticks; type 11: the parameter value as a float's bits;
  // type 6: four more bytes of its value.
  std::uint32_t length;
  // Type 7 only: the message bytes (pointers do not fit in `data` here).
  SysexData* sysex;
};
static_assert(std::is_trivially_copyable_v<Event>);

// The bytes of a system-exclusive message (type code SYSX, any size). The
// message bytes follow the record directly in the same block.
struct SysexData {
  FourCC tag;
  std::uint16_t word;
  Event* owner;            // the event that holds it
  std::int32_t byteCount;  // message bytes behind the record

  std::uint8_t* Bytes() { return reinterpret_cast<std::uint8_t*>(this + 1); }
  const std::uint8_t* Bytes() const { return reinterpret_cast<const std::uint8_t*>(this + 1); }
};
static_assert(std::is_trivially_copyable_v<SysexData>);

// A MIDI word: the four bytes in MIDI stream order in memory.
inline std::uint32_t MidiWord(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
  const std::uint8_t bytes[4] = {status, data1, data2, 0};
  std::uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}
// Byte `index` (0 status, 1 data 1, 2 data 2) of a MIDI word.
inline std::uint8_t MidiWordByte(std::uint32_t word, int index) {
  std::uint8_t bytes[4];
  std::memcpy(bytes, &word, sizeof bytes);
  return bytes[index & 3];
}
inline void SetMidiWordByte(std::uint32_t& word, int index, std::uint8_t value) {
  std::uint8_t bytes[4];
  std::memcpy(bytes, &word, sizeof bytes);
  bytes[index & 3] = value;
  std::memcpy(&word, bytes, sizeof bytes);
}

// The name of an event type ("Note", "Sysex" ...), "" outside 0 to 12.
const char* EventTypeName(int type);
// Whether the type uses a field: which 0 position, 1 (never), 2 player,
// 3 value 1, 4 value 2, 5 length.
bool EventTypeUsesField(int type, int which);

// A new event holding the default note; null on failure ("Out of memory"
// when `report` is set).
Event* NewEvent(bool report);
// A new event cleared to zero with these fields; null on failure (reported
// through the one-second throttle).
Event* NewEventWith(int type, PlayerId player, Ticks position, std::uint32_t data,
                    std::uint32_t length);
// Clears the record to the default note: note-on channel 1, key 60,
// velocity 127, length 239, type 0, position 0, player 0.
void InitEvent(Event* event);
void SetEvent(Event* event, int type, PlayerId player, Ticks position, std::uint32_t data,
              std::uint32_t length);
// Frees the event and its sysex data.
void FreeEvent(Event* event);
// Copies the fields of `source` into `destination` (made with NewEvent when
// null); a sysex event gets its own copy of the bytes, or none when that
// allocation fails. Returns the destination or null.
Event* CopyEvent(const Event* source, Event* destination);
// -1, 0 or 1: position, then type, then (MIDI channel messages) data byte 1.
int CompareEvents(const Event* a, const Event* b);
// Whether the type plays through a player.
bool EventHasPlayer(const Event* event);

// Inserts in order (searching from `start` when given) and keeps the restart
// cursors of the parts that play the sequence right.
void InsertEvent(Sequence* sequence, Event* event, Event* start);

// Events read from a file, put into their sequence together: each is fitted
// into the sequence as it comes (the editing rules) or taken as stored, and
// all are linked in one stable sort when the batch is flushed or ends, so a
// file in any order costs n log n instead of a search per event. Equal events
// keep the order they came in, after the sequence's own. Until the flush the
// events are the batch's: a failed read still leaves them in the sequence.
class EventBatch {
 public:
  enum class Rules { Editing, Stored };
  EventBatch(Sequence* sequence, Rules rules);
  ~EventBatch();
  EventBatch(const EventBatch&) = delete;
  EventBatch& operator=(const EventBatch&) = delete;
  void Add(Event* event);
  void Flush();

 private:
  Sequence* sequence_;
  Rules rules_;
  std::vector<Event*> events_;
};

// Unlinks the event (not freed), moving the cursors of the parts off it.
void RemoveEvent(Sequence* sequence, Event* event);

// Sysex data with room for `byteCount` message bytes (-1: the largest free
// block); null when it fails or the room would be 1 byte or less.
SysexData* NewSysexData(std::int32_t byteCount, bool report);
// The same for the real-time side: never waits, never reports.
SysexData* NewRealTimeSysexData(std::int32_t byteCount);
void FreeSysexData(SysexData* data);
// Shrinks in place to `byteCount` message bytes; the count never exceeds the room.
void ResizeSysexData(SysexData* data, std::int32_t byteCount);

// Relocation and check callbacks of EVNT and SYSX.
void RelocateEvent(ObjectMemory& heap, const void* oldData, void* newData);
bool CheckEvent(const void* data);
void RelocateSysexData(ObjectMemory& heap, const void* oldData, void* newData);
bool CheckSysexData(const void* data);

}  // namespace velto
