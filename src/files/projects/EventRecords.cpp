/*
 * Saves and loads events and the sequences that hold them. Each event starts with its type,
 * player, position and quantize offset; after these come two payload words or, for sysex, a
 * counted block of message bytes. WriteEventRecord and ReadEventRecord must agree for each type on
 * which words are big-endian and which are copied as they lie in memory. A sequence record puts
 * its own fields and an event count before the events, and reading adds these through an
 * EventBatch.
 */
#include <algorithm>
#include <cstring>

#include "files/streams/LoadSave.h"
#include "files/projects/PendingObject.h"
#include "files/projects/ProjectRecords.h"
#include "model/objects/Event.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

// The smallest event record: a version 88 record without sysex bytes.
constexpr std::uint32_t kSmallestEventRecord = 17;

// The layout is a byte count, the bytes and a closing zero long. An event without data is stored
// with count 0, so the reader still finds both longs.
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
    // The 4 is the closing long. The sum is made in 64 bits, so a count near the 32-bit limit
    // cannot wrap and pass the check.
    RequireBytes(static_cast<std::uint64_t>(count) + 4);
    SysexData* data = event != nullptr ? NewSysexData(count, true) : nullptr;
    if (data != nullptr) {
      data->owner = event;
      event->sysex = data;
      ReadBytes(data->Bytes(), static_cast<std::uint32_t>(count));
    } else {
      // The bytes are stepped over even when nobody wants them, or the next record would be read
      // from the middle of this message.
      Skip(static_cast<std::uint32_t>(count));
    }
  }
  ReadLong();
}

}  // namespace

// Relies on the stored types being numbered without a gap from kNoteEvent to kParameterEvent.
bool IsStoredEventType(int type) { return type >= kNoteEvent && type <= kParameterEvent; }

// Every record but sysex is 19 bytes; it is put together here and written
// at once, which keeps long sequences quick to save.
class RecordBytes {
 public:
  void Byte(std::uint32_t value) { bytes_[n_++] = static_cast<std::uint8_t>(value); }
  void Word(std::uint32_t value) {
    Byte(value >> 8);
    Byte(value);
  }
  void Long(std::uint32_t value) {
    Word(value >> 16);
    Word(value & 0xFFFF);
  }
  // Copies the value in memory order, where Long writes it high byte first. A field written with
  // Raw4 has to be read with RecordCursor::Raw4.
  void Raw4(std::uint32_t value) {
    std::memcpy(bytes_ + n_, &value, 4);
    n_ += 4;
  }
  void Write() const { WriteBytes(bytes_, n_); }

 private:
  // Room for 1 type + 4 player + 4 position + 2 quantize + 8 payload bytes. Nothing checks the
  // limit when bytes are added, so a longer record needs a larger array.
  std::uint8_t bytes_[19];
  std::uint32_t n_ = 0;
};

void WriteEventRecord(const Event& event) {
  RecordBytes record;
  record.Byte(static_cast<std::uint8_t>(event.type));
  record.Long(event.player);
  record.Long(static_cast<std::uint32_t>(event.position));
  record.Word(static_cast<std::uint16_t>(event.quantizeShift));
  switch (event.type) {
    case kSysexEvent:
      // Only the 11 head bytes are in the buffer here, and they must go out before the payload,
      // which is written straight to the file.
      record.Write();
      WriteSysexPayload(event);
      return;
    case kXProgramEvent:
      record.Raw4(event.data);
      record.Raw4(event.length);
      break;
    case kTempoEvent:
    case kParameterEvent:
      record.Long(event.data);
      record.Long(event.length);
      break;
    default:  // MIDI words, track and player mutes
      record.Raw4(event.data);
      record.Long(event.length);
      break;
  }
  record.Write();
}

namespace {

// Big-endian values out of a record read at once.
class RecordCursor {
 public:
  explicit RecordCursor(const std::uint8_t* bytes) : p_(bytes) {}
  std::uint32_t Long() {
    const std::uint32_t value = (std::uint32_t{p_[0]} << 24) | (std::uint32_t{p_[1]} << 16) | (std::uint32_t{p_[2]} << 8) | p_[3];
    p_ += 4;
    return value;
  }
  std::int32_t Word() {
    // The cast to 16 bits brings the sign back: FF F6 gives -10, not 65526.
    const auto value = static_cast<std::int16_t>((p_[0] << 8) | p_[1]);
    p_ += 2;
    return value;
  }
  std::uint32_t Raw4() {
    std::uint32_t value;
    std::memcpy(&value, p_, 4);
    p_ += 4;
    return value;
  }

 private:
  const std::uint8_t* p_;
};

// The fields after the type: the player, position and quantize offset, and
// for every type but sysex the two payload words; `bytes` holds them.
std::uint32_t RecordRestSize(int type, int version) {
  // Version 89 has a 4-byte player, position and quantize offset: 4 + 4 + 2 = 10. Earlier files
  // store the player in 2 bytes, which makes 8.
  const std::uint32_t head = version >= 89 ? 10 : 8;
  return type == kSysexEvent ? head : head + 8;
}

void ReadPayload(int type, RecordCursor& in, std::uint32_t& data, std::uint32_t& length) {
  switch (type) {
    case kNoteEvent:
      data = in.Raw4();
      // Only a note's second word is a duration in ticks, so it alone is scaled to the program's
      // resolution.
      length = static_cast<std::uint32_t>(ScaleTicks(static_cast<std::int32_t>(in.Long()), false));
      return;
    case kXProgramEvent:
      data = in.Raw4();
      length = in.Raw4();
      return;
    case kTempoEvent:
    case kParameterEvent:
      data = in.Long();
      length = in.Long();
      return;
    default:
      data = in.Raw4();
      length = in.Long();
      return;
  }
}

}  // namespace

// With keep false the record is read in full but no event is made and null comes back, which
// leaves the file at the next record.
Event* ReadEventRecord(bool keep) {
  const std::int32_t type = ReadSignedByte();
  // The type decides how many bytes follow, so an unknown one cannot be skipped and ends the read.
  if (!IsStoredEventType(type)) FileError(kFormatFault);
  const int version = TheLoadSave().fileVersion;
  // The largest rest is 10 + 8 = 18 bytes, for version 89 and later without sysex.
  std::uint8_t bytes[18];
  ReadBytes(bytes, RecordRestSize(type, version));
  PendingObject<Event, FreeUnlinkedEvent> event(keep ? NewEvent(true) : nullptr);
  if (keep && event.get() == nullptr) Abort();
  RecordCursor in(bytes);
  const PlayerId player = version >= 89 ? in.Long() : DecodeOldDestination(static_cast<std::uint16_t>(in.Word()));
  const Ticks position = ScaleEventPosition(static_cast<std::int32_t>(in.Long()));
  const Ticks shift = ScaleTicks(in.Word(), true);
  std::uint32_t data = 0;
  std::uint32_t length = 0;
  if (type == kSysexEvent) {
    // The message bytes were not part of the block read above; they are next in the file and are
    // read from there.
    ReadSysexPayload(event.get());
  } else {
    ReadPayload(type, in, data, length);
  }
  if (!keep) return nullptr;
  Event* made = event.get();
  made->type = static_cast<std::int8_t>(type);
  made->player = player;
  made->position = position;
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
  // Events of types that are not stored are left out of the count. The writing loop must use the
  // same test, or the reader would expect more or fewer records than there are.
  for (const Event* e = sequence.events; e != nullptr; e = e->Next()) count += IsStoredEventType(e->type) ? 1 : 0;
  WriteLong(count);
  for (const Event* e = sequence.events; e != nullptr; e = e->Next()) {
    if (IsStoredEventType(e->type)) WriteEventRecord(*e);
  }
}

void ReadSequenceRecord(Sequence& sequence) {
  ReadFixedText(sequence.name, kObjectNameSize);
  sequence.duplicate = static_cast<std::int16_t>(ReadSignedWord());
  sequence.preferredEditor = TheLoadSave().fileVersion >= 89 ? static_cast<std::uint32_t>(ReadLong()) : 0;
  sequence.length = ScaleTicks(ReadLong(), false);
  sequence.flags = static_cast<std::uint16_t>(ReadSignedWord());
  const std::int32_t count = ReadLong();
  if (count < 0) FileError(kFormatFault);
  // A damaged count is caught before any event is made: 1000 events need at least 17000 more
  // bytes.
  RequireBytes(static_cast<std::uint64_t>(count) * kSmallestEventRecord);
  // Without the editing rules of InsertEvent: what was saved comes back as
  // it was, sorted even when the file was not.
  EventBatch events(&sequence, EventBatch::Rules::Stored);
  for (std::int32_t i = 0; i < count; ++i) events.Add(ReadEventRecord(true));
}

}  // namespace velto
