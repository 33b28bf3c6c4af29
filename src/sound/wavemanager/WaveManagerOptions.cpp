// The Wave Manager's Options pop-up and what its rows do to the waves.
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "controls/filechooser/FileChooser.h"
#include "controls/menus/MenuRows.h"
#include "files/audio/AudioFiles.h"
#include "gui/screen/Frame.h"
#include "kernel/files/FileTypes.h"
#include "kernel/files/OsFind.h"
#include "kernel/files/Path.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "kernel/text/Text.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Wave.h"
#include "sound/addasound/AddASound.h"
#include "sound/wavemanager/WaveManager.h"

namespace velto {
namespace {

constexpr std::int32_t kFileNameLength = 31;

bool IsExternal(const Wave& wave) { return wave.sourcePath[0] != 0; }

void Toggle(Wave& wave) { wave.flags = static_cast<std::uint16_t>(wave.flags ^ kSelected); }

std::vector<Wave*> SelectedWaves() {
  std::vector<Wave*> waves;
  for (Wave* w = WaveList(); w != nullptr; w = w->Next()) {
    if (w->IsSelected()) waves.push_back(w);
  }
  return waves;
}

// The name part with its extension, at most 31 characters, in capitals.
std::string FileNameKey(const Wave& wave) {
  char name[256];
  NameOf(wave.sourcePath, name, kFileNameLength, -1);
  std::string key = name;
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// The file name a wave gets in the destination folder.
void FileNameInFolder(const Wave& wave, FileTypeCode internalType, char* name) {
  if (IsExternal(wave)) {
    NameOf(wave.sourcePath, name, kFileNameLength, -1);
    return;
  }
  char waveName[sizeof wave.name + 1] = {};
  std::memcpy(waveName, wave.name, sizeof wave.name);
  CleanFileName(waveName, name, kMaxTextLength);
  SetExtension(name, internalType == kAiffType ? "Aif" : "Wav");
}

// The wave's new path, or false (said, the wave unchanged) when folder and
// name would not fit a path.
bool MoveIntoFolder(Wave& wave, const char* folder, FileTypeCode internalType) {
  char name[256];
  FileNameInFolder(wave, internalType, name);
  if (!FitsJoinedPath(folder, name)) {
    Message("Not moved (its path would be longer than %i characters) : '%s'", kMaxTextLength, name);
    return false;
  }
  char path[256];
  JoinPath(folder, name, path);
  // The file is written under its type's own extension: the path names that
  // file, so that the question before replacing one asks about it.
  if (const FileTypeCode type = FileTypeOfPath(path); type == kAiffType || type == kWaveType) {
    PathOfType(path, type, wave.sourcePath);
  } else {
    StrCopy(path, wave.sourcePath, kMaxTextLength);
  }
  wave.flags |= kWaveChanged;
  return true;
}

// A file that is not the wave's own is replaced only when the user agrees.
bool MayWrite(const char* path, const char* ownPath) {
  if (!FileExists(path) || std::strcmp(path, ownPath) == 0) return true;
  Question_yn("Replace the file '%s' ?", ShownFileName(path).text);
  return AnswerKey() == kYesKey;
}

void DeleteSelecteds() {
  const std::vector<Wave*> waves = SelectedWaves();
  Question_yn("Sure about deleting %l waves ?", static_cast<std::int32_t>(waves.size()));
  if (AnswerKey() != kYesKey) return;
  for (Wave* wave : waves) DeleteWave(wave);
}

void MakeExternalInChosenFolder() {
  char folder[256] = {};
  if (ChooseFolder(&TheSoundFileChooser(), "Destination Folder", folder) == 0) return;
  bool anyInternal = false;
  for (const Wave* wave : SelectedWaves()) anyInternal = anyInternal || !IsExternal(*wave);
  FileTypeCode type = 0;
  if (anyInternal) type = Question({"AIFF Format", "WAVE Format"}, "Save in ...") == 0 ? kAiffType : kWaveType;
  MakeSelectedsExternal(folder, type);
}

}  // namespace

void MarkWaves(WaveMarks marks) {
  for (Wave* w = WaveList(); w != nullptr; w = w->Next()) {
    switch (marks) {
      case WaveMarks::kAll: w->flags |= kSelected; break;
      case WaveMarks::kNone: w->flags = static_cast<std::uint16_t>(w->flags & ~kSelected); break;
      case WaveMarks::kInverse: Toggle(*w); break;
      case WaveMarks::kInternals:
        if (!IsExternal(*w)) Toggle(*w);
        break;
      case WaveMarks::kExternals:
        if (IsExternal(*w)) Toggle(*w);
        break;
    }
  }
}

std::int32_t CountSelectedWaves() { return static_cast<std::int32_t>(SelectedWaves().size()); }

void MakeSelectedsInternal() {
  for (Wave* wave : SelectedWaves()) {
    wave->sourcePath[0] = 0;
    wave->flags |= kWaveChanged;
  }
}

std::int32_t CheckDuplicateWaveFileNames() {
  std::vector<std::string> seen;
  for (const Wave* w = WaveList(); w != nullptr; w = w->Next()) {
    if (!IsExternal(*w)) continue;
    std::string key = FileNameKey(*w);
    for (const std::string& other : seen) {
      if (other == key) {
        ShowMessage("Attention : Duplicate file names !");
        return -1;
      }
    }
    seen.push_back(std::move(key));
  }
  return 0;
}

std::int32_t MakeSelectedsExternal(const char* folder, FileTypeCode internalType) {
  struct Move {
    Wave* wave;
    std::string ownPath;  // the file it came from, empty for an internal wave
    std::uint16_t ownFlags;
    // Not written: the wave stays as it was, keeping the file it had (or
    // its samples inside the project), never a link to a file not there.
    void Undo() const {
      StrCopy(ownPath.c_str(), wave->sourcePath, kMaxTextLength);
      wave->flags = ownFlags;
    }
  };
  std::vector<Move> moved;
  for (Wave* wave : SelectedWaves()) {
    Move move{wave, wave->sourcePath, wave->flags};
    if (MoveIntoFolder(*wave, folder, internalType)) moved.push_back(std::move(move));
  }
  if (CheckDuplicateWaveFileNames() != 0) {
    for (const Move& move : moved) move.Undo();
    return 0;
  }
  std::int32_t written = 0;
  std::int32_t failed = 0;
  for (const Move& move : moved) {
    Wave& wave = *move.wave;
    if (!MayWrite(wave.sourcePath, move.ownPath.c_str())) {
      move.Undo();
      continue;
    }
    if (Succeeded(SaveAudioFile(&wave, internalType))) {
      ++written;
    } else {
      move.Undo();
      ++failed;
    }
  }
  if (failed > 0) Message("%i wave(s) could not be written into '%s' and stay as they were", failed, folder);
  return written;
}

bool SaveSelectedExternals() {
  bool internalSelected = false;
  std::int32_t failed = 0;
  for (Wave* wave : SelectedWaves()) {
    if (!IsExternal(*wave)) {
      internalSelected = true;
      continue;
    }
    // A wave the user chose not to write is no failure.
    const std::optional<AudioSavePlan> plan = PlanAudioSave(*wave, 0);
    if (plan && Failed(WriteAudioSaveOrTell(*wave, *plan))) ++failed;
  }
  if (internalSelected) ShowMessage("Cannot save internals now <=> Use 'Save Project'");
  // Each failure was told as it happened; the waves not written stay
  // marked unsaved, so that the project save asks about them again.
  if (failed > 0) Message("%i wave(s) could not be saved and stay marked unsaved", failed);
  return internalSelected;
}

void RunWaveManagerOptions(WaveManagerWindow& window) {
  const Rect options = window.buttons[0].Bounds();
  const MenuRow rows[] = {
      {"Select All", [] { MarkWaves(WaveMarks::kAll); }},
      {"Select None", [] { MarkWaves(WaveMarks::kNone); }},
      {"Select Inverse", [] { MarkWaves(WaveMarks::kInverse); }},
      {"(Un)Select Internals", [] { MarkWaves(WaveMarks::kInternals); }},
      {"(Un)Select Externals", [] { MarkWaves(WaveMarks::kExternals); }},
      {"#"},
      {"Make Selecteds Internal", [] { MakeSelectedsInternal(); }},
      {"Make Selecteds External ...", [] { MakeExternalInChosenFolder(); }},
      {"Save Selecteds (Externals)", [] { SaveSelectedExternals(); }},
      {"#"},
      {"Delete Selecteds", [] { DeleteSelecteds(); }},
      {"Delete Unused Patches & Waves", [] { DeleteUnusedPatchesAndWaves(); }},
      {"#"},
      {"Add Waves", [] { AddASound(true); }},
      {"Compare Waves", [] { CompareWaves(); }},
  };
  if (PopUpRowsAsMenu(options.top + options.height, options.left, nullptr, rows, 2)) RefreshWaveManagerList(window);
}

}  // namespace velto
