/*
 * Lets one running instance hold a file lock that others can test for. Acquire keeps the
 * descriptor open because the lock lives as long as it does; Release, also called by the
 * destructor, gives it up and removes the file.
 */
#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace velto::platform {

InstanceLock::~InstanceLock() { Release(); }

bool InstanceLock::IsFree(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;  // nobody has made the file, so nobody holds it
  // A shared request fails only against an exclusive holder, so several probes do not disturb each
  // other.
  const bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

bool InstanceLock::Acquire(const std::string& path) {
  // A held lock is kept, even if another path is asked for.
  if (IsHeld()) return true;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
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
  // Removed while still locked; after the close, another instance could take the lock and then
  // lose its file.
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
  // The user's id keeps users apart in a shared temporary folder.
  return (folder / ("velto-" + std::to_string(::getuid()) + ".lock")).string();
}

}  // namespace velto::platform
