// Reading and writing the file of a settings table.
#include <string>

#include "kernel/FileObject.h"
#include "kernel/Message.h"
#include "kernel/OsFiles.h"
#include "kernel/OsFind.h"
#include "kernel/Path.h"
#include "kernel/Settings.h"
#include "kernel/Text.h"

namespace velto {
namespace {

constexpr FileTypeCode kSettingsType = MakeCode("SET");
// 256 items of a few hundred characters each make well under this; a larger
// file is not a settings file, and reading it could take for ever.
constexpr std::int32_t kLargestSettingsFile = 1024 * 1024;

}  // namespace

void SettingsTable::ReadFrom(FileObject& file) {
  char name[kTextBufferSize];
  char value[kTextBufferSize];
  while (file.ReadSettingLine(name, value) != 0) Apply(name, value);
}

std::int32_t SettingsTable::Read() {
  ownFileUnreadable_ = false;
  if (fileName_[0] == '\0') return -1;
  FileObject file;
  file.SetName(fileName_);
  if (file.Exists() == 0 && shippedFileName_[0] != '\0') file.SetName(shippedFileName_);
  if (file.Exists() == 0) return -1;  // no file yet: the defaults stay
  const bool ownFile = StrEqual(file.Name(), fileName_, -1) != 0;
  if (file.UseBuffer(-1) == 0) return 0;
  if (file.Open() == 0) {
    ownFileUnreadable_ = ownFile;
    return 0;
  }
  if (file.Size() > kLargestSettingsFile || file.Size() < 0) {
    Message("%s is too big ...", ShownFileName(file.Name()).text);
    file.Close();
    ownFileUnreadable_ = ownFile;
    return 0;
  }
  ReadFrom(file);
  file.Close();
  return -1;
}

bool SettingsTable::PutAsideUnreadableFile(char* aside) {
  aside[0] = '\0';
  if (!ownFileUnreadable_) return true;
  const std::string asideName = std::string(fileName_) + ".unreadable";
  if (asideName.size() > kMaxTextLength) return false;
  if (FileExists(asideName.c_str()) != 0) RemoveFile(asideName.c_str(), false);
  if (RenameFile(fileName_, asideName.c_str(), false) == 0) return false;
  ownFileUnreadable_ = false;
  StrCopy(asideName.c_str(), aside, kMaxTextLength);
  return true;
}

std::int32_t SettingsTable::Write() const {
  if (fileName_[0] == '\0') return -1;
  char folder[kTextBufferSize];
  FolderOf(fileName_, folder);
  if (folder[0] != '\0') CreateFolder(folder, false);  // a later Create reports a failure
  FileObject file;
  file.SetName(fileName_);
  if (file.SetType(kSettingsType) == 0 || file.UseBuffer(-1) == 0 || file.Create(-1) == 0) {
    return 0;
  }
  std::int32_t result = -1;
  for (int i = 0; i < count_ && result != 0; ++i) {
    if (file.WriteSetting(items_[i].key, items_[i].type, items_[i].variable) == 0) result = 0;
  }
  if (file.Close() == 0) result = 0;
  return result;
}

}  // namespace velto
