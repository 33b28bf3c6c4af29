// Reading Standard MIDI Files into a song composition: one sequence and
// part per track that holds channel messages, all tempo changes in one
// tempo sequence on track 0, any division scaled to 960 ticks per quarter.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "files/streams/LoadSave.h"
#include "files/midi/MidiFiles.h"
#include "kernel/messages/Message.h"
#include "kernel/text/Format.h"
#include "kernel/text/Text.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/objects/MidiPlayer.h"
#include "model/objects/MidiWords.h"
#include "model/objects/ObjectNames.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/SoundObjectSeams.h"
#include "realtime/player/PlaybackProject.h"

namespace velto {
namespace {

constexpr int kMidiFileChannels = 16;
constexpr int kNameLength = 15;
constexpr std::uint8_t kMetaEvent = 0xFF;
constexpr std::uint8_t kSysexStart = 0xF0;
constexpr std::uint8_t kSysexEscape = 0xF7;

struct MidiImport {
  PlayerId routing[kMidiFileChannels];
  double scale = 1.0;  // ticks of ours per tick of the file
  Project* project = nullptr;
  Composition* composition = nullptr;
  int nextTrack = 1;
  int partsOnLastTrack = 0;  // past the composition's tracks they all go there
  Sequence* tempoSequence = nullptr;
  std::optional<EventBatch> tempoEvents;  // linked when the file ends
  bool barSet = false;
};

// The notes not yet closed, first in first out per channel and key.
class OpenNotes {
 public:
  OpenNotes() : heads_(kSlots, -1), tails_(kSlots, -1) {}
  void Add(int channel, int key, Event* note) {
    const int slot = Slot(channel, key);
    nodes_.push_back({note, -1});
    const int index = int(nodes_.size()) - 1;
    if (tails_[slot] >= 0) {
      nodes_[std::size_t(tails_[slot])].next = index;
    } else {
      heads_[slot] = index;
    }
    tails_[slot] = index;
  }
  // The earliest open note of the channel and key, taken off; null when none.
  Event* Take(int channel, int key) {
    const int slot = Slot(channel, key);
    const int index = heads_[slot];
    if (index < 0) return nullptr;
    const Node& node = nodes_[std::size_t(index)];
    heads_[slot] = node.next;
    if (node.next < 0) tails_[slot] = -1;
    return node.note;
  }

 private:
  static constexpr int kSlots = 16 * 128;
  static int Slot(int channel, int key) { return (channel & 15) * 128 + (key & 127); }
  struct Node {
    Event* note;
    int next;
  };
  std::vector<Node> nodes_;
  std::vector<int> heads_;
  std::vector<int> tails_;
};

struct TrackState {
  char name[kObjectNameSize] = {};
  bool named = false;
  std::int64_t fileTime = 0;
  Ticks position = 0;
  std::uint8_t runningStatus = 0x90;  // before any status: note-on, channel 1
  Sequence* sequence = nullptr;
  Part* part = nullptr;
  bool sharesItsTrack = false;  // its part lies on the last track after another's
  std::optional<EventBatch> events;  // linked at the End of Track
  OpenNotes openNotes;
};

// ---- Channel routing ----

void RouteLikeInputPlayer(MidiImport& import) {
  const PlayerId input = import.project->midiInputPlayer;
  std::fill(std::begin(import.routing), std::end(import.routing), input);
  if (const MidiPlayer* player = MidiPlayerOf(input)) {
    for (int channel = 0; channel < kMidiFileChannels; ++channel) {
      for (std::uint32_t i = 0; i < std::uint32_t(kMidiPlayerCount); ++i) {
        const MidiPlayer* candidate = MidiPlayerOf(MakePlayerId(kMidiPlayerKind, i));
        if (candidate != nullptr && candidate->outputPort == player->outputPort && candidate->outputChannel == channel) {
          import.routing[channel] = MakePlayerId(kMidiPlayerKind, i);
          break;
        }
      }
    }
    return;
  }
  if (PlayerKindOf(input) != kSynthRackKind) return;
  const int slot = SynthRackSlotOf(input);
  const AudioPlugIn* instrument = SynthSlotPlugin(import.project, slot);
  if (instrument == nullptr || !TheSoundObjectSeams().plugIns.isMultiTimbral(instrument)) return;
  for (int channel = 0; channel < kMidiFileChannels; ++channel) import.routing[channel] = SynthRackPlayerId(slot, channel);
}

// ---- Header ----

// Ticks per quarter note of the division: a metrical division as it stands,
// a time-code division (frames per second and ticks per frame) at the
// standard tempo of 120 beats per minute.
double TicksPerQuarter(std::int32_t division) {
  if (division > 0) return division;
  const int framesPerSecond = -static_cast<std::int8_t>(division >> 8);
  const int ticksPerFrame = division & 0xFF;
  if (framesPerSecond <= 0 || ticksPerFrame == 0) FileError(kFormatFault);
  const double rate = framesPerSecond == 29 ? 29.97 : framesPerSecond;
  return rate * ticksPerFrame / 2.0;
}

// ---- Objects made on the way ----

Ticks PositionOf(const MidiImport& import, std::int64_t fileTime) {
  const double position = double(fileTime) * import.scale + 0.5;
  if (position >= double(kEndless)) FileError(kFormatFault);
  return Ticks(position);
}

Part* NewTrackPart(MidiImport& import, Sequence* sequence, int track) {
  Part* part = NewPart();
  if (part == nullptr) Abort();
  part->track = std::uint8_t(track);
  part->start = 0;
  part->end = kEndless;
  part->player = OwnPlayerId;
  part->sequence = sequence;
  InsertPart(import.composition, part, nullptr);
  return part;
}

void NameTrack(TrackState& track, const char* name) {
  StrCopy(name, track.name, kNameLength);
  track.named = true;
}

void EnsureTrackSequence(MidiImport& import, TrackState& track) {
  if (track.sequence != nullptr) return;
  track.sequence = NewSequence(import.project, track.name);
  if (track.sequence == nullptr) Abort();
  track.sequence->length = 0;
  // Files with more tracks than the composition share its last one.
  const int number = std::min(import.nextTrack++, kTrackCount - 1);
  if (number == kTrackCount - 1) track.sharesItsTrack = ++import.partsOnLastTrack > 1;
  track.part = NewTrackPart(import, track.sequence, number);
  track.events.emplace(track.sequence, EventBatch::Rules::Editing);
  if (!track.sharesItsTrack) import.composition->trackPlayers[number] = OwnPlayerId;
}

// Events go into a batch, sorted once when it is linked: a search per event
// would make many events at one tick (or tempo changes on many tracks) cost
// the square of their count.
Event* AddEvent(Sequence* sequence, EventBatch& batch, int type, PlayerId player, Ticks position, std::uint32_t data) {
  Event* event = NewEventWith(type, player, position, data, 0);
  if (event == nullptr) Abort();
  if (sequence->length != kEndless && position >= sequence->length) sequence->length = position + 1;
  batch.Add(event);
  return event;
}

// ---- Meta events ----

void ReadTrackName(TrackState& track, std::int32_t length) {
  char text[256] = {};
  const std::int32_t taken = std::min<std::int32_t>(length, 255);
  ReadBytes(text, std::uint32_t(taken));
  Skip(std::uint32_t(length - taken));
  for (char& c : text) {
    if (c != '\0' && static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  ShortenText(text, kNameLength);
  NameTrack(track, text);
  // The project lists sequences by name: a renamed one takes its new place.
  if (Sequence* sequence = track.sequence) {
    Project* project = sequence->owner;
    UnlinkSequence(sequence);
    SetObjectName(sequence->name, track.name);
    LinkSequence(project, sequence);
  }
}

void ReadMidiTempo(MidiImport& import, TrackState& track, std::int32_t length) {
  if (length < 3) {
    Skip(std::uint32_t(length));
    return;
  }
  std::uint8_t bytes[3];
  ReadBytes(bytes, 3);
  Skip(std::uint32_t(length - 3));
  const std::uint32_t microseconds = (std::uint32_t(bytes[0]) << 16) | (std::uint32_t(bytes[1]) << 8) | bytes[2];
  // A tempo of 0 microseconds per quarter means nothing: it is passed over.
  if (microseconds == 0) return;
  const auto tempo = std::int32_t(std::clamp<double>(std::round(60e9 / microseconds), kMinTempo, kMaxTempo));
  import.project->tempo = tempo;
  if (import.tempoSequence == nullptr) {
    if (!track.named) NameTrack(track, "TempoTrack");
    import.tempoSequence = NewSequence(import.project, track.name);
    if (import.tempoSequence == nullptr) Abort();
    NewTrackPart(import, import.tempoSequence, 0);
    import.tempoEvents.emplace(import.tempoSequence, EventBatch::Rules::Editing);
  }
  AddEvent(import.tempoSequence, *import.tempoEvents, kTempoEvent, 0, track.position, std::uint32_t(tempo));
}

// The first time signature at the start sets the composition's bar.
void ReadTimeSignature(MidiImport& import, const TrackState& track, std::int32_t length) {
  if (length < 2 || import.barSet || track.position != 0) {
    Skip(std::uint32_t(length));
    return;
  }
  const int numerator = ReadUnsignedByte();
  const int power = ReadUnsignedByte();
  Skip(std::uint32_t(length - 2));
  import.barSet = true;
  // Notes shorter than a 64th do not make a bar.
  if (power > 6) return;
  const int quarters = power <= 2 ? numerator << (2 - power) : numerator >> (power - 2);
  const bool whole = power <= 2 || numerator % (1 << (power - 2)) == 0;
  const int beats = whole && quarters > 0 ? quarters : numerator;
  if (beats >= 1 && beats <= 32) import.composition->beatsPerBar = std::uint8_t(beats);
}

void EndTrack(MidiImport& import, TrackState& track) {
  if (track.sequence == nullptr) return;
  track.events->Flush();
  const Event* last = track.sequence->LastEvent();
  const Ticks lastEnd = last != nullptr ? last->position + 1 : 0;
  track.sequence->length = std::max(lastEnd, track.position);
  if (track.part != nullptr) {
    SetPartLength(track.part, track.sequence->length);
    const PlayerId common = CommonEventPlayer(track.sequence);
    PlayerId& trackPlayer = import.composition->trackPlayers[track.part->track];
    // A track player plays every part of the track: the shared last track
    // keeps one only while all its parts agree, else each event plays on
    // its own channel's player.
    if (track.sharesItsTrack) {
      if (common != trackPlayer) trackPlayer = OwnPlayerId;
    } else if (common != NoPlayerId) {
      trackPlayer = common;
    }
  }
}

// False at the End of Track.
bool ReadMetaEvent(MidiImport& import, TrackState& track) {
  const int type = ReadUnsignedByte();
  const std::int32_t length = ReadVarLength();
  switch (type) {
    case 0x03: ReadTrackName(track, length); return true;
    case 0x2F:
      Skip(std::uint32_t(length));
      EndTrack(import, track);
      return false;
    case 0x51: ReadMidiTempo(import, track, length); return true;
    case 0x58: ReadTimeSignature(import, track, length); return true;
    default: Skip(std::uint32_t(length)); return true;
  }
}

// ---- Channel messages ----

// A note-off (or note-on of velocity 0) ends the earliest open note of its
// channel and key.
void CloseNote(TrackState& track, int channel, int key, int releaseVelocity) {
  Event* note = track.openNotes.Take(channel, key);
  if (note == nullptr) return;
  SetMidiWordByte(note->data, 3, std::uint8_t(releaseVelocity));
  // A note closed at its own tick keeps a length, so it still ends.
  note->length = std::uint32_t(std::max<Ticks>(track.position - note->position, 1));
}

void ReadChannelMessage(MidiImport& import, TrackState& track, std::uint8_t first) {
  std::uint8_t data1 = first;
  if (first >= 0x80) {
    track.runningStatus = first;
    data1 = ReadUnsignedByte();
  }
  const std::uint8_t status = track.runningStatus;
  const int type = EventTypeOfStatus(status);
  const bool twoBytes = type != kProgramChangeEvent && type != kAfterTouchEvent;
  int data2 = twoBytes ? ReadUnsignedByte() & 0x7F : 0;
  data1 &= 0x7F;
  const bool noteOff = (status & 0xF0) == 0x80;
  const int release = noteOff ? data2 : 0;
  if (noteOff) data2 = 0;
  std::uint32_t word = 0;
  MakeMidiWord(&word, type, data1, data2);
  const PlayerId player = import.routing[status & 0x0F];
  if (type == kNoteEvent && data2 == 0) {
    CloseNote(track, status & 0x0F, data1, release);
    return;
  }
  EnsureTrackSequence(import, track);
  Event* event = AddEvent(track.sequence, *track.events, type, player, track.position, word);
  if (type == kNoteEvent) track.openNotes.Add(status & 0x0F, data1, event);
}

// ---- Tracks ----

// Data bytes of a system-common or real-time message (they have no place in
// a file, but some files carry them): song position 2, MTC quarter frame and
// song select 1, the others none.
std::uint32_t SystemMessageDataBytes(std::uint8_t status) {
  switch (status) {
    case 0xF2: return 2;
    case 0xF1:
    case 0xF3: return 1;
    default: return 0;
  }
}

void ReadTrack(MidiImport& import, int index) {
  ExpectCode(MakeCode("MTrk"));
  ReadLong();  // a track ends at its End of Track, whatever its length says
  TrackState track;
  Format("Track %i", track.name, index);
  for (;;) {
    track.fileTime += ReadVarLength();
    track.position = PositionOf(import, track.fileTime);
    const std::uint8_t first = ReadUnsignedByte();
    if (first == kMetaEvent) {
      if (!ReadMetaEvent(import, track)) return;
    } else if (first == kSysexStart || first == kSysexEscape) {
      // Both carry their length: the bytes are stepped over, sysex is not imported.
      Skip(std::uint32_t(ReadVarLength()));
    } else if (first < 0xF0) {
      ReadChannelMessage(import, track, first);
    } else {
      Skip(SystemMessageDataBytes(first));
    }
  }
}

}  // namespace

int EventTypeOfStatus(std::uint8_t status) {
  switch (status & 0xF0) {
    case 0xA0: return kPolyPressureEvent;
    case 0xB0: return kControllerEvent;
    case 0xC0: return kProgramChangeEvent;
    case 0xD0: return kAfterTouchEvent;
    case 0xE0: return kPitchBendEvent;
    default: return kNoteEvent;
  }
}

std::int32_t ReadVarLength() {
  std::int32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t byte = ReadUnsignedByte();
    value = (value << 7) | (byte & 0x7F);
    if ((byte & 0x80) == 0) return value;
  }
  FileError(kFormatFault);
}

void ReadMidiFile(const char* name) {
  MidiImport import;
  import.project = CurrentProject();
  if (import.project == nullptr) FileError(0);
  RouteLikeInputPlayer(import);
  ExpectCode(MakeCode("MThd"));
  if (ReadLong() != 6) FileError(kFormatFault);
  // Format 2 holds independent songs, one a track: each becomes a
  // sequence on a track of its own, as the tracks of format 1 do.
  const std::int32_t format = ReadSignedWord();
  if (format < 0 || format > 2) FileError(kFormatFault);
  const std::int32_t tracks = ReadSignedWord() & 0xFFFF;
  const std::int32_t division = ReadSignedWord();
  if (division == 0) FileError(kFormatFault);
  // Each track may make a sequence, and the tempo track one more: no more
  // than a project file can hold again.
  LimitCount(tracks + 1, kMaxSequences - ObjectListCount(import.project->sequences), "Sorry, too many tracks in this file");
  import.scale = 960.0 / TicksPerQuarter(division);
  TheLoadSave().timeFactor = import.scale;
  char compositionName[kObjectNameSize];
  StrCopy(name, compositionName, kNameLength);
  import.composition = NewComposition(import.project, kSongComposition, compositionName);
  if (import.composition == nullptr) FileError(0);
  for (int index = 0; index < tracks; ++index) ReadTrack(import, index);
  if (import.tempoEvents) import.tempoEvents->Flush();
  SetCurrentComposition(import.composition);
  if (import.partsOnLastTrack > 1) {
    Message("This file has more tracks than a composition holds:\n"
            "its last %i lie on top of each other on the composition's last track", import.partsOnLastTrack);
  }
}

}  // namespace velto
