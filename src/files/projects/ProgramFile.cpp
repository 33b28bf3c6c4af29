/*
 * Saves one program together with the patches its zones play, and loads such a file or memory
 * image into the current project. Both directions use the single shared file and load state, so
 * one must end before another starts. The program record comes first, then one patch record for
 * each zone that plays a patch; writer and reader must walk the zones in the same order to stay in
 * step. A FileUnwind from either direction is caught here and does not reach the caller.
 */
#include <cstring>

#include "files/streams/LoadSave.h"
#include "files/projects/PendingObject.h"
#include "files/projects/ProjectChunks.h"
#include "files/projects/ProjectRecords.h"
#include "files/audio/SoundFiles.h"
#include "kernel/messages/Message.h"
#include "kernel/text/Text.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Patch.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "files/FileDialogs.h"

namespace velto {
namespace {

constexpr FileTypeCode kProgramType = MakeCode("VPG");

void WriteProgramFileBody(Program& program) {
  Project* project = CurrentProject();
  WriteCode(kFileMark);
  WriteCode(kProgramsChunk);
  WriteWord(kProgramFileVersion);
  const int records = ProgramZoneRecords(program);
  for (int z = 0; z < records; ++z) {
    PlayerId& sound = program.zones[z].destination;
    // Done before the program record is written: the reader expects a patch record for each zone
    // with a patch id, and the loop below writes none for an empty slot. The change is made in the
    // program itself, not in a copy.
    if (PlayerKindOf(sound) == kPatchKind && PatchOf(project, sound) == nullptr) sound = NoPlayerId;
  }
  WriteProgramRecord(program);
  ForgetStoredWaves(program.owner != nullptr ? program.owner : project);
  for (int z = 0; z < records; ++z) {
    if (Patch* patch = PatchOf(project, program.zones[z].destination)) WritePatchRecord(*patch);
  }
}

// Waves are compared by pointer, so patches match only if they share one wave object, not merely
// equal samples.
bool SameSound(const Patch& a, const Patch& b) {
  return a.wave == b.wave && a.start == b.start && a.loopStart == b.loopStart && a.loopEnd == b.loopEnd &&
         a.pitchRatio == b.pitchRatio && a.output == b.output && a.volume == b.volume && a.pan == b.pan &&
         a.interpolation == b.interpolation && a.storedValue == b.storedValue && a.release == b.release &&
         a.portamento == b.portamento && a.filter == b.filter;
}

// A patch of the project that sounds the same as `patch`, or null.
Patch* IdenticalPatch(const Project& project, const Patch& patch) {
  for (Patch* other : project.slots.patches) {
    // The patch being compared is already linked into a slot and would otherwise find itself.
    if (other != nullptr && other != &patch && SameSound(*other, patch)) return other;
  }
  return nullptr;
}

// Reads the patch of one zone, links it and points the zone at it. A patch used by two zones is
// stored twice in the file; if the second copy matches the first, it is deleted again and both
// zones share one.
void ReadZonePatch(ProgramZone& zone) {
  Project& project = *TheLoadSave().target;
  PendingObject<Patch, FreeUnlinkedPatch> patch(NewPatch(&project, false));
  ReadPatchRecord(patch.get());
  if (patch.get() == nullptr) return;
  Patch* made = patch.Release();
  LinkPatch(&project, made);
  const std::uint32_t stored = PlayerIndexOf(zone.destination);
  // The zone still holds the index from the file. With patchMap[12] at 40, a stored 12 becomes 40;
  // at -1 the zone takes the slot of the patch just made.
  const std::int32_t mapped = stored < kPatchSlotCount ? TheLoadSave().patchMap[stored] : -1;
  zone.destination = MakePlayerId(kPatchKind, static_cast<std::uint32_t>(mapped >= 0 ? mapped : made->word));
  if (Patch* same = IdenticalPatch(project, *made)) {
    // The zone is moved to the twin before the new patch is deleted, so it does not refer to a
    // deleted patch.
    zone.destination = MakePlayerId(kPatchKind, same->word);
    DeletePatch(made, 0);
  }
}

Program* ReadProgramFileBody() {
  LoadSaveState& state = TheLoadSave();
  if (ReadCode() != kFileMark || ReadCode() != kProgramsChunk) return nullptr;
  const std::int32_t version = ReadSignedWord();
  if (version < kOldestProjectVersion) {
    // High byte first, so that version 0x0123 is passed on as 01 23.
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(version >> 8), static_cast<std::uint8_t>(version)};
    Message("This file is too old (file version=%2x).\nUse a previous Velto to upgrade this file.", bytes);
    return nullptr;
  }
  state.fileVersion = version;
  Program* program = NewProgram(state.target, nullptr);
  if (program == nullptr) return nullptr;
  ReadProgramRecord(*program);
  LinkProgram(state.target, program);
  return program;
}


// Reads the opened shared file into the current project; closes it.
Program* LoadOpenedProgram() {
  Project* project = CurrentProject();
  LoadSaveState& state = TheLoadSave();
  // Starts with clean tables, so that indices noted by an earlier load are not taken for those of
  // this file.
  ClearLoadSaveTables();
  state.target = project;
  state.timeFactor = 1.0;
  Program* program = nullptr;
  try {
    program = ReadProgramFileBody();
    const int records = program != nullptr ? ProgramZoneRecords(*program) : 0;
    for (int z = 0; z < records; ++z) {
      if (PlayerKindOf(program->zones[z].destination) == kPatchKind) ReadZonePatch(program->zones[z]);
    }
  } catch (const FileUnwind&) {
  }
  CloseSharedFile();
  // Reset only after the try block, because FreeUnlinkedPatch finds the patch's slot through the
  // target during an unwind.
  state.target = nullptr;
  return program;
}

}  // namespace

Program* LoadProgramFile(const char* path) {
  char chosen[256] = {};
  if (path != nullptr && path[0] != '\0') {
    // The array starts zeroed and has 256 bytes, so 255 copied characters still leave a
    // terminator.
    StrCopy(path, chosen, 255);
  } else if (ChooseSoundFile(kLoadMode, "Open Program", kProgramType, chosen) == 0) {
    return nullptr;
  }
  if (CurrentProject() == nullptr || !OpenSharedFile(chosen)) return nullptr;
  return LoadOpenedProgram();
}

Program* LoadProgramImage(std::uint8_t* data, std::uint32_t size) {
  if (CurrentProject() == nullptr || !OpenSharedImage(data, size)) return nullptr;
  return LoadOpenedProgram();
}

void SaveProgramFile(Program* program, const char* path) {
  if (program == nullptr) return;
  char chosen[256] = {};
  if (path != nullptr && path[0] != '\0') {
    StrCopy(path, chosen, 255);
  } else if (ChooseSoundFile(kSaveMode, "Save Program", kProgramType, chosen) == 0) {
    return;
  }
  if (!CreateSharedFile(chosen, kProgramType, '?')) return;
  FileObject& file = TheLoadSave().file;
  TheLoadSave().fileVersion = kProgramFileVersion;
  try {
    WriteProgramFileBody(*program);
    // Closing is part of the try block, so an unwind during the close also ends in Abandon.
    IgnoreOutcome(file.Close(), "a failed close told the user and kept the old file");
  } catch (const FileUnwind&) {
    IgnoreOutcome(file.Abandon(), "the unfinished file is dropped and the old one kept either way");
  }
  // Comes after Close or Abandon on both paths, since the buffer cannot be given back while the
  // file is open.
  IgnoreOutcome(file.UseBuffer(0), "giving the buffer back fails only while the file is open");
}

}  // namespace velto
