/*
 * Tells what a path itself names with one lstat; an empty path and every failed look, whatever its
 * reason, count as missing.
 */
#include "platform/files/HostEntryKind.h"

#include <sys/stat.h>

namespace velto::platform {

HostEntryKind HostEntryKindOf(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::lstat(path.c_str(), &info) != 0) return HostEntryKind::kMissing;
  if (S_ISLNK(info.st_mode)) return HostEntryKind::kLink;
  if (S_ISDIR(info.st_mode)) return HostEntryKind::kFolder;
  if (S_ISREG(info.st_mode)) return HostEntryKind::kFile;
  return HostEntryKind::kOther;
}

}  // namespace velto::platform
