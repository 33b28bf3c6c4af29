#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "files/FilesSeams.h"
#include "files/streams/LoadSave.h"
#include "files/projects/ProjectChunks.h"
#include "files/projects/ProjectFiles.h"
#include "files/projects/ProjectFileUse.h"
#include "kernel/files/FileTypes.h"
#include "kernel/messages/Message.h"
#include "kernel/base/OsClock.h"
#include "kernel/bytes/Digest.h"
#include "kernel/files/OsFiles.h"
#include "kernel/files/OsFind.h"
#include "kernel/files/Path.h"
#include "kernel/messages/Question.h"
#include "kernel/text/Text.h"
#include "model/objects/ModelSeams.h"
#include "model/base/ModelSettings.h"
#include "model/objects/Project.h"
#include "model/objects/Reorganise.h"
#include "model/objects/Undo.h"
#include "model/objects/SoundObjectSeams.h"
#include "model/objects/Wave.h"
#include "realtime/player/Player.h"
#include "files/FileDialogs.h"

namespace velto {
namespace {

constexpr int kShownPathLength = 48;

// What the last background save wrote, so that an unchanged project is not
// written again.
std::optional<std::uint64_t>& TheKeptDigest() {
  static std::optional<std::uint64_t> digest;
  return digest;
}

// The project check's fault when the work was last kept, 0 when sound.
int& TheKeptWorkFault() {
  static int fault = 0;
  return fault;
}

enum class Overwrite { Silent, Questioned };

struct SaveTarget {
  char path[256] = {};
  Overwrite overwrite = Overwrite::Silent;
  bool autoSave = false;
};

// Waves whose links "Embed them within the projectfile" emptied; put back
// when the save fails, so a failed save changes nothing.
using EmbeddedLinks = std::vector<std::pair<Wave*, std::vector<char>>>;

void RestoreLinks(const EmbeddedLinks& links) {
  for (const auto& [wave, path] : links) std::memcpy(wave->sourcePath, path.data(), path.size());
}

void OfferToEmbedWaves(Project& project, EmbeddedLinks& links) {
  bool linked = false;
  for (const Wave* w = project.waves; w != nullptr; w = w->Next()) linked = linked || w->sourcePath[0] != '\0';
  if (!linked) return;
  const std::int32_t answer = Question({"Keep links to original files", "Embed them within the projectfile"},
                                       "What to do with the external waves ?");
  if (answer != 1) return;
  for (Wave* w = project.waves; w != nullptr; w = w->Next()) {
    if (w->sourcePath[0] == '\0') continue;
    links.emplace_back(w, std::vector<char>(w->sourcePath, w->sourcePath + kWavePathSize));
    w->sourcePath[0] = '\0';
  }
}

enum class SaveKind { Chosen, AutoSave, Unasked };

// Marks the save under way as one no one may be asked about, for as long
// as it lives.
class UnaskedSave {
 public:
  explicit UnaskedSave(bool unasked) { TheLoadSave().unasked = unasked; }
  ~UnaskedSave() { TheLoadSave().unasked = false; }
  UnaskedSave(const UnaskedSave&) = delete;
  UnaskedSave& operator=(const UnaskedSave&) = delete;
};

// Steps up to the choice of the file; false when refused or cancelled.
bool ChooseTarget(Project& project, const char* path, SaveKind kind, SaveTarget& target, EmbeddedLinks& links) {
  if (!CheckAllObjects()) {
    if (kind != SaveKind::Unasked) {
      Question_yn("Save anyway as Error.Vlt ?");
      if (AnswerKey() != kYesKey) return false;
    }
    ErrorFilePath(target.path);
    return true;
  }
  if (kind != SaveKind::Chosen) {
    AutoSaveFilePath(target.path);
    target.autoSave = true;
    return true;
  }
  target.overwrite = Overwrite::Questioned;
  if (path != nullptr && path[0] != '\0') {
    StrCopy(path, target.path, 255);
    return true;
  }
  if (ChooseFile(kSaveMode, "Save Velto project", kProjectType, target.path) == 0) return false;
  OfferToEmbedWaves(project, links);
  return true;
}

// The file the user keeps the project in, with the extension a save gives it.
void FinalPathOf(const SaveTarget& target, char* finalPath) {
  StrCopy(target.path, finalPath, 255);
  SetExtension(finalPath, "Vlt");
}

// A file of the user's is written only while no other instance of the
// program has it open: the user is told, and the save goes where the file
// dialog says instead. False when that is cancelled.
bool ReserveUsersFile(SaveTarget& target, char* finalPath) {
  for (;;) {
    const ProjectFileUse use = ReserveProjectFileForSave(finalPath);
    if (use == ProjectFileUse::Ours) return true;
    TellProjectFileUse(use, finalPath, true);
    if (ChooseFile(kSaveMode, "Save Velto project", kProjectType, target.path) == 0) return false;
    FinalPathOf(target, finalPath);
  }
}

bool AcceptBackupExtension(const char* path) {
  char extension[8];
  ExtensionOf(path, extension, -1);
  if (std::strcmp(extension, "VLTB") != 0) return true;
  return Question({"Continue", kCancel}, "Saving as .Vltb is not recommended. What to do ?") >= 0;
}

bool AcceptOverwrite(const char* path) {
  const int length = static_cast<int>(std::strlen(path));
  if (length > kShownPathLength) {
    Question_yn("%s already exists => Overwrite ?", MessageText("...%s", path + length - kShownPathLength).c_str());
  } else {
    Question_yn("%s already exists => Overwrite ?", path);
  }
  return AnswerKey() == kYesKey;
}

void BackupPath(const char* path, char* destination) {
  StrCopy(path, destination, 255);
  SetExtension(destination, "Vltb");
}

// Keeps the previous file as the backup under a second name while it stays
// at its own, so the project's name holds a whole file at every moment of a
// save; false when the user stops because that failed.
bool KeepBackup(const char* path) {
  char backup[256];
  BackupPath(path, backup);
  if (FileExists(backup)) IgnoreOutcome(RemoveFile(backup, false), "an old backup in the way makes the copy below fail and ask");
  if (Succeeded(KeepCopyOfFile(path, backup, false))) return true;
  Question_yn("Couldn't rename original to .Vltb => Continue ?");
  return AnswerKey() == kYesKey;
}

SaveStepWatch& TheSaveStepWatch() {
  static SaveStepWatch watch = nullptr;
  return watch;
}

void Reached(SaveStep step) {
  if (const SaveStepWatch watch = TheSaveStepWatch()) watch(step);
}

void WriteProjectFile(Project& project) {
  LoadSaveState& state = TheLoadSave();
  state.fileVersion = kProjectFileVersion;
  WriteCode(kFileMark);
  WriteCode(kSongMark);
  WriteWord(kProjectFileVersion);
  WriteProjectChunks(project);
}

// Whether a save shows "Saving ..." while it writes: the keeping of the work
// in the background, after each pause of the user's, does not.
enum class SavingShown { InTheStatusBox, Not };

// Writes the file under a temporary name and puts it in place only when all
// of it is on the disk: a failed save leaves the previous file whole.
bool WriteTarget(Project& project, const char* finalPath, bool backup, SavingShown shown = SavingShown::InTheStatusBox) {
  LoadSaveState& state = TheLoadSave();
  if (!CreateSharedFile(finalPath, kProjectType, -1)) return false;
  FileObject& file = state.file;
  if (shown == SavingShown::InTheStatusBox) StatusMessage("Saving ...");
  state.success = false;
  try {
    WriteProjectFile(project);
    state.success = true;
  } catch (const FileUnwind&) {
  }
  if (state.success) Reached(SaveStep::Written);
  if (state.success && backup && FileExists(finalPath) && !KeepBackup(finalPath)) state.success = false;
  if (state.success) {
    Reached(SaveStep::BackupKept);
    // One rename puts the new file over the old one.
    state.success = Succeeded(file.Close());
    if (state.success) Reached(SaveStep::InPlace);
  } else {
    IgnoreOutcome(file.Abandon(), "the unfinished file is dropped and the old one kept either way");
  }
  IgnoreOutcome(file.UseBuffer(0), "giving the buffer back fails only while the file is open");
  if (shown == SavingShown::InTheStatusBox) StatusMessage();
  return state.success;
}

Outcome SaveCurrentProject(const char* path, SaveKind kind) {
  Project* project = CurrentProject();
  if (project == nullptr) return Outcome::Failed;
  ClearUndo(project);
  const UnaskedSave unasked(kind == SaveKind::Unasked);
  SaveTarget target;
  EmbeddedLinks links;
  if (!ChooseTarget(*project, path, kind, target, links)) return Outcome::Failed;
  bool written = false;
  char finalPath[256];
  FinalPathOf(target, finalPath);
  const bool questioned = target.overwrite == Overwrite::Questioned;
  if ((!questioned || ReserveUsersFile(target, finalPath)) && AcceptBackupExtension(target.path) &&
      (!questioned || !FileExists(finalPath) || AcceptOverwrite(finalPath))) {
    written = WriteTarget(*project, finalPath, questioned);
  }
  // The user's file written is the project's file now; the error file is
  // this instance's own, and the project then has none of the user's.
  if (questioned) {
    EndProjectFileSave(written);
  } else if (written && !target.autoSave) {
    LetGoOfProjectFile();
  }
  if (written) {
    if (!target.autoSave) {
      StrCopy(finalPath, project->path, 255);
      SetLastProjectFile(finalPath);
      NoteProjectAsUnchanged(project->midiInputPlayer);
      TheFilesSeams().updateControlPanel();
    }
    project->lastSaveTime = TickCount();
    // The auto-save file holds this state now, not what a background save wrote.
    if (target.autoSave) TheKeptDigest().reset();
  } else {
    RestoreLinks(links);
  }
  if (!IsPlaying()) ReorganiseObjects();
  return OutcomeOf(written);
}

bool AnyWaveChanged(const Project& project) {
  for (const Wave* wave = project.waves; wave != nullptr; wave = wave->Next()) {
    if ((wave->flags & kWaveChanged) != 0) return true;
  }
  return false;
}

// The project as a save would write it, into `image`; false when it does
// not fit (it then differs from a file of the image's size anyway).
bool WriteProjectImage(Project& project, std::vector<std::uint8_t>& image, std::uint32_t& written) {
  LoadSaveState& state = TheLoadSave();
  FileObject& file = state.file;
  file.SetName("");
  file.SetByteOrder(ByteOrder::Big);
  if (!Succeeded(file.UseMemoryImage(image.data(), 0, static_cast<std::uint32_t>(image.size()))) || !Succeeded(file.Open())) {
    return false;
  }
  state.quiet = true;
  bool whole = false;
  try {
    WriteProjectFile(project);
    whole = true;
  } catch (const FileUnwind&) {
  }
  state.quiet = false;
  written = file.ImageSize();
  CloseSharedFile();
  return whole;
}

// Larger files are not compared: the answer would cost as much as a save.
constexpr std::int32_t kLargestComparedFile = 256 << 20;

}  // namespace

namespace {

// The current project as it was opened, saved or made: where its MIDI input
// pointed then (it follows the focused part, which changes no music), and,
// after an open or for a project never saved, a digest of its image (an
// open maps the file's players onto this machine's, so the file itself may
// differ from what a save would write). Objects move when the memory is
// reorganised, so no address is kept: a baseline of another project at
// worst makes the comparison fail, and the user is asked.
struct Baseline {
  bool noted = false;
  PlayerId inputPlayer = 0;
  bool imaged = false;
  std::uint32_t size = 0;
  std::uint64_t digest = 0;
};

Baseline& TheBaseline() {
  static Baseline baseline;
  return baseline;
}

// Writes the project as its baseline's MIDI input had it, then puts the
// input back.
bool WriteComparableImage(Project& project, std::vector<std::uint8_t>& image, std::uint32_t& written) {
  const Baseline& baseline = TheBaseline();
  const PlayerId input = project.midiInputPlayer;
  if (baseline.noted) project.midiInputPlayer = baseline.inputPlayer;
  const bool whole = WriteProjectImage(project, image, written);
  project.midiInputPlayer = input;
  return whole;
}

bool MatchesImage(Project& project, const std::vector<std::uint8_t>& saved) {
  // One byte more than the file: a longer project shows as a failed write.
  std::vector<std::uint8_t> fresh(saved.size() + 1);
  std::uint32_t written = 0;
  return WriteComparableImage(project, fresh, written) && written == saved.size() &&
         std::memcmp(fresh.data(), saved.data(), saved.size()) == 0;
}

bool MatchesDigest(Project& project, const Baseline& baseline) {
  std::vector<std::uint8_t> fresh(static_cast<std::size_t>(baseline.size) + 1);
  std::uint32_t written = 0;
  return WriteComparableImage(project, fresh, written) && written == baseline.size &&
         DigestOfBytes(fresh.data(), written) == baseline.digest;
}

// A digest of the current project's image of at most `room` bytes.
void ImageBaseline(std::size_t room) {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  std::vector<std::uint8_t> image(room);
  std::uint32_t written = 0;
  if (!WriteComparableImage(*project, image, written)) return;
  Baseline& baseline = TheBaseline();
  baseline.imaged = true;
  baseline.size = written;
  baseline.digest = DigestOfBytes(image.data(), written);
}

// The digest of the project's image, in a buffer grown until it holds it.
bool DigestOfImage(Project& project, std::uint64_t& digest) {
  for (std::size_t room = 1u << 20; room <= static_cast<std::size_t>(kLargestComparedFile); room *= 4) {
    std::vector<std::uint8_t> image(room);
    std::uint32_t written = 0;
    if (WriteComparableImage(project, image, written)) {
      digest = DigestOfBytes(image.data(), written);
      return true;
    }
  }
  return false;
}

// A new project's image is small; one that is not has no digest.
constexpr std::size_t kLargestNewImage = 4u << 20;

}  // namespace

void NoteProjectAsUnchanged(PlayerId inputAsWritten) {
  Baseline& baseline = TheBaseline();
  baseline = Baseline{};
  baseline.noted = true;
  baseline.inputPlayer = inputAsWritten;
}

void NoteOpenedProjectAsUnchanged(PlayerId inputAsRead, std::int32_t fileSize) {
  NoteProjectAsUnchanged(inputAsRead);
  if (fileSize <= 0 || fileSize > kLargestComparedFile / 2) return;
  ImageBaseline(static_cast<std::size_t>(fileSize) * 2 + (64u << 10));
}

void NoteNewProjectAsUnchanged() {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  NoteProjectAsUnchanged(project->midiInputPlayer);
  ImageBaseline(kLargestNewImage);
}

bool ProjectMatchesItsFile() {
  Project* project = CurrentProject();
  if (project == nullptr) return true;
  if (AnyWaveChanged(*project)) return false;
  const Baseline& baseline = TheBaseline();
  if (baseline.imaged) return MatchesDigest(*project, baseline);
  if (LastProjectFile[0] == '\0' || std::strcmp(project->path, LastProjectFile) != 0) return false;
  FileObject disk;
  disk.SetName(project->path);
  disk.SetMessages(0);
  const std::int32_t size = disk.Size();
  if (size <= 0 || size > kLargestComparedFile) return false;
  std::vector<std::uint8_t> saved(static_cast<std::size_t>(size));
  std::int32_t loaded = 0;
  if (Failed(disk.Load(saved.data(), saved.data() + saved.size(), loaded, 0)) || loaded != size) return false;
  return MatchesImage(*project, saved);
}

void WatchSaveSteps(SaveStepWatch watch) { TheSaveStepWatch() = watch; }

Outcome SaveProject(const char* target) { return SaveCurrentProject(target, SaveKind::Chosen); }

Outcome SaveProjectToAutoSave() { return SaveCurrentProject(nullptr, SaveKind::AutoSave); }

Outcome SaveProjectUnasked() { return SaveCurrentProject(nullptr, SaveKind::Unasked); }

Outcome KeepWorkInAutoSave() {
  Project* project = CurrentProject();
  if (project == nullptr) return Outcome::Done;
  if (TheLoadSave().file.IsOpen()) return Outcome::Failed;
  if (ProjectMatchesItsFile()) return Outcome::Done;
  const UnaskedSave unasked(true);
  std::uint64_t digest = 0;
  if (!DigestOfImage(*project, digest)) return Outcome::Failed;
  std::optional<std::uint64_t>& kept = TheKeptDigest();
  if (kept == digest) return Outcome::Done;
  // A project its own check finds at fault is written all the same, beside
  // the auto-save (into the error file), so that the work is kept without
  // replacing the last good auto-save with it. The caller tells the user.
  const int fault = FindObjectFault();
  char path[256];
  if (fault == 0) {
    AutoSaveFilePath(path);
  } else {
    ErrorFilePath(path);
  }
  SetExtension(path, "Vlt");
  if (!WriteTarget(*project, path, false, SavingShown::Not)) return Outcome::Failed;
  kept = digest;
  TheKeptWorkFault() = fault;
  return Outcome::Done;
}

int KeptWorkFault() { return TheKeptWorkFault(); }

Outcome AutoSave(int mode) {
  if (mode != '?') return SaveProjectToAutoSave();
  char saved[256];
  AutoSaveFilePath(saved);
  char name[256];
  NameOf(saved, name, 255, -1);
  if (Question({"Yes", kCancel}, "Auto-save as %s ?", name) == 0) return SaveProjectToAutoSave();
  if (Project* project = CurrentProject()) project->lastSaveTime = TickCount();
  return Outcome::Done;
}

}  // namespace velto
