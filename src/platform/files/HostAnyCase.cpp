#include "platform/files/HostAnyCase.h"

#include <cerrno>

#include "platform/files/HostCaseLookup.h"

namespace velto::platform {

std::optional<HostEntry> HostLookUpAnyCase(const std::string& writtenPath) {
  if (std::optional<HostEntry> entry = HostLookUp(writtenPath)) return entry;
  const std::string resolved = ResolveCaseInsensitive(writtenPath);
  // The same path again would only miss again.
  if (resolved == writtenPath) return std::nullopt;
  return HostLookUp(resolved);
}

HostFile HostOpenFileAnyCase(const std::string& writtenPath, int& error) {
  const HostFile file = HostOpenFile(writtenPath, error);
  // Only a missing name (or folder on the way) can be there in another case.
  if (file != kNoHostFile || (error != ENOENT && error != ENOTDIR)) return file;
  const std::string resolved = ResolveCaseInsensitive(writtenPath);
  if (resolved == writtenPath) return file;
  return HostOpenFile(resolved, error);
}

}  // namespace velto::platform
