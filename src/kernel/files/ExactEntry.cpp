/*
 * Classifies what a program path names and vets typed names. ExactEntryOf expands the path,
 * converts it to a host path and translates the host's answer; IsPlainFileName looks only at the
 * characters and never at the disk.
 */
#include "kernel/files/ExactEntry.h"

#include <cstring>

#include "kernel/files/Path.h"
#include "platform/files/HostEntryKind.h"
#include "platform/system/HostNames.h"

namespace velto {

ExactEntry ExactEntryOf(const char* path) {
  char expanded[256];
  ExpandPath(path, expanded);
  // An empty expansion counts as missing without asking the host.
  if (expanded[0] == '\0') return ExactEntry::kMissing;
  switch (platform::HostEntryKindOf(platform::HostPathFromProgram(expanded))) {
    case platform::HostEntryKind::kFile: return ExactEntry::kFile;
    case platform::HostEntryKind::kFolder: return ExactEntry::kFolder;
    case platform::HostEntryKind::kLink: return ExactEntry::kLink;
    case platform::HostEntryKind::kOther: return ExactEntry::kOther;
    case platform::HostEntryKind::kMissing: break;
  }
  return ExactEntry::kMissing;
}

bool IsPlainFileName(const char* name) {
  const std::size_t length = std::strlen(name);
  if (length == 0 || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  if (name[length - 1] == ' ') return false;
  for (const char* c = name; *c != '\0'; ++c) {
    // Unsigned, so bytes from 128 up pass; as negative chars they would fall below 32.
    const auto byte = static_cast<unsigned char>(*c);
    if (byte < 32 || byte == 127 || *c == '\\' || *c == '/' || *c == ':') return false;
  }
  return true;
}

}  // namespace velto
