/*
 * Saves and loads compositions and the parts in them as flat records. A composition record holds
 * the name, type and settings, then a nested sequence record, the track tables and the counted
 * parts. The fields carry no tags, so each reader must take them in exactly the order of its
 * writer, with fileVersion deciding about fields that came later. Parts name their sequence by a
 * reference number, which loading collects in TheLoadSave().partRefs instead of resolving it on
 * the spot.
 */
#include <algorithm>
#include <cstring>

#include "files/streams/LoadSave.h"
#include "files/projects/PendingObject.h"
#include "files/projects/ProjectRecords.h"
#include "model/objects/Composition.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Part.h"

namespace velto {
namespace {

// A part record is 25 bytes at least (version 88, word dest, no flags).
constexpr std::uint32_t kSmallestPartRecord = 25;

// Scaling can push a stored 16-bit value out of range; clamping keeps it at the limit, so 40000
// becomes 32767 rather than wrapping to a negative number.
std::int16_t ShortTicks(Ticks value) { return static_cast<std::int16_t>(std::clamp<Ticks>(value, -32768, 32767)); }

void WriteTrackTables(const Composition& composition) {
  for (const PlayerId player : composition.trackPlayers) WriteLong(player);
  WriteBytes(composition.muteSolo, sizeof composition.muteSolo);
  WriteBytes(composition.muteGroups, sizeof composition.muteGroups);
}

// The players go through ReadDestination, as those of the parts do, while the two mute tables are
// plain byte blocks.
void ReadTrackTables(Composition& composition) {
  for (PlayerId& player : composition.trackPlayers) player = ReadDestination();
  ReadBytes(composition.muteSolo, sizeof composition.muteSolo);
  ReadBytes(composition.muteGroups, sizeof composition.muteGroups);
}

void ReadParts(Composition& composition) {
  const std::int32_t count = ReadSignedWord();
  if (count < 0) FileError(kFormatFault);
  RequireBytes(static_cast<std::uint64_t>(count) * kSmallestPartRecord);
  Part* last = nullptr;
  for (std::int32_t i = 0; i < count; ++i) {
    // The pending object frees the part if reading its record unwinds. It is released only once
    // InsertPart has put it into the composition, which owns it from then on.
    PendingObject<Part, FreeUnlinkedPart> part(NewPart());
    if (part.get() == nullptr) Abort();
    ReadPartRecord(*part.get());
    InsertPart(&composition, part.get(), last);
    // Handing the part just added to the next InsertPart carries the file's order along; the first
    // part gets null.
    last = part.Release();
  }
}

}  // namespace

void WritePartRecord(const Part& part) {
  WriteByte(part.mode);
  WriteByte(part.track);
  WriteByte(part.muteCount);
  WriteLong(part.player);
  WriteByte(part.transpose);
  WriteByte(part.velocityOffset);
  WriteWord(part.shift);
  WriteLong(MakeObjectRef(part.sequence));
  WriteLong(static_cast<std::uint32_t>(part.start));
  WriteLong(static_cast<std::uint32_t>(part.end));
  WriteLong(part.options);
}

void ReadPartRecord(Part& part) {
  part.mode = ReadUnsignedByte();
  const std::int32_t track = ReadUnsignedByte();
  // The track is checked before it is stored, as it must stay below kTrackCount.
  if (track >= kTrackCount) FileError(kFormatFault);
  part.track = static_cast<std::uint8_t>(track);
  part.muteCount = ReadUnsignedByte();
  part.player = ReadDestination();
  part.transpose = ReadUnsignedByte();
  part.velocityOffset = ReadUnsignedByte();
  part.shift = ShortTicks(ScaleTicks(ReadSignedWord(), false));
  const auto ref = static_cast<std::uint32_t>(ReadLong());
  part.start = ScaleTicks(ReadLong(), false);
  part.end = ScaleTicks(ReadLong(), false);
  part.options = TheLoadSave().fileVersion >= 89 ? static_cast<std::uint32_t>(ReadLong()) : 0;
  part.sequence = nullptr;
  // The sequence stays null until the references are worked through. The entry is added after the
  // last read, so a record that breaks off leaves no entry for a part about to be freed. A
  // reference of 0 means no sequence.
  if (ref != 0) TheLoadSave().partRefs.push_back({&part, ref});
}

void WriteCompositionRecord(const Composition& composition) {
  WriteFixedText(composition.name, kObjectNameSize);
  WriteByte(composition.type);
  WriteByte(composition.storedByte);
  WriteByte(composition.beatsPerBar);
  WriteByte(composition.cycle);
  WriteLong(static_cast<std::uint32_t>(composition.leftLocator));
  WriteLong(static_cast<std::uint32_t>(composition.rightLocator));
  // The three arrange values are not stored together: 1 and 2 come before the initial events and 0
  // after them.
  WriteWord(composition.arrangeValues[1]);
  WriteWord(composition.arrangeValues[2]);
  WriteSequenceRecord(composition.initialEvents);
  WriteWord(composition.arrangeValues[0]);
  WriteTrackTables(composition);
  // The count stands before the parts, so the list is walked once to count and once to write.
  std::int32_t count = 0;
  for (const Part* p = composition.parts; p != nullptr; p = p->Next()) ++count;
  WriteWord(count);
  for (const Part* p = composition.parts; p != nullptr; p = p->Next()) WritePartRecord(*p);
}

Composition* ReadCompositionRecord() {
  // Name and type are read ahead of the object, because NewComposition needs a checked type. The
  // name waits in a local buffer until then.
  char name[kObjectNameSize];
  ReadFixedText(name, kObjectNameSize);
  const char type = static_cast<char>(ReadSignedByte());
  if (type != kSongComposition && type != kLoopComposition) FileError(kFormatFault);
  PendingObject<Composition, FreeUnlinkedComposition> composition(NewComposition(TheLoadSave().target, type, nullptr));
  if (composition.get() == nullptr) Abort();
  Composition& c = *composition.get();
  std::memcpy(c.name, name, sizeof name);
  c.storedByte = ReadUnsignedByte();
  c.beatsPerBar = ReadUnsignedByte();
  c.cycle = static_cast<std::int8_t>(ReadSignedByte());
  c.leftLocator = ScaleTicks(ReadLong(), false);
  c.rightLocator = ScaleTicks(ReadLong(), false);
  c.arrangeValues[1] = static_cast<std::int16_t>(ReadSignedWord());
  c.arrangeValues[2] = static_cast<std::int16_t>(ReadSignedWord());
  ReadSequenceRecord(c.initialEvents);
  // Value 0 is a tick distance and is scaled to the program's resolution; values 1 and 2 are taken
  // as they are.
  c.arrangeValues[0] = ShortTicks(ScaleTicks(ReadSignedWord(), false));
  ReadTrackTables(c);
  ReadParts(c);
  return composition.Release();
}

}  // namespace velto
