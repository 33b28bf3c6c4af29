/*
 * Fills the target project from the chunk bodies of a project file; ReadProjectChunk picks the
 * reader by code. Since a body has no length, a reader must consume exactly what was written, even
 * values it drops, or the next code is read from the wrong place. What can't be settled during
 * reading waits in the shared LoadSaveState: the grid number, the MIDI-player map, the notepad and
 * the tables of numbered objects. New sequences, patches and programs stay in a PendingObject
 * until they are linked into the project.
 */
#include <algorithm>
#include <cstring>

#include "files/FilesSeams.h"
#include "files/streams/LoadSave.h"
#include "files/projects/Notepad.h"
#include "files/projects/PendingObject.h"
#include "files/projects/ProjectChunks.h"
#include "files/projects/ProjectRecords.h"
#include "kernel/messages/Message.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Patch.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "model/objects/MidiPlayerTable.h"

namespace velto {
namespace {

constexpr std::int32_t kSlowestTempo = 40000;
constexpr std::int32_t kFastestTempo = 500000;
constexpr Ticks kShortestSnap = 960;
constexpr Ticks kLongestSnap = 61440;

Project& ChunkTarget() { return *TheLoadSave().target; }

void ReadTempo() {
  // A tempo outside the limits moves to the nearer one: 30000 becomes 40000, 600000 becomes
  // 500000.
  ChunkTarget().tempo = std::clamp(ReadLong(), kSlowestTempo, kFastestTempo);
  // Dropped, but it has to be consumed; WriteHeaderChunks puts 0xFFFF here.
  ReadSignedWord();
}

void ReadTimeBase() {
  SetTicksPerQuarter(ReadSignedWord());
  const Ticks snap = ScaleTicks(ReadLong(), true);
  // Unlike the tempo, a snap out of range isn't clamped: 500 gives kDefaultPlaySnap, not 960. The
  // limits themselves are accepted.
  ChunkTarget().playSnap = snap < kShortestSnap || snap > kLongestSnap ? kDefaultPlaySnap : snap;
}

void ReadSync() {
  Project& project = ChunkTarget();
  ReadSignedByte();
  project.clockPlayer = ReadDestination();
  project.syncValueA = ReadSignedWord();
  for (Ticks& pulse : project.clockTable) pulse = ScaleTicks(ReadSignedWord(), true);
  project.txStartFA = ReadSignedWord();
  project.txStartDelay = ReadSignedWord();
  project.txExtraF8 = ReadSignedWord();
  project.syncValueB = ReadLong();
  ReadSignedByte();
  project.mtcPlayer = ReadDestination();
  project.smpteFrameRate = ReadSignedWord();
}

void ReadPlayers() {
  const std::int32_t count = ReadSignedWord();
  // One matcher serves the whole list, so a cancelled redirect also holds for the entries after
  // it; these are still read to keep the file position.
  MidiPlayerMatcher matcher;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t index = ReadSignedWord();
    char name[256];
    ReadText(name, 255);
    // The output port and channel are dropped: players are matched by slot and name.
    ReadSignedByte();
    ReadSignedByte();
    matcher.Match(index, name);
  }
}

// The metronome event is the project's own record: the stored one is read as
// an event and its values copied.
void ReadClick() {
  Project& project = ChunkTarget();
  project.metronomeOn = ReadSignedWord() != 0 ? -1 : 0;
  Event* stored = ReadEventRecord(true);
  Event& click = project.metronomeEvent;
  click.type = stored->type == kSysexEvent ? static_cast<std::int8_t>(kNoteEvent) : stored->type;
  click.player = stored->player;
  click.position = stored->position;
  click.quantizeShift = stored->quantizeShift;
  click.data = stored->data;
  click.length = stored->length;
  // The stored event only carried the values and belongs to this function, so it is freed once
  // they are copied.
  FreeEvent(stored);
  project.countIn = ReadSignedWord();
}

void ReadGroove() {
  // The number may name a sequence from a later chunk, so it is only kept here; ResolveGrid turns
  // it into a grid after the last chunk.
  TheLoadSave().storedGrid = ReadLong();
  ChunkTarget().swing = ReadSignedWord();
}

void ReadInput() {
  Project& project = ChunkTarget();
  project.midiInputPlayer = ReadDestination();
  for (PlayerId& route : project.midiInputRouting) route = ReadDestination();
}

void ReadControllerMap() {
  Project& project = ChunkTarget();
  const auto readRow = [](ControllerAssignment& row) {
    row.inUse = ReadUnsignedByte();
    row.eventKind = static_cast<std::int8_t>(ReadSignedByte());
    row.destination = static_cast<PlayerId>(ReadLong());
    row.number = ReadLong();
    row.minimum = ReadFloat();
    row.maximum = ReadFloat();
  };
  for (auto& channel : project.globalAssignments) for (auto& row : channel) readRow(row);
  for (auto& kind : project.kindAssignments) for (auto& row : kind) readRow(row);
}

void ReadCompositions() {
  LoadSaveState& state = TheLoadSave();
  const std::int32_t count = ReadSignedWord();
  LimitCount(count, kMaxCompositions, "Sorry, too many compositions in this file");
  for (std::int32_t i = 0; i < count; ++i) {
    Composition* composition = ReadCompositionRecord();
    // References name a composition by its position in this list, so record i is noted under i.
    NoteReadObject(state.compositions, i, composition);
    LinkComposition(state.target, composition);
  }
  // The reference is stored after the list because it can be resolved only when every composition
  // has been noted.
  ChunkTarget().currentComposition = ResolveCompositionRef(static_cast<std::uint32_t>(ReadLong()));
  TheFilesSeams().fetchBeatsPerBar();
}

void ReadSequences() {
  LoadSaveState& state = TheLoadSave();
  const std::int32_t count = ReadSignedWord();
  LimitCount(count, kMaxSequences, "Sorry, too many sequences in this file");
  for (std::int32_t i = 0; i < count; ++i) {
    // The holder owns the sequence while its record is read, so a read that unwinds half-way
    // doesn't leave it without an owner. Release gives it up to the project's list.
    PendingObject<Sequence, FreeUnlinkedSequence> sequence(NewSequence(state.target, nullptr));
    if (sequence.get() == nullptr) Abort();
    ReadSequenceRecord(*sequence.get());
    NoteReadObject(state.sequences, i, sequence.get());
    LinkSequence(state.target, sequence.Release());
  }
}

void ReadKeyMap() {
  Project& project = ChunkTarget();
  for (int key = 0; key < kKeyCount; ++key) {
    Part& part = project.keyMapParts[key];
    ReadPartRecord(part);
    // Whatever the record held, a key's part sits on the track of its own key and has no end. Its
    // player is copied to the key map, which FinishProject later takes as the source when the
    // players are renumbered.
    part.track = static_cast<std::uint8_t>(key);
    part.end = kEndless;
    project.keyMap.trackPlayers[key] = part.player;
  }
  // Files of the oldest accepted version have one more word per key, where 'E' announces an event
  // record. These must be read through to reach the next chunk code.
  if (TheLoadSave().fileVersion > kOldestProjectVersion) return;
  for (int key = 0; key < kKeyCount; ++key) {
    if (ReadSignedWord() == 'E') ReadEventRecord(false);
  }
}

void ReadPairs() {
  StoredControllerPair* pairs = ChunkTarget().storedControllerPairs;
  // A group holds all its destinations first, then all its controllers: nine pairs are nine
  // destinations followed by nine bytes. The groups start at 0, 1, 2 and 11 and fill 20 pairs in
  // all.
  const auto readGroup = [](StoredControllerPair* group, int count) {
    for (int i = 0; i < count; ++i) group[i].destination = ReadDestination();
    for (int i = 0; i < count; ++i) group[i].controller = ReadUnsignedByte();
  };
  readGroup(pairs, 1);
  readGroup(pairs + 1, 1);
  readGroup(pairs + 2, 9);
  readGroup(pairs + 11, 9);
}

void ReadPatches() {
  const std::int32_t count = ReadSignedWord();
  for (std::int32_t i = 0; i < count; ++i) {
    PendingObject<Patch, FreeUnlinkedPatch> patch(NewPatch(TheLoadSave().target, false));
    if (patch.get() == nullptr) Abort();
    ReadPatchRecord(patch.get());
    LinkPatch(TheLoadSave().target, patch.Release());
  }
}

void ReadPrograms() {
  const std::int32_t count = ReadSignedWord();
  for (std::int32_t i = 0; i < count; ++i) {
    PendingObject<Program, FreeUnlinkedProgram> program(NewProgram(TheLoadSave().target, nullptr));
    if (program.get() == nullptr) Abort();
    ReadProgramRecord(*program.get());
    LinkProgram(TheLoadSave().target, program.Release());
  }
}

}  // namespace

// Maps one stored slot to a slot of this setup: the same slot if the name agrees, else the first
// slot with that name, else the one the redirect seam chooses. Entries after a cancelled redirect,
// and indexes out of range, leave the map untouched.
void MidiPlayerMatcher::Match(int index, const char* name) {
  if (cancelled_ || index < 0 || index >= kMidiPlayerCount) return;
  std::int32_t* map = TheLoadSave().midiPlayerMap;
  const MidiPlayer* same = MidiPlayerAt(index);
  if (same != nullptr && std::strncmp(same->name, name, sizeof same->name) == 0) {
    map[index] = index;
    return;
  }
  for (int other = 0; other < kMidiPlayerCount; ++other) {
    const MidiPlayer* player = MidiPlayerAt(other);
    // An empty name would fit any unnamed slot, so it goes on to the redirect. The length test
    // puts the zero of `name` inside the player's name field, so strcmp stops there even if that
    // field has no zero of its own.
    if (player != nullptr && name[0] != '\0' && std::strlen(name) < sizeof player->name &&
        std::strcmp(player->name, name) == 0) {
      map[index] = other;
      return;
    }
  }
  std::int32_t chosen = index;
  // The redirect starts from the stored slot. An answer outside the table counts as a cancel, as a
  // refusal does.
  if (TheFilesSeams().redirectMidiPlayer(name, &chosen) && chosen >= 0 && chosen < kMidiPlayerCount) {
    map[index] = chosen;
  } else {
    cancelled_ = true;
  }
}

bool ReadProjectChunk(FourCC code) {
  switch (code) {
    // Skipped by a fixed size, which must stay equal to kInfoSize in the writer.
    case kInfoChunk: Skip(40); return true;
    case kGsetChunk: Skip(18); return true;
    case kTempoChunk: ReadTempo(); return true;
    case kTimeBaseChunk: ReadTimeBase(); return true;
    case kSyncChunk: ReadSync(); return true;
    case kPlayersChunk: ReadPlayers(); return true;
    case kClickChunk: ReadClick(); return true;
    case kGrooveChunk: ReadGroove(); return true;
    case kInputChunk: ReadInput(); return true;
    case kControllerMapChunk: ReadControllerMap(); return true;
    case kCompositionsChunk: ReadCompositions(); return true;
    case kSequencesChunk: ReadSequences(); return true;
    case kKeyMapChunk: ReadKeyMap(); return true;
    case kNotepadChunk:
      // Kept aside instead of going to NotepadArea, which OpenProjectFile fills only once the
      // project has opened; a failed read leaves the current notepad alone.
      ReadBytes(TheLoadSave().notepad, kNotepadSize);
      TheLoadSave().hasNotepad = true;
      return true;
    case kPairsChunk: ReadPairs(); return true;
    case kPatchesChunk: ReadPatches(); return true;
    case kProgramsChunk: ReadPrograms(); return true;
    case kMixerChunk: ReadMixerChunk(); return true;
    case kSynthRackChunk: ReadSynthRackChunk(); return true;
    case kMidiMixChunk: ReadBytes(ChunkTarget().mixingDeskControllers, kMixingDeskControllerCount); return true;
    default: return false;
  }
}

}  // namespace velto
