#include "platform/files/HostReplacement.h"
#include "platform/files/HostPathParts.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::platform {
namespace {

constexpr mode_t kReplacementFileMode = 0666;  // narrowed by the user's umask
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

constexpr std::string_view kTemporaryEnd = ".saving";

// ".<name>.<pid>-<letters>.saving": the process that writes it is part of the name.
std::string TemporaryName(const std::string& stem) {
  return stem + std::to_string(::getpid()) + "-" + FreshSuffix() + std::string(kTemporaryEnd);
}

// The process id in a temporary file's name; 0 when the name is no such file.
pid_t WriterOf(std::string_view name) {
  if (name.size() <= kTemporaryEnd.size() || name.front() != '.' || !name.ends_with(kTemporaryEnd)) return 0;
  name.remove_suffix(kTemporaryEnd.size());
  const auto dot = name.find_last_of('.');
  const auto dash = name.find_last_of('-');
  if (dot == std::string_view::npos || dot == 0 || dash == std::string_view::npos || dash < dot + 2) return 0;
  pid_t pid = 0;
  for (const char c : name.substr(dot + 1, dash - dot - 1)) {
    if (c < '0' || c > '9' || pid > 99'999'999) return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

// The new name is on the disk only once its folder is: without this a
// power cut soon after a save may bring back the old file, or none. A file
// system that cannot sync a folder keeps the name as it can.
void SyncFolderOf(const std::string& path) {
  const int folder = ::open(HostFolderPart(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  (void)::fsync(folder);
  ::close(folder);
}

bool ProcessRuns(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH; }

}  // namespace

int HostRemoveDeadReplacements(const std::string& folder) {
  DIR* const entries = ::opendir(folder.c_str());
  if (entries == nullptr) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(entries)) {
    const pid_t writer = WriterOf(entry->d_name);
    if (writer <= 0 || ProcessRuns(writer)) continue;
    struct stat info {};
    const std::string path = folder + "/" + entry->d_name;
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(entries);
  return removed;
}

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
  const std::string folder = HostFolderPart(replacement.finalPath);
  HostRemoveDeadReplacements(folder);
  const std::string stem = folder + "/." + HostNamePart(replacement.finalPath) + ".";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate = TemporaryName(stem);
    const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kReplacementFileMode);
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
    SyncFolderOf(replacement.finalPath);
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
