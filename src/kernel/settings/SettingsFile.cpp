// Reading and writing the file of a settings table.
#include <cstring>
#include <string>

#include "kernel/files/FileObject.h"
#include "kernel/messages/Message.h"
#include "kernel/files/OsFiles.h"
#include "kernel/files/OsFind.h"
#include "kernel/files/Path.h"
#include "kernel/settings/Settings.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

constexpr FileTypeCode kSettingsType = MakeCode("SET");
// 256 items of a few hundred characters each make well under this; a larger
// file is not a settings file, and reading it could take for ever.
constexpr std::int32_t kLargestSettingsFile = 1024 * 1024;

// The settings line of one item ("key=value") and the line end.
Outcome WriteSettingLine(FileObject& file, const char* key, char typeLetter, const void* variable) {
  if (typeLetter == 'S' && variable != nullptr) {
    // Written in pieces: a text of 255 characters would not fit one line
    // buffer with its key, and would lose its tail on every save.
    const char* text = static_cast<const char*>(variable);
    const bool written = Succeeded(file.WriteChars(key, -1)) && Succeeded(file.WriteChars("=", -1)) &&
                         Succeeded(file.WriteChars(text, static_cast<int>(::strnlen(text, 255)))) &&
                         Succeeded(file.WriteLineEnd());
    return OutcomeOf(written);
  }
  char line[256];
  SettingToText(line, key, typeLetter, variable);
  return file.WriteLine(line);
}

}  // namespace

void SettingsTable::ReadFrom(FileObject& file) {
  char name[kTextBufferSize];
  char value[kTextBufferSize];
  while (file.ReadSettingLine(name, value)) Apply(name, value);
}

Outcome SettingsTable::Read() {
  ownFileUnreadable_ = false;
  if (fileName_[0] == '\0') return Outcome::Done;
  FileObject file;
  file.SetName(fileName_);
  if (!file.Exists() && shippedFileName_[0] != '\0') file.SetName(shippedFileName_);
  if (!file.Exists()) return Outcome::Done;  // no file yet: the defaults stay
  const bool ownFile = StrEqual(file.Name(), fileName_, -1);
  if (!Succeeded(file.UseBuffer(-1))) return Outcome::Failed;
  if (!Succeeded(file.Open())) {
    ownFileUnreadable_ = ownFile;
    return Outcome::Failed;
  }
  if (file.Size() > kLargestSettingsFile || file.Size() < 0) {
    Message("%s is too big ...", ShownFileName(file.Name()).text);
    IgnoreOutcome(file.Close(), "only read: closing loses nothing");
    ownFileUnreadable_ = ownFile;
    return Outcome::Failed;
  }
  ReadFrom(file);
  IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  return Outcome::Done;
}

bool SettingsTable::PutAsideUnreadableFile(char* aside) {
  aside[0] = '\0';
  if (!ownFileUnreadable_) return true;
  const std::string asideName = std::string(fileName_) + ".unreadable";
  if (asideName.size() > kMaxTextLength) return false;
  if (FileExists(asideName.c_str())) IgnoreOutcome(RemoveFile(asideName.c_str(), false), "the rename below fails while it stays");
  if (!Succeeded(RenameFile(fileName_, asideName.c_str(), false))) return false;
  ownFileUnreadable_ = false;
  StrCopy(asideName.c_str(), aside, kMaxTextLength);
  return true;
}

Outcome SettingsTable::Write() const {
  if (fileName_[0] == '\0') return Outcome::Done;
  char folder[kTextBufferSize];
  FolderOf(fileName_, folder);
  if (folder[0] != '\0') IgnoreOutcome(CreateFolder(folder, false), "the Create below reports a missing folder");
  FileObject file;
  file.SetName(fileName_);
  if (!Succeeded(file.SetType(kSettingsType)) || !Succeeded(file.UseBuffer(-1)) || !Succeeded(file.Create(-1))) {
    return Outcome::Failed;
  }
  Outcome result = Outcome::Done;
  for (int i = 0; i < count_ && Succeeded(result); ++i) {
    if (Failed(WriteSettingLine(file, items_[i].key, items_[i].type, items_[i].variable))) result = Outcome::Failed;
  }
  if (!Succeeded(file.Close())) result = Outcome::Failed;
  return result;
}

}  // namespace velto
