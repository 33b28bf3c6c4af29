#include <cstring>

#include "files/FilesSeams.h"
#include "files/streams/LoadSave.h"
#include "files/projects/Notepad.h"
#include "files/projects/OldProjectReader.h"
#include "files/projects/ProjectChunks.h"
#include "files/projects/ProjectFiles.h"
#include "files/projects/ProjectFileUse.h"
#include "files/projects/ProjectRecords.h"
#include "kernel/files/FileTypes.h"
#include "kernel/messages/Message.h"
#include "kernel/base/OsClock.h"
#include "kernel/files/Path.h"
#include "kernel/messages/Question.h"
#include "kernel/text/Text.h"
#include "model/objects/Composition.h"
#include "model/base/ModelSettings.h"
#include "model/objects/Grids.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Reorganise.h"
#include "model/objects/SoundObjectSeams.h"
#include "platform/window/MainWindow.h"
#include "realtime/player/Player.h"
#include "files/audio/AudioFiles.h"
#include "files/FileDialogs.h"

namespace velto {
namespace {

constexpr int kNewestOldLayout = 74;

// The version of the header: -1 when it is not a project file.
int ReadHeaderVersion() {
  if (ReadCode() != kFileMark) return -1;
  const std::int32_t layout = ReadSignedByte();
  if (layout <= kNewestOldLayout) return layout;
  Seek(Tell() - 1);
  if (ReadCode() != kSongMark) return -1;
  return ReadSignedWord();
}

void VersionMessage(const char* format, int version) {
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(version >> 8), static_cast<std::uint8_t>(version)};
  Message(format, bytes);
}

// Refuses what this reader cannot read; the old layout is announced.
void AcceptVersion(int version) {
  if (version < 0) {
    Message("Not a Velto Project File");
    Abort();
  }
  if (version == kOldLayoutVersion) {
    BriefMessage("This is an VLT-47 file ...");
  } else if (version < kOldestProjectVersion) {
    VersionMessage("This file is too old (file version=%2x)\nUse a previous Velto to upgrade this file.", version);
    Abort();
  } else if (version > kProjectFileVersion) {
    VersionMessage("This file is too new (fileversion=%2x)\nPlease update your Velto", version);
    Abort();
  }
}

void ReadChunks() {
  for (;;) {
    const FourCC code = ReadCode();
    if (code == kEndChunk) return;
    if (!ReadProjectChunk(code)) FileError(kFormatFault);
  }
}

void LinkStoredParts() {
  for (const PendingPartRef& pending : TheLoadSave().partRefs) {
    Part* part = pending.part;
    if (part->sequence != nullptr) UnlinkPartFromSequence(part);
    part->sequence = ResolveSequenceRef(pending.ref);
    LinkPartToSequence(part);
  }
  TheLoadSave().partRefs.clear();
  Project& project = *TheLoadSave().target;
  for (Composition* c = project.compositions; c != nullptr; c = c->Next()) {
    RecomputeCompositionCursors(c);
    SetCycle(c, c->leftLocator, c->rightLocator);
  }
}

void ResolveGrid() {
  Project& project = *TheLoadSave().target;
  const std::int32_t stored = TheLoadSave().storedGrid;
  Sequence* grid = nullptr;
  if (stored < -1) {
    const std::int64_t n = -(static_cast<std::int64_t>(stored) + 2);
    grid = BuiltInGrid(n < kBuiltInGridCount ? static_cast<int>(n) : kNewProjectGrid);
  } else {
    grid = ResolveSequenceRef(static_cast<std::uint32_t>(stored));
  }
  project.grid = grid != nullptr ? grid : BuiltInGrid(kNewProjectGrid);
}

// What the file stores as numbers becomes links again; the object check decides.
void FinishProject(bool oldLayout) {
  if (!oldLayout) {
    LinkStoredParts();
    ResolveGrid();
    LoadSaveState& state = TheLoadSave();
    RemapPlayerIds(state.target, state.midiPlayerMap, state.patchMap, state.programMap);
    // A key's part plays through the key's track player: both name the same
    // sound again after the slots were renumbered.
    Project& project = *state.target;
    for (int key = 0; key < kKeyCount; ++key) project.keyMapParts[key].player = project.keyMap.trackPlayers[key];
  }
  // What the reader let through but the object check refuses is a damaged
  // file, named as such; the check of everything stays for the other projects.
  if (!ProjectObjectsAreSound(*TheLoadSave().target)) FileError(kFormatFault);
  TheLoadSave().success = CheckAllObjects(false);
}

void ReadProjectBody(Project*& project) {
  LoadSaveState& state = TheLoadSave();
  const int version = ReadHeaderVersion();
  AcceptVersion(version);
  project = NewProjectObject();
  if (project == nullptr) return;
  state.target = project;
  StatusMessage("Loading ...");
  ClearLoadSaveTables();
  state.fileVersion = version;
  state.timeFactor = 1.0;
  if (version == kOldLayoutVersion) {
    ReadOldProject();
  } else {
    ReadChunks();
  }
  FinishProject(version == kOldLayoutVersion);
}

// What the read could not install, in one message naming the project: the
// plug-in itself when there was one, else how many and the first of them.
void TellNotInstalled(const char* project) {
  const std::vector<std::string>& missing = TheLoadSave().notInstalled;
  if (missing.size() == 1) {
    Message("Couldn't install %s\nin project '%s'", missing.front().c_str(), project);
  } else if (missing.size() > 1) {
    Message("Couldn't install %i PlugIns\nin project '%s'\n(the first: %s)", static_cast<std::int32_t>(missing.size()),
            project, missing.front().c_str());
  }
}

// Reads the opened shared file; closes it.
Project* ReadOpenedProject() {
  LoadSaveState& state = TheLoadSave();
  state.success = false;
  state.notInstalled.clear();
  Project* project = nullptr;
  // Every project load asks again about linked files that are missing.
  LoadLinkedAudioFile(nullptr, nullptr);
  try {
    ReadProjectBody(project);
  } catch (const FileUnwind&) {
    state.success = false;
  }
  char name[256];
  state.file.GetName(name, 255, -1);
  CloseSharedFile();
  StatusMessage();
  TellNotInstalled(name);
  state.notInstalled.clear();
  state.target = nullptr;
  state.partRefs.clear();
  if (project != nullptr && !state.success) {
    DeleteProject(project);
    project = nullptr;
  }
  return project;
}

}  // namespace

Project* ReadProject(const char* path) {
  TheLoadSave().target = nullptr;
  return OpenSharedFile(path) ? ReadOpenedProject() : nullptr;
}

Project* ReadProjectImage(std::uint8_t* data, std::uint32_t size) {
  TheLoadSave().target = nullptr;
  return OpenSharedImage(data, size) ? ReadOpenedProject() : nullptr;
}

namespace {

std::string OpenedText(const Project& project) {
  std::string text = MessageText("Ready to switch to project '%s'", ProjectDisplayName(&project)).c_str();
  if (const Composition* c = project.currentComposition) {
    text += MessageText(", %s-composition '%s'", c->type == kSongComposition ? "song" : "loop", c->name).c_str();
  }
  return text + "\n[Esc] = Cancel";
}

}  // namespace

bool ChooseProjectToRead(const char* path, const char* title, char* chosen) {
  if (path != nullptr && path[0] != '\0') {
    StrCopy(path, chosen, 255);
    return true;
  }
  return ChooseFile(kLoadMode, title, kProjectType, chosen) != 0;
}

namespace {

// Whose file the opened project is: the user's, held for this instance, or
// none (a copy that will be saved under a name still to choose).
enum class OpenedFile { TheUsers, None };

Outcome OpenProjectFile(const char* path, OpenedFile opened) {
  char chosen[256] = {};
  if (!ChooseProjectToRead(path, "Open Velto Project", chosen)) return Outcome::Failed;
  // Read first: the current project stays as it is unless the new one opens.
  Project* project = ReadProject(chosen);
  if (project == nullptr) {
    Message("Couldn't open project '%s'", ShownFileName(chosen).text);
    return Outcome::Failed;
  }
  StrCopy(chosen, project->path, 255);
  project->lastSaveTime = TickCount();
  const PlayerId inputAsRead = project->midiInputPlayer;
  Project* old = CurrentProject();
  const bool playing = IsPlaying();
  if (playing && Question({"OK", kCancel}, "%s", OpenedText(*project).c_str()) < 0) {
    DeleteProject(project);
    return Outcome::Failed;
  }
  if (TheLoadSave().hasNotepad) std::memcpy(NotepadArea(), TheLoadSave().notepad, kNotepadSize);
  // What the opened project changes on the screen (its name and positions,
  // the desk, its editor) reaches the display in one go instead of a piece
  // at a time, each piece a wait for the display; a question asked meanwhile
  // still shows at once.
  const platform::ShownRectsTogether shownTogether;
  SetCurrentProject(project);
  // The file a recovered project came from is the program's own: saving the
  // recovered work must ask where it goes, and the next start must not offer
  // it as the user's last project.
  const bool recovered = IsOwnRecoveryFile(project->path);
  if (opened == OpenedFile::None) {
    project->path[0] = '\0';
    SetLastProjectFile("");
    NoteNewProjectAsUnchanged();
  } else if (recovered) {
    SetLastProjectFile("");
    NoteProjectAsUnchanged(inputAsRead);  // its work is asked about at quitting
  } else {
    SetLastProjectFile(project->path);
    FileObject file;
    file.SetName(project->path);
    file.SetMessages(0);
    NoteOpenedProjectAsUnchanged(inputAsRead, file.Size());
  }
  if (!IsPlaying() && TheFilesSeams().autoPlay()) TheSoundObjectSeams().shell.startPlaying();
  if (old != nullptr && old != project) DeleteProject(old);
  // The project read lies above the room the replaced one left: closing that
  // gap now keeps it out of the next save, which would otherwise slide every
  // object of the new project down and cost about twice an ordinary save.
  if (!TheModelSeams().realTime.isPlaying()) ReorganiseObjects();
  TheFilesSeams().showOpenedProject();
  // Told over the opened project, which may be read but not saved there
  // (the reorganisation above may have moved it: its path is taken from the
  // choice).
  if (opened == OpenedFile::None || recovered) {
    LetGoOfProjectFile();
  } else {
    TellProjectFileUse(HoldOpenedProjectFile(chosen), chosen, false);
  }
  return Outcome::Done;
}

}  // namespace

Outcome OpenProject(const char* path) { return OpenProjectFile(path, OpenedFile::TheUsers); }

Outcome OpenProjectAsNew(const char* path) { return OpenProjectFile(path, OpenedFile::None); }

}  // namespace velto
