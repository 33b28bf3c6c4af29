/*
 * Looks up names through the platform layer and leaves what was found in one global record,
 * FoundFile. FileExists and OsFindFiles both end in Deliver, so testing a path in the middle of a
 * search replaces the entry just delivered; take what is needed from the record first. The search
 * is a single static object, started by mode '1' before 'N' can continue it.
 */
#include "kernel/files/OsFind.h"

#include <algorithm>
#include <string>

#include "kernel/files/Path.h"
#include "kernel/files/OsFiles.h"
#include "kernel/files/PathHost.h"
#include "platform/files/HostAnyCase.h"
#include "platform/files/HostFiles.h"
#include "platform/files/HostFolderSearch.h"
#include "platform/system/HostNames.h"

namespace velto {

FoundFileRecord FoundFile{};

namespace {

// The one folder search of the program.
platform::HostFolderSearch& Search() {
  static platform::HostFolderSearch search;
  return search;
}

// A miss leaves the earlier record as it was, so look at FoundFile only after a hit.
std::int32_t Deliver(const std::optional<platform::HostEntry>& entry) {
  if (!entry) return 0;
  RecordFoundFile(*entry);
  return -1;
}

}  // namespace

void RecordFoundFile(const platform::HostEntry& entry) {
  const std::string name = platform::Utf8ToCp1252(entry.name);
  const std::size_t length = std::min(name.size(), sizeof FoundFile.name - 1);
  name.copy(FoundFile.name, length);
  FoundFile.name[length] = '\0';
  FoundFile.folder = entry.folder ? -1 : 0;
  FoundFile.type = 0;
  if (!entry.folder) {
    char extension[256];
    ExtensionOf(FoundFile.name, extension, -1);
    FoundFile.type = TypeOfExtension(extension);
  }
  // A size of 5 GiB is stored as high 1 and low 1073741824.
  FoundFile.sizeHigh = static_cast<std::uint32_t>(entry.size >> 32);
  FoundFile.sizeLow = static_cast<std::uint32_t>(entry.size);
}

bool FileExists(const char* path) {
  return Deliver(platform::HostLookUpAnyCase(ToOsPathAsWritten(path))) != 0;
}

std::int32_t OsFindFiles(char mode, const char* folder, const char* pattern) {
  platform::HostFolderSearch& search = Search();
  if (mode == '1') {
    const std::string host = folder != nullptr ? ToOsPath(folder) : std::string();
    if (host.empty()) {
      search.End();
      return 0;
    }
    if (!search.Begin(host, platform::Cp1252ToUtf8(pattern != nullptr ? pattern : "*.*"))) return 0;
    return Deliver(search.Next());
  }
  if (mode == 'N') return Deliver(search.Next());
  search.End();
  return 0;
}

}  // namespace velto
