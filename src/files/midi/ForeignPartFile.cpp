// Part files of another sequencer: a 10-byte header, then part and track
// records of 70 (version 4711) or 96 bytes (4712); a part's events follow
// it in blocks of 192 bytes. Ghost parts play the sequence of the part they
// follow and are linked once every part is read.
#include "files/midi/ForeignPartFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "files/FilesSeams.h"
#include "files/streams/LoadSave.h"
#include "files/midi/MidiFiles.h"
#include "kernel/text/Format.h"
#include "kernel/messages/Message.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

constexpr int kOldVersion = 4711;
constexpr int kPorts = 16;
constexpr int kChannels = 16;
constexpr std::uint32_t kBlockBytes = 192;
constexpr std::uint32_t kEndPosition = 0xFFFFFF;
constexpr int kMostSysexBytes = 65536;

struct KeptPart {
  Part* part;
  std::uint32_t id;
};

struct PartFileState {
  double factor = 2.5;       // our ticks per file tick
  std::size_t recordBytes = 96;
  Project* project = nullptr;
  Composition* composition = nullptr;
  PlayerId routing[kPorts][kChannels];
  bool asked[kPorts][kChannels] = {};  // whatever the answer, even none or Cancel
  std::vector<KeptPart> parts;   // parts with events, by their file id
  std::vector<KeptPart> ghosts;  // parts that follow another part
  bool drumMapped = false;
  bool playParameters = false;
};

std::uint32_t Big16(const std::uint8_t* b) { return (std::uint32_t(b[0]) << 8) | b[1]; }
std::uint32_t Big32(const std::uint8_t* b) { return (Big16(b) << 16) | Big16(b + 2); }

Ticks Converted(const PartFileState& state, std::int64_t fileTicks) {
  const double ticks = std::trunc(double(fileTicks) * state.factor + 0.5);
  return Ticks(std::clamp(ticks, double(-kEndless + 1), double(kEndless - 1)));
}

int ScalePercent(int code) {
  static constexpr int kPercent[] = {100, 25, 50, 75, 125, 150, 175, 200};
  return code >= 1 && code <= 7 ? kPercent[code] : 100;
}

// ---- Events ----

struct PartEvents {
  Sequence* sequence;  // null: the events are only stepped over
  int port;
  int channel;
  int velocityPercent;
  int lengthPercent;
  EventBatch* kept = nullptr;  // the events made, linked when the part's records end
  std::uint32_t bytes = 0;    // read since the first record
};

void ReadBlockBytes(PartEvents& events, void* destination, std::uint32_t n) {
  ReadBytes(destination, n);
  events.bytes += n;
}

// The player of the part's port and channel, asked for once per file: an
// answer of no player, or Cancel, is not asked again at every event.
PlayerId PlayerFor(PartFileState& state, const PartEvents& events) {
  PlayerId& player = state.routing[events.port][events.channel];
  bool& asked = state.asked[events.port][events.channel];
  if (!asked) {
    asked = true;
    char label[64];
    Format("Player for Port %c, Chan %2i", label, char('A' + events.port), events.channel + 1);
    TheFilesSeams().askPlayer(label, &player);
  }
  return player;
}

// Sysex bytes from 6-byte chunks (bytes 1 to 5 each) up to and including F7.
std::vector<std::uint8_t> ReadSysexChunks(PartEvents& events) {
  std::vector<std::uint8_t> message = {0xF0};
  for (bool ended = false; !ended;) {
    std::uint8_t chunk[6];
    ReadBlockBytes(events, chunk, sizeof chunk);
    for (int i = 1; i < 6 && !ended; ++i) {
      if (events.sequence != nullptr) {
        if (message.size() < std::size_t(kMostSysexBytes)) message.push_back(chunk[i]);
        ended = chunk[i] == 0xF7;
      } else {
        ended = (chunk[i] & 0x80) != 0;
      }
    }
  }
  return message;
}

void SkipUntilFF(PartEvents& events) {
  for (bool ended = false; !ended;) {
    std::uint8_t chunk[6];
    ReadBlockBytes(events, chunk, sizeof chunk);
    ended = std::find(chunk + 1, chunk + 6, 0xFF) != chunk + 6;
  }
}

// Sysex data for the event; false when there is no room (the event is then
// not kept: a sysex event never goes without its bytes).
bool AttachSysex(Event* event, const std::vector<std::uint8_t>& message) {
  SysexData* data = NewSysexData(std::int32_t(message.size()), false);
  if (data == nullptr) return false;
  std::memcpy(data->Bytes(), message.data(), message.size());
  data->owner = event;
  event->sysex = data;
  return true;
}

// A note's own bytes: marker, event channel, length and quantize shift.
struct NoteBytes {
  int channel = 0;
  std::int16_t length = 0;
  std::int16_t shift = 0;
};

NoteBytes ReadNoteBytes(PartEvents& events) {
  std::uint8_t more[6];
  ReadBlockBytes(events, more, sizeof more);
  if (more[0] != 0x80) Abort();
  return {more[1] & 0x0F, std::int16_t(Big16(more + 2)), std::int16_t(Big16(more + 4))};
}

void SetNote(const PartFileState& state, const PartEvents& events, Event* event, int key, int velocity,
             const NoteBytes& note) {
  std::uint32_t word = 0;
  MakeMidiWord(&word, kNoteEvent, key, std::clamp(velocity * events.velocityPercent / 100, 0, 127));
  // The event's own channel goes into the status byte's channel bits only.
  SetMidiWordByte(word, 0, std::uint8_t(0x90 | note.channel));
  event->type = kNoteEvent;
  event->data = word;
  const std::int64_t scaled = std::int64_t(Converted(state, note.length)) * events.lengthPercent / 100;
  event->length = std::uint32_t(std::max<std::int64_t>(scaled, 1));
  event->quantizeShift = std::int16_t(std::clamp(2 * int(note.shift), -32768, 32767));
}

// Sets the event by its status; false when it is not to be kept.
bool SetEvent(const PartFileState& state, const PartEvents& events, Event* event, int status, int data1, int data2,
              const NoteBytes& note, const std::vector<std::uint8_t>& message) {
  if (status >= 0x90 && status <= 0x9F) {
    SetNote(state, events, event, data1, data2, note);
  } else if (status == 0xF0) {
    event->type = kSysexEvent;
    event->data = 0;
    event->length = 0;
    return AttachSysex(event, message);
  } else if (status >= 0xA0 && status <= 0xEF) {
    const int type = EventTypeOfStatus(std::uint8_t(status));
    const bool one = type == kProgramChangeEvent || type == kAfterTouchEvent;
    event->type = std::int8_t(type);
    MakeMidiWord(&event->data, type, data1, one ? 0 : data2 & 0x7F);
    event->length = 0;
  }
  return true;
}

// False at the end record. The record is read whole before an event is
// made, so a fault on the way leaves no event behind.
bool ReadPartEventRecord(PartFileState& state, PartEvents& events) {
  std::uint8_t head[4];
  ReadBlockBytes(events, head, sizeof head);
  const std::uint32_t position = Big32(head) & 0xFFFFFF;
  if (position == kEndPosition) return false;
  std::uint8_t tail[2];
  ReadBlockBytes(events, tail, sizeof tail);
  const int status = tail[0];
  if (status == 0x10 || status == 0x11 || status == 0x20) return true;
  if (status == 0x01) {
    SkipUntilFF(events);
    return true;
  }
  NoteBytes note;
  std::vector<std::uint8_t> message;
  if (status >= 0x90 && status <= 0x9F) note = ReadNoteBytes(events);
  if (status == 0xF0) message = ReadSysexChunks(events);
  // Without a sequence, or once memory ran out, the records are only read.
  Event* event = events.sequence != nullptr ? NewEvent(false) : nullptr;
  if (event == nullptr) return true;
  event->player = PlayerFor(state, events);
  event->position = Converted(state, position);
  event->quantizeShift = 0;
  if (!SetEvent(state, events, event, status, head[0] & 0x7F, tail[1], note, message)) {
    FreeEvent(event);
    return true;
  }
  events.kept->Add(event);
  return true;
}

void ReadPartEvents(PartFileState& state, PartEvents& events) {
  // The records come in any order: sorted once at the end, not searched per event.
  EventBatch kept(events.sequence, EventBatch::Rules::Editing);
  events.kept = &kept;
  while (ReadPartEventRecord(state, events)) {
  }
  kept.Flush();
  // The rest of the last 192-byte block is padding.
  const std::uint32_t rest = (kBlockBytes - events.bytes % kBlockBytes) % kBlockBytes;
  Skip(rest);
}

// ---- Records ----

void ReadPartRecord(PartFileState& state, const std::uint8_t* record) {
  const int track = record[39];
  const std::uint32_t kind = Big16(record + 46);
  if (track >= kTrackCount || (kind != 0x6F00 && kind != 0x9900 && kind != 0x9F00)) FileError(kFormatFault);
  Part* part = NewPart();
  if (part == nullptr) Abort();
  part->track = std::uint8_t(track);
  part->start = std::max<Ticks>(Converted(state, std::int32_t(Big32(record + 20))), 0);
  const std::int64_t length = std::max<Ticks>(Converted(state, std::int32_t(Big32(record + 24))), 0);
  part->end = Ticks(std::min<std::int64_t>(part->start + length, kEndless - 1));
  part->shift = std::int16_t(std::clamp<Ticks>(Converted(state, std::int16_t(Big16(record + 40))), -32768, 32767));
  const int flags = record[53];
  if ((flags & 0x02) != 0) part->flags |= kSelected;
  if ((flags & 0x28) != 0) part->muteCount = 255;
  if (record[64] != 0xFF || record[65] != 0xFF || record[68] != 0xFF) state.playParameters = true;
  if (state.recordBytes > 89 && record[89] == 2) state.drumMapped = true;
  PartEvents events{nullptr, record[50] & 0x07, record[49] & 0x0F, ScalePercent(record[45]), ScalePercent(record[42])};
  const std::uint32_t id = Big32(record + 16);
  if ((flags & 0x40) != 0) {
    state.ghosts.push_back({part, id});
    ReadPartEvents(state, events);
    return;
  }
  char name[11] = {};
  std::memcpy(name, record + 54, 10);
  events.sequence = NewSequence(state.project, name);
  if (events.sequence == nullptr) {
    FreePart(part);
    Abort();
  }
  // In the composition before its events come: a fault on the way leaves
  // the part with what was read.
  part->sequence = events.sequence;
  InsertPart(state.composition, part, nullptr);
  state.parts.push_back({part, id});
  ReadPartEvents(state, events);
}

void ReadPartRecords(PartFileState& state, std::int32_t count) {
  std::vector<std::uint8_t> record(state.recordBytes);
  for (std::int32_t i = 0; i < count; ++i) {
    ReadBytes(record.data(), std::uint32_t(record.size()));
    // Track records (no part id) build nothing.
    if (Big32(record.data() + 16) != 0) ReadPartRecord(state, record.data());
  }
  if (state.drumMapped) Message("Take care : this file contains drum-mapped parts");
  if (state.playParameters) Message("It's better to 'Freeze Play Parameters'");
}

void LinkGhostParts(PartFileState& state) {
  bool missing = false;
  for (const KeptPart& ghost : state.ghosts) {
    const auto source = std::find_if(state.parts.begin(), state.parts.end(),
                                     [&](const KeptPart& kept) { return kept.id == ghost.id; });
    if (source == state.parts.end()) {
      FreePart(ghost.part);
      missing = true;
      continue;
    }
    ghost.part->sequence = source->part->sequence;
    InsertPart(source->part->composition, ghost.part, nullptr);
  }
  state.ghosts.clear();
  if (missing) Message("Couldn't load ghost-part(s)");
}

}  // namespace

void ReadPartFile() {
  PartFileState state;
  for (auto& port : state.routing) std::fill(std::begin(port), std::end(port), NoPlayerId);
  const std::int32_t count = ReadSignedWord();
  Skip(2);
  const std::int32_t version = ReadSignedWord();
  Skip(4);
  LoadSaveState& layer = TheLoadSave();
  layer.fileVersion = version;
  state.factor = version == kOldVersion ? 5.0 : 2.5;
  state.recordBytes = version == kOldVersion ? 70 : 96;
  layer.timeFactor = state.factor;
  state.project = CurrentProject();
  if (state.project == nullptr) FileError(0);
  state.composition = NewComposition(state.project, kSongComposition, "Tallo");
  if (state.composition == nullptr) FileError(0);
  try {
    ReadPartRecords(state, count);
  } catch (const FileUnwind&) {
    // Ghost parts are in no list yet: nothing else would free them.
    for (const KeptPart& ghost : state.ghosts) FreePart(ghost.part);
    throw;
  }
  LinkGhostParts(state);
  SetCurrentComposition(state.composition);
}

}  // namespace velto
