#include "platform/files/HostAnyCase.h"

#include "platform/files/HostCaseLookup.h"

namespace velto::platform {

std::optional<HostEntry> HostLookUpAnyCase(const std::string& writtenPath) {
  if (std::optional<HostEntry> entry = HostLookUp(writtenPath)) return entry;
  const std::string resolved = ResolveCaseInsensitiveAfterMiss(writtenPath);
  // The same path again would only miss again.
  if (resolved == writtenPath) return std::nullopt;
  return HostLookUp(resolved);
}

HostOpenedFile HostOpenFileAnyCase(const std::string& writtenPath, HostAccess access, int& error) {
  const HostOpenedFile opened = HostOpenExisting(writtenPath, access, error);
  // Only a missing name (or folder on the way) can be there in another case.
  if (opened.file != kNoHostFile || !HostErrorMeansMissing(error)) return opened;
  const std::string resolved = ResolveCaseInsensitiveAfterMiss(writtenPath);
  if (resolved == writtenPath) return opened;
  return HostOpenExisting(resolved, access, error);
}

}  // namespace velto::platform
