#include "platform/system/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool InstanceLock::Acquire(const std::string& path) {
  if (IsHeld()) return true;
  const int fd = OpenOwnLockFile(path, O_RDWR | O_CREAT);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  return true;
}

bool InstanceLock::Release() {
  if (!IsHeld()) return true;
  const bool removed = ::unlink(path_.c_str()) == 0;
  ::close(fd_);
  fd_ = -1;
  return removed;
}

std::string InstanceLock::DefaultPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::filesystem::path folder = (runtime != nullptr && runtime[0] == '/')
                                     ? std::filesystem::path(runtime)
                                     : std::filesystem::temp_directory_path();
  return (folder / ("velto-" + std::to_string(::getuid()) + ".lock")).string();
}

}  // namespace velto::platform
