#pragma once
// Look-ups and opening for paths whose names may differ in case from the
// files on the disk. Most paths name their file exactly as written: they are
// tried as they are first, and only a miss looks through the folders for a
// name that differs in case, so that the common case costs one call to the
// system instead of a look for the name and then the call.
#include <optional>
#include <string>

#include "platform/files/HostFiles.h"

namespace velto::platform {

// The entry at `writtenPath`, or else at its case-resolved path
// (ResolveCaseInsensitive); nothing when neither exists.
std::optional<HostEntry> HostLookUpAnyCase(const std::string& writtenPath);

// HostOpenExisting of `writtenPath`, or else of its case-resolved path when
// the written one is missing; `error` is the last attempt's reason.
HostOpenedFile HostOpenFileAnyCase(const std::string& writtenPath, HostAccess access, int& error);

}  // namespace velto::platform
