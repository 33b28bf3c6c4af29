#include "files/FileDialogs.h"

#include "controls/FileChooser.h"
#include "files/FilesSeams.h"
#include "kernel/Text.h"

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

int ChooseSoundFile(FourCC mode, const char* title, FileTypeCode type, char* path) {
  static SoundDialogMemory memory;
  FileChooser chooser;
  ResetFileChooser(chooser);
  chooser.folder = memory.folder;
  chooser.fileName = memory.fileName;
  chooser.nameFilter = memory.nameFilter;
  const int chosen = Choose(&chooser, mode, title, type, path);
  memory.folder = chooser.folder;
  memory.fileName = chooser.fileName;
  memory.nameFilter = chooser.nameFilter;
  FreeFileChooserLists(chooser);
  return chosen;
}

}  // namespace

void FileChooserForFiles(FilesSeams& seams) {
  seams.chooseFile = [](FourCC mode, const char* title, FileTypeCode type, char* path) {
    return Choose(nullptr, mode, title, type, path);
  };
  seams.chooseSoundFile = ChooseSoundFile;
}

}  // namespace velto
