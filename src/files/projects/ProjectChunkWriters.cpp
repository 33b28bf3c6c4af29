/*
 * Writes a project as the run of chunks that the chunk readers take apart, so the order and width
 * of the fields here must match theirs. WriteProjectChunks calls the steps in file order.
 * NumberObjects has to run before the first step that stores a reference, because references rest
 * on the numbers it leaves in the objects. The project isn't const throughout: saving overwrites
 * those numbers and the players of the key map's parts.
 */
#include <cstring>

#include "files/streams/LoadSave.h"
#include "files/projects/Notepad.h"
#include "files/projects/ProjectChunks.h"
#include "files/projects/ProjectRecords.h"
#include "model/objects/Composition.h"
#include "model/objects/Grids.h"
#include "model/objects/Patch.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "model/objects/MidiPlayerTable.h"

namespace velto {
namespace {

constexpr int kInfoSize = 40;

void WriteHeaderChunks(const Project& project) {
  WriteCode(kInfoChunk);
  char blanks[kInfoSize];
  std::memset(blanks, ' ', sizeof blanks);
  WriteBytes(blanks, sizeof blanks);
  WriteCode(kTempoChunk);
  WriteLong(static_cast<std::uint32_t>(project.tempo));
  // A filler that ReadTempo consumes and drops.
  WriteWord(0xFFFF);
  WriteCode(kTimeBaseChunk);
  // The time base goes out with the snap, which is written unscaled; ReadTimeBase does the scaling
  // from this value.
  WriteWord(kTicksPerBeat);
  WriteLong(static_cast<std::uint32_t>(project.playSnap));
}

void WriteSyncChunk(const Project& project) {
  WriteCode(kSyncChunk);
  WriteByte(0);
  WriteLong(project.clockPlayer);
  WriteWord(project.syncValueA);
  for (const Ticks pulse : project.clockTable) WriteWord(pulse);
  WriteWord(project.txStartFA);
  WriteWord(project.txStartDelay);
  WriteWord(project.txExtraF8);
  WriteLong(static_cast<std::uint32_t>(project.syncValueB));
  WriteByte(0);
  WriteLong(project.mtcPlayer);
  WriteWord(project.smpteFrameRate);
}

void WritePlayersChunk(Project& project) {
  // One bit per player, the highest bit of a byte first: player 10 is in byte 1, shifted down by 7
  // - 2 = 5.
  std::uint8_t used[kMidiPlayerCount / 8] = {};
  CollectUsedPlayerIds(&project, kMidiPlayerKind, -1, 0, used);
  std::int32_t count = 0;
  // The count precedes the entries in the file, so the bits are walked once to count and again to
  // write.
  for (int i = 0; i < kMidiPlayerCount; ++i) count += (used[i / 8] >> (7 - i % 8)) & 1;
  WriteCode(kPlayersChunk);
  WriteWord(count);
  for (int i = 0; i < kMidiPlayerCount; ++i) {
    if (((used[i / 8] >> (7 - i % 8)) & 1) == 0) continue;
    const MidiPlayer* player = MidiPlayerAt(i);
    char name[16] = {};
    // At most 15 bytes are copied, so the last one stays zero and ends the text. A used slot
    // without a player is still written, with an empty name and zeros, because the count includes
    // it.
    if (player != nullptr) std::memcpy(name, player->name, sizeof name - 1);
    WriteWord(i);
    WriteText(name);
    WriteByte(player != nullptr ? player->outputPort : 0);
    WriteByte(player != nullptr ? player->outputChannel : 0);
  }
}

void WriteClickAndGroove(const Project& project) {
  WriteCode(kClickChunk);
  WriteWord(project.metronomeOn);
  WriteEventRecord(project.metronomeEvent);
  WriteWord(project.countIn);
  WriteCode(kGrooveChunk);
  const Sequence* grid = project.grid;
  const bool own = grid != nullptr && grid->owner == &project;
  const int builtIn = own ? -1 : BuiltInGridIndex(grid);
  // A sequence of this project is stored as a reference, a built-in grid n as -(n + 2): grid 0
  // gives -2, grid 3 gives -5. ResolveGrid takes values below -1 for built-in grids and undoes the
  // sum. A grid that is neither is stored as kNewProjectGrid.
  WriteLong(own ? MakeObjectRef(grid) : static_cast<std::uint32_t>(-((builtIn >= 0 ? builtIn : kNewProjectGrid) + 2)));
  WriteWord(project.swing);
}

void WriteInputChunks(const Project& project) {
  WriteCode(kInputChunk);
  WriteLong(project.midiInputPlayer);
  for (const PlayerId route : project.midiInputRouting) WriteLong(route);
  WriteCode(kControllerMapChunk);
  // The field order is that of readRow in ReadControllerMap; a change to one needs the same change
  // in the other.
  const auto writeRow = [](const ControllerAssignment& row) {
    WriteByte(row.inUse);
    WriteByte(row.eventKind);
    WriteLong(row.destination);
    WriteLong(static_cast<std::uint32_t>(row.number));
    WriteFloat(row.minimum);
    WriteFloat(row.maximum);
  };
  for (const auto& channel : project.globalAssignments) for (const auto& row : channel) writeRow(row);
  for (const auto& kind : project.kindAssignments) for (const auto& row : kind) writeRow(row);
}

// Compositions and sequences are numbered in list order; references name them so.
void NumberObjects(Project& project) {
  std::uint32_t n = 0;
  for (Composition* c = project.compositions; c != nullptr; c = c->Next()) c->word = n++;
  // Sequences start from 0 again: a number is unique only within its own list, and the reader
  // keeps a table for each.
  n = 0;
  for (Sequence* s = project.sequences; s != nullptr; s = s->Next()) s->word = n++;
}

void WriteArrangement(Project& project) {
  WriteCode(kCompositionsChunk);
  std::int32_t count = ObjectListCount(project.compositions);
  LimitCount(count, kMaxCompositions, "Sorry, too many compositions to save");
  WriteWord(count);
  for (const Composition* c = project.compositions; c != nullptr; c = c->Next()) WriteCompositionRecord(*c);
  // Comes after the records, since the reader can resolve it only when the whole list is known.
  WriteLong(MakeObjectRef(project.currentComposition));
  WriteCode(kSequencesChunk);
  count = ObjectListCount(project.sequences);
  LimitCount(count, kMaxSequences, "Sorry, too many sequences to save");
  WriteWord(count);
  for (const Sequence* s = project.sequences; s != nullptr; s = s->Next()) WriteSequenceRecord(*s);
  WriteCode(kKeyMapChunk);
  for (int key = 0; key < kKeyCount; ++key) {
    Part& part = project.keyMapParts[key];
    // The key map's track player is the one that counts, so it replaces the part's own player
    // before the record is written; ReadKeyMap copies it back the other way. No count is stored,
    // as there are kKeyCount parts in every file.
    part.player = project.keyMap.trackPlayers[key];
    WritePartRecord(part);
  }
}

void WriteNotepadAndPairs(const Project& project) {
  WriteCode(kNotepadChunk);
  // The text comes from the program's notepad area, not from the project passed in.
  WriteBytes(NotepadArea(), kNotepadSize);
  WriteCode(kPairsChunk);
  const StoredControllerPair* pairs = project.storedControllerPairs;
  // Destinations first, then controllers, group by group, as readGroup in ReadPairs expects. The
  // sizes 1, 1, 9 and 9 aren't stored, so both sides must agree on them.
  const auto writeGroup = [](const StoredControllerPair* group, int count) {
    for (int i = 0; i < count; ++i) WriteLong(group[i].destination);
    for (int i = 0; i < count; ++i) WriteByte(group[i].controller);
  };
  writeGroup(pairs, 1);
  writeGroup(pairs + 1, 1);
  writeGroup(pairs + 2, 9);
  writeGroup(pairs + 11, 9);
}

void WriteSounds(Project& project) {
  WriteCode(kPatchesChunk);
  std::int32_t count = 0;
  for (const Patch* p = project.patches; p != nullptr; p = p->Next()) ++count;
  WriteWord(count);
  ForgetStoredWaves(&project);
  for (Patch* p = project.patches; p != nullptr; p = p->Next()) WritePatchRecord(*p);
  WriteCode(kProgramsChunk);
  count = 0;
  for (const Program* p = project.programs; p != nullptr; p = p->Next()) ++count;
  WriteWord(count);
  for (const Program* p = project.programs; p != nullptr; p = p->Next()) WriteProgramRecord(*p);
}

}  // namespace

void WriteProjectChunks(Project& project) {
  WriteHeaderChunks(project);
  WriteSyncChunk(project);
  WritePlayersChunk(project);
  // Must stay ahead of the groove chunk, which may already refer to a sequence by number.
  NumberObjects(project);
  WriteClickAndGroove(project);
  WriteInputChunks(project);
  WriteArrangement(project);
  WriteNotepadAndPairs(project);
  WriteSounds(project);
  WriteMixerChunk(project);
  WriteSynthRackChunk(project);
  WriteCode(kMidiMixChunk);
  WriteBytes(project.mixingDeskControllers, kMixingDeskControllerCount);
  // ReadChunks stops at this code, so a new chunk has to be written before it. It also needs a
  // case in ReadProjectChunk, or loading ends with a format fault.
  WriteCode(kEndChunk);
}

}  // namespace velto
