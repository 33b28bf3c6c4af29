/*
 * Stores events and sequences in the project file and reads them back. A sequence record is a
 * fixed head, a count and that many event records; an event record is a common head followed by a
 * payload that depends on the type. The file holds no field names or payload sizes, so each writer
 * and its reader must keep the same order, widths and byte treatment.
 */
#include <algorithm>
#include <cstring>

#include "files/LoadSave.h"
#include "files/PendingObject.h"
#include "files/ProjectRecords.h"
#include "model/Event.h"
#include "model/ObjectTypes.h"
#include "model/Sequence.h"

namespace velto {
namespace {

// The smallest event record: a version 88 record without sysex bytes.
constexpr std::uint32_t kSmallestEventRecord = 17;

// Layout: byte count, message bytes, then a closing zero. An event without sysex data is written
// as count 0 and still gets the closing zero.
void WriteSysexPayload(const Event& event) {
  const SysexData* data = event.sysex;
  const std::int32_t count = data != nullptr ? data->byteCount : 0;
  WriteLong(static_cast<std::uint32_t>(count));
  if (count > 0) WriteBytes(data->Bytes(), static_cast<std::uint32_t>(count));
  WriteLong(0);
}

// The message bytes into new sysex data, or skipped when none can be had.
void ReadSysexPayload(Event* event) {
  const std::int32_t count = ReadLong();
  if (count > 0) {
    // Asks for the message and the closing long before allocating; the 64-bit sum cannot wrap for
    // a count near the 32-bit limit.
    RequireBytes(static_cast<std::uint64_t>(count) + 4);
    SysexData* data = event != nullptr ? NewSysexData(count, true) : nullptr;
    if (data != nullptr) {
      data->owner = event;
      event->sysex = data;
      ReadBytes(data->Bytes(), static_cast<std::uint32_t>(count));
    } else {
      // The bytes must be passed over even when nobody keeps them, or the closing long would be
      // read from the middle of the message.
      Skip(static_cast<std::uint32_t>(count));
    }
  }
  ReadLong();
}

void FreeEventObject(Event* event) { FreeEvent(event); }

}  // namespace

// Relies on the stored types being numbered without gaps from kNoteEvent to kParameterEvent. The
// writer filters by this test and the reader refuses what fails it.
bool IsStoredEventType(int type) { return type >= kNoteEvent && type <= kParameterEvent; }

void WriteEventRecord(const Event& event) {
  WriteByte(event.type);
  WriteLong(event.player);
  WriteLong(static_cast<std::uint32_t>(event.position));
  WriteWord(event.quantizeShift);
  switch (event.type) {
    case kSysexEvent:
      WriteSysexPayload(event);
      return;
    case kXProgramEvent:
      WriteRaw4(event.data);
      WriteRaw4(event.length);
      return;
    case kTempoEvent:
    case kParameterEvent:
      WriteLong(event.data);
      WriteLong(event.length);
      return;
    default:  // MIDI words, track and player mutes
      WriteRaw4(event.data);
      WriteLong(event.length);
      return;
  }
}

// With keep false the record is only consumed and null comes back; with keep true the caller owns
// the returned event. Until Release, the pending object holds the event, so that leaving early
// does not lose it.
Event* ReadEventRecord(bool keep) {
  const std::int32_t type = ReadSignedByte();
  if (!IsStoredEventType(type)) FileError(kFormatFault);
  PendingObject<Event, FreeEventObject> event(keep ? NewEvent(true) : nullptr);
  if (keep && event.get() == nullptr) Abort();
  const PlayerId player = ReadDestination();
  const Ticks position = ScaleTicks(ReadLong(), false);
  const Ticks shift = ScaleTicks(ReadSignedWord(), true);
  std::uint32_t data = 0;
  std::uint32_t length = 0;
  switch (type) {
    case kSysexEvent:
      ReadSysexPayload(event.get());
      break;
    case kNoteEvent:
      data = ReadRaw4();
      // Only a note's length is a duration in ticks and is scaled like the position; the other
      // types hold other data there, which must come back unchanged.
      length = static_cast<std::uint32_t>(ScaleTicks(ReadLong(), false));
      break;
    case kXProgramEvent:
      data = ReadRaw4();
      length = ReadRaw4();
      break;
    case kTempoEvent:
    case kParameterEvent:
      data = static_cast<std::uint32_t>(ReadLong());
      length = static_cast<std::uint32_t>(ReadLong());
      break;
    default:
      data = ReadRaw4();
      length = static_cast<std::uint32_t>(ReadLong());
      break;
  }
  if (!keep) return nullptr;
  Event* made = event.get();
  made->type = static_cast<std::int8_t>(type);
  made->player = player;
  made->position = position;
  // Scaling can push the shift out of 16 bits: 20000 doubled is 40000 and is held at 32767 instead
  // of wrapping to a negative value.
  made->quantizeShift = static_cast<std::int16_t>(std::clamp<Ticks>(shift, -32768, 32767));
  made->data = data;
  made->length = length;
  return event.Release();
}

void WriteSequenceRecord(const Sequence& sequence) {
  WriteFixedText(sequence.name, kObjectNameSize);
  WriteWord(sequence.duplicate);
  WriteLong(sequence.preferredEditor);
  WriteLong(static_cast<std::uint32_t>(sequence.length));
  WriteWord(sequence.flags);
  std::uint32_t count = 0;
  // Counts with the same test as the writing loop below; a differing count would make the reader
  // stop early or run into the next record.
  for (const Event* e = sequence.events; e != nullptr; e = e->Next()) count += IsStoredEventType(e->type) ? 1 : 0;
  WriteLong(count);
  for (const Event* e = sequence.events; e != nullptr; e = e->Next()) {
    if (IsStoredEventType(e->type)) WriteEventRecord(*e);
  }
}

void ReadSequenceRecord(Sequence& sequence) {
  ReadFixedText(sequence.name, kObjectNameSize);
  sequence.duplicate = static_cast<std::int16_t>(ReadSignedWord());
  // Files before version 89 lack this field, so nothing may be read for them.
  sequence.preferredEditor = TheLoadSave().fileVersion >= 89 ? static_cast<std::uint32_t>(ReadLong()) : 0;
  sequence.length = ScaleTicks(ReadLong(), false);
  sequence.flags = static_cast<std::uint16_t>(ReadSignedWord());
  const std::int32_t count = ReadLong();
  if (count < 0) FileError(kFormatFault);
  // Refuses an impossible count before any event is made: 1000 events need at least 17000 bytes.
  RequireBytes(static_cast<std::uint64_t>(count) * kSmallestEventRecord);
  Event* last = sequence.LastEvent();
  for (std::int32_t i = 0; i < count; ++i) {
    Event* event = ReadEventRecord(true);
    // Appended in file order without the editing rules of InsertEvent: what
    // was saved comes back as it was, sorted even when the file was not.
    ObjectListInsert<Event>(&sequence.events, event, last, CompareEvents);
    // Moves on only when the event became the tail. With positions 0, 960, 480 the third goes in
    // before 960, which stays the last.
    last = event->Next() == nullptr ? event : last;
  }
}

}  // namespace velto
