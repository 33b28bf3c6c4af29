#include "files/FileDialogs.h"

#include <string>

#include "controls/filechooser/FileChooser.h"
#include "files/ProjectFolder.h"
#include "kernel/files/ExactEntry.h"
#include "kernel/files/Path.h"
#include "kernel/files/PathHost.h"
#include "kernel/text/Text.h"
#include "model/base/ModelSettings.h"
#include "platform/files/UserFolders.h"

namespace velto {
namespace {

int Choose(FileChooser* chooser, FourCC mode, const char* title, FileTypeCode type, char* path) {
  if (mode == kSaveMode) return ChooseFileToSave(chooser, title, path, {type});
  return ChooseFileToLoad(chooser, title, path, {type});
}

// What the sound files' dialog remembers between runs; its lists live only
// for a run, so no list outlives the object memory.
struct SoundDialogMemory {
  std::array<char, 256> folder{};
  std::array<char, kFileNameLength + 1> fileName{};
  std::array<char, kFileNameLength + 1> nameFilter{};
};

}  // namespace

int ChooseSoundFile(FourCC mode, const char* title, FileTypeCode type, char* path) {
  static SoundDialogMemory memory;
  FileChooser chooser;
  ResetFileChooser(chooser);
  chooser.folder = memory.folder;
  StartInTheUsersFolder(chooser);
  chooser.fileName = memory.fileName;
  chooser.nameFilter = memory.nameFilter;
  const int chosen = Choose(&chooser, mode, title, type, path);
  memory.folder = chooser.folder;
  memory.fileName = chooser.fileName;
  memory.nameFilter = chooser.nameFilter;
  FreeFileChooserLists(chooser);
  return chosen;
}

// The program folder may not be the user's to write to, so the dialog never
// starts there on its own: the last project's folder when it is the user's,
// else the user's Projects folder.
void StartInTheUsersFolder(FileChooser& chooser) {
  if (chooser.folder[0] != '\0') return;
  char folder[256];
  DefaultSaveFolderOf(LastProjectFile, folder);
  if (ExactEntryOf(folder) != ExactEntry::kFolder) return;
  StrCopy(folder, chooser.folder.data(), 255);
}

int ChooseFile(FourCC mode, const char* title, FileTypeCode type, char* path) {
  StartInTheUsersFolder(TheFileChooser());
  return Choose(nullptr, mode, title, type, path);
}

}  // namespace velto
