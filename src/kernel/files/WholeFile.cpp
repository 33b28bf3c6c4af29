/*
 * Loads whole files into a caller's memory or a new handle, saves a memory range as a file, and
 * runs a filtered folder search. Both loads measure the file first through FoundFile;
 * LoadFileToHandle then allocates that size and leaves the reading to LoadFile, while SaveFile
 * hands its work to FileObject. FindFiles keeps its filter between calls, so a search starts with
 * mode '1' and goes on with 'N'.
 */
#include "kernel/files/WholeFile.h"

#include <algorithm>
#include <cstring>

#include "kernel/files/FileObject.h"
#include "kernel/messages/Message.h"
#include "kernel/files/OsFind.h"
#include "kernel/files/Path.h"
#include "kernel/text/Text.h"

namespace velto {

namespace {

// The size of the file at `path`, or -1 when there is no such file.
std::int64_t FileSizeAt(const char* path) {
  // FileExists leaves the entry in FoundFile, which the next line reads; a folder of that name
  // counts as no file.
  if (!FileExists(path) || FoundFile.folder != 0) return -1;
  return (std::int64_t(FoundFile.sizeHigh) << 32) | FoundFile.sizeLow;
}

}  // namespace

Outcome LoadFile(const char* path, void* start, void* end, std::int32_t& size, std::int32_t messages) {
  size = 0;
  const std::int64_t found = FileSizeAt(path);
  if (found < 0) {
    if (messages != 0) Message("Couldn't find %s", ShownFileName(path).text);
    return Outcome::Failed;
  }
  const auto room = static_cast<std::uint8_t*>(end) - static_cast<std::uint8_t*>(start);
  // The size is handed back as a signed 32-bit number, so a larger file is refused even when the
  // range has room.
  if (found > room || found > 0x7FFFFFFF) {
    if (messages != 0) Message("%s is too big ...", ShownFileName(path).text);
    return Outcome::Failed;
  }
  FileObject file;
  file.SetName(path);
  file.SetMessages(messages);
  if (Failed(file.Open())) return Outcome::Failed;
  const Outcome read = file.Read(std::uint32_t(found), start);
  IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  if (Failed(read)) {
    if (messages != 0) Message("Load error for %s", ShownFileName(path).text);
    return Outcome::Failed;
  }
  size = std::int32_t(found);
  return Outcome::Done;
}

Outcome LoadFileToHandle(const char* path, Handle* handle, std::int32_t& size, std::int32_t messages) {
  *handle = nullptr;
  size = 0;
  const std::int64_t found = FileSizeAt(path);
  if (found < 0 || found > 0x7FFFFFFF) return Outcome::Failed;
  const Handle loaded = TheObjectMemory().NewHandle(found);
  if (loaded == nullptr) return Outcome::Failed;
  auto* data = static_cast<std::uint8_t*>(HandleData(loaded));
  // LoadFile measures again: a file that grew fails there as too big, and one that shrank from 100
  // to 80 bytes loads with `read` 80 and is refused here.
  std::int32_t read = 0;
  // A file that changed its size since it was measured is not taken.
  if (Failed(LoadFile(path, data, data + found, read, messages)) || read != found) {
    // The caller has not been given the handle yet, so it must be freed here.
    TheObjectMemory().FreeHandle(loaded);
    return Outcome::Failed;
  }
  *handle = loaded;
  size = read;
  return Outcome::Done;
}

Outcome SaveFile(const char* path, FileTypeCode type, const void* start, const void* end,
             int overwrite, std::int32_t messages) {
  FileObject file;
  file.SetName(path);
  return file.Save(type, start, end, overwrite, messages);
}

namespace {

// The filter of the one folder search.
struct FolderSearch {
  char pattern[256] = {};  // empty: any name
  FileTypeCode codes[8] = {};
  std::size_t codeCount = 0;

  bool Accepts() const {
    if (FoundFile.folder != 0) return true;
    if (pattern[0] != '\0' && MatchWildcard(FoundFile.name, pattern, 0) == 0) return false;
    return codeCount == 0 || std::find(codes, codes + codeCount, FoundFile.type) != codes + codeCount;
  }
};

// Kept between calls for mode 'N'; starting another search replaces it.
FolderSearch search;

}  // namespace

int FindFiles(char mode, const char* path, std::initializer_list<FileTypeCode> codes) {
  if (mode == '1') {
    if (path == nullptr) return OsFindFiles(0);
    char folder[256];
    // "@AF\Data\*.Set" gives the folder "@AF\Data" and the pattern "*.Set".
    FolderOf(path, folder);
    NameOf(path, search.pattern, 255, -1);
    // An empty pattern skips the wildcard test, so names without a dot pass too.
    if (std::strcmp(search.pattern, "*.*") == 0) search.pattern[0] = '\0';
    search.codeCount = std::min<std::size_t>(codes.size(), 8);
    std::copy_n(codes.begin(), search.codeCount, search.codes);
    if (OsFindFiles('1', folder) == 0) return 0;
  } else if (mode == 'N') {
    if (OsFindFiles('N') == 0) return 0;
  } else {
    return OsFindFiles(0);
  }
  while (!search.Accepts()) {
    if (OsFindFiles('N') == 0) return 0;
  }
  return -1;
}

}  // namespace velto
