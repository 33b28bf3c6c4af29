// The path members of the file object: the path functions (Path.h) and the
// whole-file operations (WholeFile.h) applied to the object's own path.
#include <algorithm>
#include <cstring>

#include "kernel/files/FileObject.h"
#include "kernel/messages/Message.h"
#include "kernel/files/Path.h"
#include "kernel/files/WholeFile.h"

namespace velto {

// At most 255 characters are kept, so the terminator still fits in path_: a path of 300 characters
// loses its last 45. memmove lets the source overlap path_, as a pointer obtained from Name()
// does.
void FileObject::SetName(const char* path) {
  const std::size_t length = ::strnlen(path, 255);
  std::memmove(path_, path, length);
  path_[length] = '\0';
}

// The velto:: qualifier is needed because inside the class the member's name hides the free
// function.
void FileObject::SetExtension(const char* extension) { velto::SetExtension(path_, extension); }

void FileObject::SetJoinedPath(const char* folder, const char* name) { JoinPath(folder, name, path_); }

void FileObject::SetAppPath(const char* name) { IgnoreOutcome(ProgramFilePathOf(name, path_), "a name too long leaves the path empty, which no file answers"); }

void FileObject::SetGrafPath(const char* name, int kind) { IgnoreOutcome(SkinFilePathOf(name, kind, path_), "a name too long leaves the path empty, which no file answers"); }

void FileObject::GetName(char* destination, int n, std::int32_t withExtension) const {
  NameOf(path_, destination, n, withExtension);
}

void FileObject::GetExtension(char* destination, std::int32_t upperCase) const {
  ExtensionOf(path_, destination, upperCase);
}

void FileObject::FolderOf(char* destination) const { velto::FolderOf(path_, destination); }

void FileObject::DriveOf(char* destination) const { velto::DriveOf(path_, destination); }

Outcome FileObject::Load(void* start, void* end, std::int32_t& size, std::int32_t messages) const {
  return LoadFile(path_, start, end, size, messages);
}

Outcome FileObject::Save(FileTypeCode type, const void* start, const void* end, int overwrite,
                     std::int32_t messages) {
  // Tested before any member changes, so a refused save leaves the type, message setting and
  // buffer as they were.
  if (open_ || image_ != nullptr) return Outcome::Failed;
  type_ = type;
  messages_ = messages != 0;
  ReleaseBuffer();
  if (!Succeeded(CreateFile(overwrite, type))) return Outcome::Failed;
  // `end` points one past the last byte, so equal pointers save an empty file.
  const auto bytes = std::uint32_t(static_cast<const std::uint8_t*>(end) -
                                   static_cast<const std::uint8_t*>(start));
  // The message is built before Abandon, while the noted reason is still that of the failed write.
  if (Failed(Write(bytes, start))) {
    if (messages_) {
      char name[256];
      GetName(name, 255, -1);
      Message("Save error for %s%s", name, FailureNote());
    }
    IgnoreOutcome(Abandon(), "the unfinished file is dropped and the old one kept either way");
    return Outcome::Failed;
  }
  // The new file replaces the old one only inside Close, so its outcome is the outcome of the
  // whole save.
  return Close();
}

}  // namespace velto
