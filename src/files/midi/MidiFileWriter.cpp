// Writing the current composition as a format-1 Standard MIDI File with 960
// ticks per quarter note: a tempo track first, then one track per
// composition track that holds parts, each part's sequence repeated over the
// part's length.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "files/streams/LoadSave.h"
#include "files/midi/MidiFiles.h"
#include "kernel/messages/Message.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/objects/MidiPlayer.h"
#include "model/objects/MidiWords.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/player/Player.h"
#include "realtime/player/Transport.h"
#include "files/FileDialogs.h"

namespace velto {
namespace {

constexpr Ticks kQuarter = 960;
// EncodeTrackEntries has no case for this value, so it falls to the default branch and becomes the
// End of Track event.
constexpr int kEndEntry = -1;
constexpr int kTrackNameLength = 15;

// A note makes two entries of type kNoteEvent, its start and its end, told apart only by their
// MIDI words.
struct TrackEntry {
  int type;          // event type 0 to 5, 8 tempo, kEndEntry
  Ticks tick;
  std::uint32_t value;  // the MIDI word, or the tempo
};

// One track's entries, kept in tick order (a new entry goes behind every
// entry of the same or an earlier tick).
class TrackEntries {
 public:
  void Clear() {
    entries_.clear();
    hint_ = 0;
  }
  // The search starts behind the last insertion when the entry before that place is not later than
  // `tick`, else at the front. With entries at 0 and 480 and the hint at 2, a note at 240 restarts
  // from the front and lands at index 1; its end at 480 then searches from index 2 and goes behind
  // the older 480.
  void Add(int type, Ticks tick, std::uint32_t value) {
    std::size_t at = hint_ <= entries_.size() && (hint_ == 0 || entries_[hint_ - 1].tick <= tick) ? hint_ : 0;
    while (at < entries_.size() && entries_[at].tick <= tick) ++at;
    entries_.insert(entries_.begin() + std::ptrdiff_t(at), TrackEntry{type, tick, value});
    hint_ = at + 1;
  }
  const std::vector<TrackEntry>& Get() const { return entries_; }

 private:
  std::vector<TrackEntry> entries_;
  std::size_t hint_ = 0;
};

// Tempo counts thousandths of a beat per minute: 120000 gives 60e9 / 120000 = 500000 microseconds.
// The lower bound of 1 keeps a zero tempo out of the division.
std::uint32_t MicrosecondsPerQuarter(std::int32_t tempo) {
  return std::uint32_t(std::lround(60e9 / std::max(tempo, 1)));
}

// A player that is no MIDI player yields channel 0, so its events are still written.
int ChannelOf(PlayerId player) {
  const MidiPlayer* midi = MidiPlayerOf(player);
  return midi != nullptr ? midi->outputChannel & 0x0F : 0;
}

void CollectEvent(TrackEntries& entries, const Event& event, Ticks tick) {
  const int channel = ChannelOf(event.player);
  std::uint32_t word = event.data;
  switch (event.type) {
    case kNoteEvent:
      SetMidiChannel(&word, channel);
      entries.Add(kNoteEvent, tick, word);
      // The sum is made in 64 bits and capped at kEndless, so a very long note cannot overflow
      // Ticks. The end is not cut at the part's end: a note begun just before it keeps its full
      // length. A note of length 0 gets no note-off.
      if (event.length != 0) entries.Add(kNoteEvent, Ticks(std::min<std::int64_t>(std::int64_t(tick) + event.length, kEndless)), NoteOffWord(word));
      return;
    case kPolyPressureEvent:
    case kControllerEvent:
    case kProgramChangeEvent:
    case kAfterTouchEvent:
    case kPitchBendEvent:
      SetMidiChannel(&word, channel);
      entries.Add(event.type, tick, word);
      return;
    case kXProgramEvent: {
      std::uint32_t words[3];
      // One event can become several messages at the same tick; they keep their order because Add
      // puts equal ticks behind each other.
      const int count = BuildXProgramMessages(event.data, channel, words);
      for (int i = 0; i < count; ++i) entries.Add(EventTypeOfStatus(MidiWordByte(words[i], 0)), tick, words[i]);
      return;
    }
    // The value here is a tempo, not a MIDI word, so no channel may be set in it.
    case kTempoEvent: entries.Add(kTempoEvent, tick, event.data); return;
    default: return;
  }
}

// The sequence's events from the part's start up to its end, the sequence
// repeated while it has a length.
void CollectPartEvents(TrackEntries& entries, const Sequence& sequence, Ticks start, Ticks end) {
  if (sequence.events == nullptr) return;
  // The offset is 64 bits wide so that adding the length cannot overflow. A part from 960 to 4800
  // with a sequence of length 1920 is filled by passes at 960 and 2880.
  for (std::int64_t offset = start; offset < end; offset += sequence.length) {
    for (const Event* e = sequence.events; e != nullptr; e = e->Next()) {
      const std::int64_t tick = offset + e->position;
      // This ends the whole part, not just the pass, so it counts on events sorted by position and
      // lying within the sequence's length.
      if (tick >= end) return;
      CollectEvent(entries, *e, Ticks(tick));
    }
    // An endless sequence plays once; one of no length would never end.
    if (sequence.length >= kEndless || sequence.length <= 0) return;
  }
}

void PutBytes(std::vector<std::uint8_t>& out, std::initializer_list<std::uint8_t> bytes) {
  out.insert(out.end(), bytes);
}

void PutVarLength(std::vector<std::uint8_t>& out, std::uint32_t value) {
  // Four bytes are enough, since WriteVarLength cuts the value to 28 bits, four groups of seven.
  std::uint8_t bytes[4];
  std::uint8_t* end = WriteVarLength(value, bytes);
  out.insert(out.end(), bytes, end);
}

void PutTempo(std::vector<std::uint8_t>& out, std::uint32_t microseconds) {
  PutBytes(out, {0xFF, 0x51, 0x03, std::uint8_t(microseconds >> 16), std::uint8_t(microseconds >> 8),
                 std::uint8_t(microseconds)});
}

// Turns absolute ticks into distances from the entry before: ticks 0, 960, 960 become 0, 960, 0.
// Each channel message carries its own status byte; running status is not used.
std::vector<std::uint8_t> EncodeTrackEntries(const std::vector<TrackEntry>& entries) {
  std::vector<std::uint8_t> out;
  out.reserve(entries.size() * 4);
  Ticks previous = 0;
  for (const TrackEntry& entry : entries) {
    PutVarLength(out, std::uint32_t(std::max<Ticks>(entry.tick - previous, 0)));
    previous = std::max(previous, entry.tick);
    switch (entry.type) {
      case kNoteEvent:
      case kPolyPressureEvent:
      case kControllerEvent:
      case kPitchBendEvent:
        PutBytes(out, {MidiWordByte(entry.value, 0), MidiWordByte(entry.value, 1), MidiWordByte(entry.value, 2)});
        break;
      // These messages have a single data byte; a third byte would be read as the next distance.
      case kProgramChangeEvent:
      case kAfterTouchEvent: PutBytes(out, {MidiWordByte(entry.value, 0), MidiWordByte(entry.value, 1)}); break;
      case kTempoEvent: PutTempo(out, MicrosecondsPerQuarter(std::int32_t(entry.value))); break;
      default: PutBytes(out, {0xFF, 0x2F, 0x00}); break;
    }
  }
  return out;
}

void FinishMidiTrack(TrackEntries& entries, const char* name) {
  const std::vector<TrackEntry>& list = entries.Get();
  const Ticks last = list.empty() ? -1 : list.back().tick;
  // The track ends on the next quarter strictly after its last entry: 960 and 1000 both give 1920,
  // an empty track 0. Being later than all others, the end entry sorts last.
  entries.Add(kEndEntry, last < 0 ? 0 : last / kQuarter * kQuarter + kQuarter, 0);
  // Encoding comes before the chunk header because the header states the size: the encoded bytes,
  // 4 bytes opening the text event and its 15 characters.
  const std::vector<std::uint8_t> encoded = EncodeTrackEntries(entries.Get());
  WriteCode(MakeCode("MTrk"));
  WriteLong(std::uint32_t(encoded.size() + 4 + kTrackNameLength));
  // The name as a text event of exactly 15 characters, padded with blanks.
  char text[kTrackNameLength];
  std::memset(text, ' ', sizeof text);
  std::memcpy(text, name, std::min(std::strlen(name), sizeof text));
  // The last byte is the text's length and must agree with kTrackNameLength. The count 4 is given
  // explicitly because the bytes begin with a zero.
  WriteBytes("\x00\xFF\x01\x0F", 4);
  WriteBytes(text, sizeof text);
  WriteBytes(encoded.data(), std::uint32_t(encoded.size()));
}

void WriteMidiTracks(const Composition& composition, const bool (&used)[kTrackCount], Ticks end) {
  TrackEntries entries;
  for (int track = 0; track < kTrackCount; ++track) {
    // Every used track writes one chunk, even if its parts have no sequence, so the number of
    // chunks matches the header's count.
    if (!used[track]) continue;
    entries.Clear();
    const char* name = "";
    bool named = false;
    // Stopping at the first part that starts at or after `end` relies on the parts being sorted by
    // start.
    for (const Part* part = composition.parts; part != nullptr && part->start < end; part = part->Next()) {
      if (part->track != track || part->sequence == nullptr) continue;
      if (!named) {
        name = SequenceDisplayName(part->sequence);
        named = true;
      }
      CollectPartEvents(entries, *part->sequence, part->start, std::min(part->end, end));
    }
    FinishMidiTrack(entries, name);
  }
}

void WriteTempoTrack(std::int32_t tempo) {
  WriteCode(MakeCode("MTrk"));
  // One byte of distance, 6 of tempo event and 4 of End of Track make 11; a change to the events
  // below must change this too.
  WriteLong(11);
  std::vector<std::uint8_t> bytes = {0x00};
  PutTempo(bytes, MicrosecondsPerQuarter(tempo));
  PutBytes(bytes, {0x00, 0xFF, 0x2F, 0x00});
  WriteBytes(bytes.data(), std::uint32_t(bytes.size()));
}

void StopPlayback() {
  if (IsPlaying()) StopPlay(EventSource::User);
}

// A write fault unwinds to here and becomes false, so that the caller can still drop the
// unfinished file.
bool WriteMidiFile(const Composition& composition, const bool (&used)[kTrackCount], int usedCount, Ticks end,
                   std::int32_t tempo) {
  try {
    WriteCode(MakeCode("MThd"));
    WriteLong(6);
    WriteWord(1);
    // The tempo track is counted besides the used ones.
    WriteWord(usedCount + 1);
    WriteWord(kQuarter);
    WriteTempoTrack(tempo);
    WriteMidiTracks(composition, used, end);
    return true;
  } catch (const FileUnwind&) {
    return false;
  }
}

}  // namespace

// Writes groups of seven bits, highest first, with the top bit set on all but the last: 960
// becomes 0x87 0x40. Zero takes one byte; `destination` needs room for four.
std::uint8_t* WriteVarLength(std::uint32_t value, std::uint8_t* destination) {
  value &= 0x0FFFFFFF;
  int groups = 1;
  while (groups < 4 && (value >> (7 * groups)) != 0) ++groups;
  for (int i = groups - 1; i >= 0; --i) {
    const auto group = std::uint8_t((value >> (7 * i)) & 0x7F);
    *destination++ = i > 0 ? std::uint8_t(group | 0x80) : group;
  }
  return destination;
}

Outcome ExportMidiFile() {
  StopPlayback();
  const Composition* composition = CurrentComposition();
  bool used[kTrackCount] = {};
  int usedCount = 0;
  Ticks end = 0;
  for (const Part* part = composition != nullptr ? composition->parts : nullptr; part != nullptr; part = part->Next()) {
    if (!used[part->track]) ++usedCount;
    used[part->track] = true;
    end = std::max(end, std::min(part->end, kEndless));
  }
  // A missing composition also ends here, so `composition` is not null below.
  if (usedCount == 0) {
    Message("Nothing to save");
    return Outcome::Failed;
  }
  // An endless composition is written for 32 bars.
  if (end >= kEndless) end = std::max(composition->beatsPerBar, std::uint8_t(1)) * 32 * kQuarter;
  char path[256] = {};
  if (ChooseFile(kSaveMode, "Save MIDI File", kMidiFileType, path) == 0 || path[0] == '\0') return Outcome::Failed;
  if (!CreateSharedFile(path, kMidiFileType, '?')) return Outcome::Failed;
  LoadSaveState& state = TheLoadSave();
  const Project* project = CurrentProject();
  state.success = WriteMidiFile(*composition, used, usedCount, end, project->tempo);
  // A failed export leaves whatever file was there before.
  state.success = state.success ? Succeeded(state.file.Close()) : (IgnoreOutcome(state.file.Abandon(), "the unfinished file is dropped and the old one kept either way"), false);
  // This has to follow Close or Abandon, as the buffer cannot be given back while the file is
  // open.
  IgnoreOutcome(state.file.UseBuffer(0), "giving the buffer back fails only while the file is open");
  return OutcomeOf(state.success);
}

}  // namespace velto
