#pragma once
#include <string>

namespace velto::platform {

enum class HostEntryKind { kMissing, kFile, kFolder, kLink, kOther };

// What exactly this host path names: no case-blind look-up, and a symbolic
// link at its end is reported as a link, not followed.
HostEntryKind HostEntryKindOf(const std::string& path);

}  // namespace velto::platform
