#include "platform/system/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace velto::platform {

InstanceLock::~InstanceLock() { Release(); }

namespace {

// Only a regular file of this user's own counts as the lock: the lock may lie
// in a folder every user can write to, where anybody could place a FIFO (which
// would block the open) or a file of theirs to hold.
int OpenOwnLockFile(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool InstanceLock::IsFree(const std::string& path) {
  const int fd = OpenOwnLockFile(path, O_RDONLY);
  if (fd < 0) return true;  // no lock file of ours, so nobody holds it
  const bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

namespace {

// True when the path still names the file the descriptor has open: a holder
// that let go between our open and our flock removed it, and the lock taken
// is then on a file no one else will ever find.
bool StillAtPath(int fd, const std::string& path) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

}  // namespace

bool InstanceLock::Acquire(const std::string& path) {
  if (IsHeld()) return true;
  // A few tries: each lost one means a holder let go just then.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int fd = OpenOwnLockFile(path, O_RDWR | O_CREAT);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return false;
    }
    if (StillAtPath(fd, path)) {
      fd_ = fd;
      path_ = path;
      return true;
    }
    ::close(fd);
  }
  return false;
}

bool InstanceLock::Release() {
  if (!IsHeld()) return true;
  const bool removed = ::unlink(path_.c_str()) == 0;
  ::close(fd_);
  fd_ = -1;
  return removed;
}

namespace {

std::filesystem::path LockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return (runtime != nullptr && runtime[0] == '/') ? std::filesystem::path(runtime)
                                                   : std::filesystem::temp_directory_path();
}

std::string UserStem() { return "velto-" + std::to_string(::getuid()); }

// FNV-1a: a name for a path of any length that fits a file name.
std::uint64_t PathDigest(const std::string& text) {
  std::uint64_t digest = 0xcbf29ce484222325u;
  for (const char c : text) {
    digest ^= static_cast<unsigned char>(c);
    digest *= 0x100000001b3u;
  }
  return digest;
}

}  // namespace

std::string InstanceLock::DefaultPath() { return (LockFolder() / (UserStem() + ".lock")).string(); }

std::string InstanceLock::ProjectFilePath(const std::string& hostPath) {
  std::error_code error;
  std::filesystem::path file = std::filesystem::weakly_canonical(hostPath, error);
  if (error) file = std::filesystem::path(hostPath).lexically_normal();
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(PathDigest(file.string())));
  return (LockFolder() / (UserStem() + "-project-" + digest + ".lock")).string();
}

}  // namespace velto::platform
