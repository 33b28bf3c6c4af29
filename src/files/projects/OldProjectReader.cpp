/*
 * Reads a project in the old layout section by section and builds current objects from it. The
 * readers must run in file order, because each continues where the one before stopped and later
 * ones need what earlier ones left: the time factor, the beats per bar and the drum map. Values
 * without a direct place in the project wait in OldLayout, and the parts' sequence references wait
 * in the load state. Once everything is read, player ids are renumbered and the compositions get
 * their sequences, mutes and cursors.
 */
#include "files/projects/OldProjectReader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "files/streams/LoadSave.h"
#include "files/projects/PendingObject.h"
#include "files/projects/ProjectChunks.h"
#include "files/projects/ProjectFiles.h"
#include "files/projects/ProjectRecords.h"
#include "kernel/messages/Message.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "realtime/player/Player.h"

namespace velto {
namespace {

// 384 old ticks become 960, a factor of 2.5, so an old length of 768 becomes 1920.
constexpr double kOldTimeFactor = 960.0 / 384.0;
constexpr int kOldLineCount = 16;
constexpr int kOldLineSize = 64;
constexpr int kOldOldestEvent = 12;  // the smallest old event record

// Where a drum note really plays; the map is indexed by the key the old drum note was stored with.
struct DrumNote {
  std::uint8_t player;
  std::uint8_t key;
};

// What the old sections leave for the conversion after them.
struct OldLayout {
  std::uint8_t beatsPerBar = 4;
  DrumNote drums[128] = {};
  std::uint8_t mutedTracks[kTrackCount] = {};
  std::string notepad;
};

Project& OldProjectTarget() { return *TheLoadSave().target; }

// Limits instead of wrapping: an old shift of 20000 scales to 50000, which does not fit 16 bits,
// and is held at 32767.
std::int16_t OldShortTicks(Ticks value) { return static_cast<std::int16_t>(std::clamp<Ticks>(value, -32768, 32767)); }

// Types not listed keep their number, known or not; ReadOldEvent checks the range of the result.
int ConvertedType(int oldType) {
  switch (oldType) {
    case 6: return kNoteEvent;
    case 7: return kXProgramEvent;
    case 11: return kSysexEvent;
    default: return oldType;
  }
}

void ReadOldSysex(Event& event) {
  const std::int32_t count = ReadLong();
  // A count of zero or less means no data bytes, but the four bytes after them are still there and
  // are skipped at the end.
  if (count > 0) {
    // Checked before the allocation, so a damaged count cannot ask for more memory than the file
    // has bytes. The sum is made in 64 bits so that adding 4 cannot overflow.
    RequireBytes(static_cast<std::uint64_t>(count) + 4);
    if (SysexData* data = NewSysexData(count, true)) {
      data->owner = &event;
      event.sysex = data;
      ReadBytes(data->Bytes(), static_cast<std::uint32_t>(count));
    } else {
      // Without memory for the data the bytes are still passed over, so that the next event is
      // read from its proper place.
      Skip(static_cast<std::uint32_t>(count));
    }
  }
  Skip(4);
}

// One old event; `drum` tells whether it was an old drum note.
Event* ReadOldEvent(bool& drum) {
  const std::int32_t oldType = ReadSignedByte();
  const int type = ConvertedType(oldType);
  if (type < kNoteEvent || type > kParameterEvent) FileError(kFormatFault);
  // Taken from the old type, because after the conversion a drum note is a plain note like the
  // others.
  drum = oldType == 6;
  PendingObject<Event, FreeUnlinkedEvent> event(NewEvent(true));
  if (event.get() == nullptr) Abort();
  Event& e = *event.get();
  e.type = static_cast<std::int8_t>(type);
  const std::int32_t player = ReadSignedByte();
  // The byte is signed, so a stored 200 arrives as -56; whatever is not in 0 to 127 becomes player
  // 0.
  e.player = MakePlayerId(kMidiPlayerKind, player >= 0 && player < 128 ? static_cast<std::uint32_t>(player) : 0);
  e.position = ScaleEventPosition(ReadLong());
  e.quantizeShift = OldShortTicks(ScaleTicks(ReadSignedWord(), true));
  // Cleared up front, because the sysex branch below assigns neither field.
  e.data = 0;
  e.length = 0;
  if (type <= kPitchBendEvent) {
    e.data = ReadRaw4();
    // Only the types up to pitch bend have a length in ticks to scale; the other branches keep
    // their second value as stored.
    e.length = static_cast<std::uint32_t>(ScaleTicks(ReadLong(), false));
  } else if (type == kXProgramEvent) {
    e.data = ReadRaw4();
    e.length = ReadRaw4();
  } else if (type == kSysexEvent) {
    ReadOldSysex(e);
  } else if (type == kTrackMuteEvent || type == kPlayerMuteEvent) {
    e.data = ReadRaw4();
    e.length = static_cast<std::uint32_t>(ReadLong());
  } else {
    e.data = static_cast<std::uint32_t>(ReadLong());
    e.length = static_cast<std::uint32_t>(ReadLong());
  }
  // The caller owns the event from here on and must put it into a batch or free it.
  return event.Release();
}

// Moves a drum note to the player and key its map entry names. With drums[36] holding player 9 and
// key 38, a note on key 36 goes to player 9 as key 38. The map has 128 entries, so a key above 127
// is left as it is.
void ConvertDrum(Event& event, const DrumNote* drums) {
  const std::uint8_t key = MidiWordByte(event.data, 1);
  if (key > 127) return;
  event.player = MakePlayerId(kMidiPlayerKind, drums[key].player);
  SetMidiWordByte(event.data, 1, drums[key].key);
}

// Fields and events of an old sequence; drums converted when a map is given.
void ReadOldSequence(Sequence& sequence, const DrumNote* drums) {
  ReadFixedText(sequence.name, kObjectNameSize);
  sequence.length = ScaleTicks(ReadLong(), false);
  sequence.flags = static_cast<std::uint16_t>(ReadSignedWord());
  // The word is read signed and cast back, so 40000 events, which arrive as -25536, count as 40000
  // again.
  const auto count = static_cast<std::uint16_t>(ReadSignedWord());
  // Refuses an impossible count before any event is made: 100 events need at least 1200 bytes
  // still to come.
  RequireBytes(static_cast<std::uint64_t>(count) * kOldOldestEvent);
  EventBatch events(&sequence, EventBatch::Rules::Stored);
  for (int i = 0; i < count; ++i) {
    bool drum = false;
    Event* event = ReadOldEvent(drum);
    if (drum && drums != nullptr) ConvertDrum(*event, drums);
    events.Add(event);
  }
}

void ReadOldPart(Composition& composition, Part*& last) {
  PendingObject<Part, FreeUnlinkedPart> part(NewPart());
  if (part.get() == nullptr) Abort();
  Part& p = *part.get();
  const std::int32_t track = ReadUnsignedByte();
  p.track = static_cast<std::uint8_t>((track & 0x80) != 0 ? 0 : track);
  p.muteCount = ReadSignedByte() != 0 ? 1 : 0;
  p.transpose = ReadUnsignedByte();
  p.velocityOffset = ReadUnsignedByte();
  p.shift = OldShortTicks(ScaleTicks(ReadSignedWord(), true));
  const auto ref = static_cast<std::uint32_t>(ReadLong());
  p.start = ScaleTicks(ReadLong(), false);
  p.end = ScaleTicks(ReadLong(), false);
  p.options = 0;
  p.mode = 0;
  InsertPart(&composition, &p, last);
  // The sequences come later in the file than the compositions, so the reference can only be noted
  // here; ConvertCompositions resolves it.
  if (ref != 0) TheLoadSave().partRefs.push_back({&p, ref});
  last = part.Release();
}

// Builds the composition unlinked, under a holder that frees it if the read unwinds; the caller
// notes and links the finished one.
Composition* ReadOldComposition(const OldLayout& layout) {
  PendingObject<Composition, FreeUnlinkedComposition> composition(
      NewComposition(TheLoadSave().target, kSongComposition, nullptr));
  if (composition.get() == nullptr) Abort();
  Composition& c = *composition.get();
  ReadFixedText(c.name, kObjectNameSize);
  c.beatsPerBar = layout.beatsPerBar;
  c.leftLocator = ScaleTicks(ReadLong(), false);
  c.rightLocator = ScaleTicks(ReadLong(), false);
  c.arrangeValues[1] = static_cast<std::int16_t>(ReadSignedWord());
  c.arrangeValues[2] = static_cast<std::int16_t>(ReadSignedWord());
  // No drum map is passed, so drum notes among the initial events keep their player and key.
  ReadOldSequence(c.initialEvents, nullptr);
  c.arrangeValues[0] = OldShortTicks(ScaleTicks(ReadSignedWord(), true));
  const std::int32_t parts = ReadSignedWord();
  Part* last = nullptr;
  for (std::int32_t i = 0; i < parts; ++i) ReadOldPart(c, last);
  return composition.Release();
}

// ---- Sections ----

void ReadSettingsSections(OldLayout& layout) {
  Project& project = OldProjectTarget();
  ExpectCode(kGsetChunk);
  Skip(18);
  ExpectCode(kTempoChunk);
  project.tempo = ReadLong();
  Skip(2);
  ExpectCode(kTimeBaseChunk);
  layout.beatsPerBar = static_cast<std::uint8_t>(ReadSignedWord() & 0xFF);
  Skip(2);
  // Must be set before the first tick value is scaled, which is the clock table a few lines below.
  TheLoadSave().timeFactor = kOldTimeFactor;
  ExpectCode(kSyncChunk);
  Skip(2);
  project.syncValueA = ReadSignedWord();
  for (Ticks& pulse : project.clockTable) pulse = ScaleTicks(ReadSignedWord(), true);
  project.txStartFA = ReadSignedWord();
  project.txStartDelay = ReadSignedWord();
  project.txExtraF8 = ReadSignedWord();
  Skip(2);
  project.smpteFrameRate = ReadSignedWord();
  ExpectCode(kClickChunk);
  project.metronomeOn = ReadSignedWord() != 0 ? -1 : 0;
  bool drum = false;
  Event* click = ReadOldEvent(drum);
  // Only four fields of the click event are taken over before it is freed. The bytes of a sysex
  // event are not among them, so such a click is stored as a note.
  project.metronomeEvent.type = click->type == kSysexEvent ? static_cast<std::int8_t>(kNoteEvent) : click->type;
  project.metronomeEvent.player = click->player;
  project.metronomeEvent.data = click->data;
  project.metronomeEvent.length = click->length;
  FreeEvent(click);
  project.countIn = ReadSignedWord();
  ExpectCode(kGrooveChunk);
  Skip(4);
  project.swing = ReadSignedWord();
}

void ReadPlayerSections(OldLayout& layout) {
  ExpectCode(MakeCode("INST"));
  const std::int32_t players = ReadSignedWord();
  MidiPlayerMatcher matcher;
  for (std::int32_t i = 0; i < players; ++i) {
    Skip(2);
    char name[16];
    ReadFixedText(name, sizeof name);
    Skip(150);
    // The name is offered under its index in the file, which is the number the events read later
    // carry as their player.
    matcher.Match(i, name);
  }
  Skip(16);
  ExpectCode(MakeCode("SLST"));
  const std::int32_t lists = ReadSignedWord();
  for (std::int32_t i = 0; i < lists; ++i) {
    Skip(19);
    const std::int32_t entries = ReadSignedWord();
    // The test comes first because a negative count cast to unsigned would turn into a huge
    // distance to skip.
    if (entries > 0) Skip(static_cast<std::uint32_t>(entries) * 24);
  }
  ExpectCode(MakeCode("DMAP"));
  // Filled before the sequences are read, since their drum notes are converted as they arrive.
  for (DrumNote& drum : layout.drums) {
    Skip(16);
    drum.player = static_cast<std::uint8_t>(std::min<int>(ReadUnsignedByte(), 127));
    drum.key = ReadUnsignedByte();
    Skip(4);
  }
}

void ReadArrangementSections(OldLayout& layout) {
  LoadSaveState& state = TheLoadSave();
  ExpectCode(kCompositionsChunk);
  const std::int32_t compositions = ReadSignedWord();
  LimitCount(compositions, kMaxCompositions, "Sorry, too many compositions in this file");
  for (std::int32_t i = 0; i < compositions; ++i) {
    Composition* composition = ReadOldComposition(layout);
    // Noted under its place in the file, so that a reference by index can find it whatever its
    // place in the project.
    NoteReadObject(state.compositions, i, composition);
    LinkComposition(state.target, composition);
  }
  ExpectCode(MakeCode("TRAX"));
  ReadBytes(layout.mutedTracks, sizeof layout.mutedTracks);
  Skip(2048);
  ExpectCode(kSequencesChunk);
  const std::int32_t sequences = ReadSignedWord();
  LimitCount(sequences, kMaxSequences, "Sorry, too many sequences in this file");
  for (std::int32_t i = 0; i < sequences; ++i) {
    PendingObject<Sequence, FreeUnlinkedSequence> sequence(NewSequence(state.target, nullptr));
    if (sequence.get() == nullptr) Abort();
    ReadOldSequence(*sequence.get(), layout.drums);
    NoteReadObject(state.sequences, i, sequence.get());
    LinkSequence(state.target, sequence.Release());
  }
}

void ReadNotepadSections(OldLayout& layout) {
  LoadSaveState& state = TheLoadSave();
  ExpectCode(kKeyMapChunk);
  Skip(128 * 18);
  ExpectCode(kNotepadChunk);
  for (int line = 0; line < kOldLineCount; ++line) {
    // Sixteen lines of 64 bytes fill the 1024 bytes of the notepad exactly, so each line keeps its
    // fixed place there, blank or not.
    char* text = state.notepad + line * kOldLineSize;
    ReadBytes(text, kOldLineSize);
    // The last byte of each line gives way to a terminator, which leaves at most 63 characters of
    // text.
    text[kOldLineSize - 1] = '\0';
    std::string trimmed(text);
    const auto first = trimmed.find_first_not_of(' ');
    // Blank lines are dropped from the text shown to the user only; this test also keeps npos out
    // of the arithmetic below.
    if (first == std::string::npos) continue;
    // For "  Take 2 " the first character is at 2 and the last at 7, which gives a length of 6 and
    // "Take 2".
    trimmed = trimmed.substr(first, trimmed.find_last_not_of(' ') - first + 1);
    layout.notepad += trimmed + "\r\n";
  }
  state.hasNotepad = true;
  ExpectCode(kPairsChunk);
  Skip(40);
  ExpectCode(MakeCode("MFDR"));
  Skip(512);
  const std::int32_t entries = ReadSignedWord();
  for (std::int32_t i = 0; i < entries; ++i) {
    Skip(28);
    bool drum = false;
    // An event's size depends on its type and sysex count, so it cannot be skipped by a fixed
    // number of bytes; it is read and thrown away.
    FreeEvent(ReadOldEvent(drum));
    Skip(4);
  }
}

void ConvertCompositions(const OldLayout& layout) {
  Project& project = OldProjectTarget();
  project.currentComposition = project.compositions;
  for (const PendingPartRef& pending : TheLoadSave().partRefs) {
    pending.part->player = OwnPlayerId;
    // By now the sequence table is complete. The pointer is set before LinkPartToSequence, which
    // gets nothing but the part to work from.
    pending.part->sequence = ResolveSequenceRef(pending.ref);
    LinkPartToSequence(pending.part);
  }
  TheLoadSave().partRefs.clear();
  for (Composition* c = project.compositions; c != nullptr; c = c->Next()) {
    for (Part* part = c->parts; part != nullptr; part = part->Next()) {
      part->player = OwnPlayerId;
      // Only tracks that hold a part are given a player here; the others keep what the new
      // composition came with.
      c->trackPlayers[part->track] = OwnPlayerId;
    }
    // The old layout has one set of track mutes for the whole project, so each composition gets
    // the same copy.
    for (int t = 0; t < kTrackCount; ++t) c->muteSolo[t][0] = layout.mutedTracks[t] != 0 ? 1 : 0;
    RecomputeCompositionCursors(c);
    SetCycle(c, c->leftLocator, c->rightLocator);
  }
}

}  // namespace

void ReadOldProject() {
  OldLayout layout;
  ReadSettingsSections(layout);
  ReadPlayerSections(layout);
  ReadArrangementSections(layout);
  ReadNotepadSections(layout);
  // Only MIDI player numbers change here; the null maps leave patch and program ids alone.
  RemapPlayerIds(TheLoadSave().target, TheLoadSave().midiPlayerMap, nullptr, nullptr);
  ConvertCompositions(layout);
  // Opens only if at least one notepad line held text.
  if (!layout.notepad.empty()) TheModelSeams().gui.textWindow("Notepad", layout.notepad.c_str());
}

}  // namespace velto
