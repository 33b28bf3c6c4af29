#include "platform/HostReplacement.h"
#include "platform/HostPathParts.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::platform {
namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the user's umask
constexpr int kNameAttempts = 100;
constexpr int kLinkSteps = 40;         // the system's own limit on nested links

// Follows symbolic links at `path` (also dangling ones) to the file they name,
// so saving replaces the target and leaves the link in place.
std::string LinkTarget(std::string path) {
  for (int step = 0; step < kLinkSteps; ++step) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
    if (length <= 0) return path;
    const std::string text(target, static_cast<std::size_t>(length));
    path = text.front() == '/' ? text : HostFolderPart(path) + "/" + text;
  }
  return path;
}

std::string FreshSuffix() {
  static thread_local std::mt19937 generator{std::random_device{}()};
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix(8, 'x');
  for (char& c : suffix) c = kLetters[generator() % (sizeof kLetters - 1)];
  return suffix;
}

}  // namespace

bool HostBeginReplacement(const std::string& path, HostReplacement& replacement, int& error) {
  replacement = HostReplacement{};
  replacement.finalPath = LinkTarget(path);
  struct stat old {};
  const bool exists = ::stat(replacement.finalPath.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    error = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  // Read-only by its own bits (which bind the superuser too) or for this user.
  if (exists && ((old.st_mode & 0222) == 0 || ::access(replacement.finalPath.c_str(), W_OK) != 0)) {
    error = EACCES;  // a read-only file stays as it is
    return false;
  }
  const std::string stem = HostFolderPart(replacement.finalPath) + "/." + HostNamePart(replacement.finalPath) + ".";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate = stem + FreshSuffix() + ".saving";
    const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error = errno;
      return false;
    }
    if (exists) (void)::fchmod(fd, old.st_mode & 07777);
    replacement.file = fd;
    replacement.temporaryPath = candidate;
    error = 0;
    return true;
  }
  error = EEXIST;
  return false;
}

bool HostFinishReplacement(const HostReplacement& replacement, int& error) {
  if (::rename(replacement.temporaryPath.c_str(), replacement.finalPath.c_str()) == 0) {
    error = 0;
    return true;
  }
  error = errno;
  HostAbandonReplacement(replacement);
  return false;
}

void HostAbandonReplacement(const HostReplacement& replacement) {
  if (!replacement.temporaryPath.empty()) ::unlink(replacement.temporaryPath.c_str());
}

}  // namespace velto::platform
