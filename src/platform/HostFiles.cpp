/*
 * Wraps the system's file calls so that failures come back as error numbers or empty results, not
 * exceptions. Calls with an error argument set it to 0 on success and to the errno value on
 * failure, mostly through Opened and Succeeded. Opening an existing file goes through
 * HostOpenRegularFile, which refuses folders, pipes and devices; HostReadSmallFile and
 * HostOpenFile build on it. A descriptor returned to the caller is the caller's to close.
 */
#include "platform/HostFiles.h"
#include "platform/HostPathParts.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::platform {
namespace {

constexpr mode_t kNewFileMode = 0666;   // narrowed by the user's umask
// Folders need the execute bits to be entered; a umask of 022 leaves 0755.
constexpr mode_t kNewFolderMode = 0777;

HostFile Opened(int fd, int& error) {
  error = fd < 0 ? errno : 0;
  return fd < 0 ? kNoHostFile : fd;
}

bool Succeeded(int result, int& error) {
  error = result < 0 ? errno : 0;
  return result >= 0;
}

// One read or write, repeated when a signal interrupted it before any byte moved.
template <class Transfer>
std::int64_t RetriedOnSignal(Transfer transfer, int& error) {
  ssize_t done = 0;
  do {
    done = transfer();
  } while (done < 0 && errno == EINTR);
  // The count may be smaller than asked for, and 0 from a read means the end of the file; a caller
  // that needs all bytes must loop.
  error = done < 0 ? errno : 0;
  return done;
}

int Whence(SeekFrom from) {
  switch (from) {
    case SeekFrom::kStart: return SEEK_SET;
    case SeekFrom::kEnd: return SEEK_END;
    case SeekFrom::kCurrent: break;
  }
  return SEEK_CUR;
}

}  // namespace

// An existing file is emptied by the open itself. The close-on-exec flag keeps the descriptor out
// of programs started later.
HostFile HostCreateFile(const std::string& path, int& error) {
  return Opened(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode), error);
}

HostFile HostOpenRegularFile(const std::string& path, int flags, int& error) {
  // Without O_NONBLOCK the open itself would wait for ever on a FIFO.
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Opened(fd, error);
  struct stat info {};
  // The check is made on the open descriptor, not the path, so it describes the very file that
  // will be used.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    // The structure starts zeroed, so a failed fstat also ends as EINVAL.
    error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return kNoHostFile;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  error = 0;
  return fd;
}

// A file of exactly limit bytes is returned, a longer one is refused and not cut. An empty file
// gives an empty string, which differs from the empty optional of a failure.
std::optional<std::string> HostReadSmallFile(const std::string& path, std::size_t limit) {
  int error = 0;
  const HostFile fd = HostOpenRegularFile(path, O_RDONLY, error);
  if (fd == kNoHostFile) return std::nullopt;
  std::string text;
  char chunk[4096];
  std::int64_t got = 0;
  // The test comes before each append, so the text grows past the limit by at most one chunk,
  // however large the file is.
  while ((got = HostRead(fd, chunk, sizeof chunk, error)) > 0 && text.size() <= limit) {
    text.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (got < 0 || text.size() > limit) return std::nullopt;
  return text;
}

HostFile HostOpenFile(const std::string& path, int& error) {
  HostFile fd = HostOpenRegularFile(path, O_RDWR, error);
  // Only a refusal of write access leads to the read-only attempt; a missing file, for example, is
  // reported at once. The caller is not told which access it got, so a later write may fail.
  if (fd == kNoHostFile && (error == EACCES || error == EROFS || error == EPERM)) {
    fd = HostOpenRegularFile(path, O_RDONLY, error);
  }
  return fd;
}

// Close is not repeated after a signal: Linux has released the descriptor by then, and a second
// close could hit another file given the same number.
bool HostCloseFile(HostFile file, int& error) { return Succeeded(::close(file), error); }

bool HostSyncFile(HostFile file, int& error) { return Succeeded(::fsync(file), error); }

std::int64_t HostRead(HostFile file, void* buffer, std::size_t count, int& error) {
  return RetriedOnSignal([&] { return ::read(file, buffer, count); }, error);
}

std::int64_t HostWrite(HostFile file, const void* data, std::size_t count, int& error) {
  return RetriedOnSignal([&] { return ::write(file, data, count); }, error);
}

std::int64_t HostSeek(HostFile file, std::int64_t distance, SeekFrom from, int& error) {
  const off_t position = ::lseek(file, static_cast<off_t>(distance), Whence(from));
  error = position < 0 ? errno : 0;
  return position;
}

// A move by zero bytes reports the position without changing it; -1 on failure.
std::int64_t HostTell(HostFile file) { return ::lseek(file, 0, SEEK_CUR); }

std::int64_t HostFileSize(HostFile file) {
  struct stat info {};
  return ::fstat(file, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
}

// Never replaces on purpose: the flag makes the system refuse an existing target with EEXIST in
// the same step as the rename.
bool HostRename(const std::string& from, const std::string& to, int& error) {
  int result = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  // EINVAL is how a file system without support for the flag answers, ENOSYS a kernel without the
  // call.
  if (result < 0 && (errno == EINVAL || errno == ENOSYS)) {
    // The file system cannot refuse a replacement itself: check first.
    struct stat info {};
    // Looks at the name itself, so even a dangling link counts as taken.
    if (::lstat(to.c_str(), &info) == 0) {
      error = EEXIST;
      return false;
    }
    result = ::rename(from.c_str(), to.c_str());
  }
  return Succeeded(result, error);
}

// Unlike HostRename, this takes over an existing target, which rename swaps in one step.
bool HostReplace(const std::string& from, const std::string& to, int& error) {
  return Succeeded(::rename(from.c_str(), to.c_str()), error);
}

bool HostRemove(const std::string& path, int& error) { return Succeeded(::unlink(path.c_str()), error); }

bool HostCreateFolder(const std::string& path, int& error) {
  if (::mkdir(path.c_str(), kNewFolderMode) == 0) {
    error = 0;
    return true;
  }
  // Saved at once, since the stat below may overwrite errno.
  error = errno;
  struct stat info {};
  // A folder already there counts as success, also through a link; a file of that name leaves
  // EEXIST.
  if (error == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    error = 0;
    return true;
  }
  return false;
}

std::optional<HostEntry> HostLookUp(const std::string& path) {
  struct stat info {};
  // Links are followed, so a dangling one is reported as absent.
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
  HostEntry entry;
  entry.name = HostNamePart(path);
  entry.folder = S_ISDIR(info.st_mode);
  entry.size = entry.folder ? 0 : static_cast<std::uint64_t>(info.st_size);
  return entry;
}

bool HostIsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool HostIsExecutableFile(const std::string& path) {
  struct stat info {};
  // Folders usually carry execute bits too, so the access test alone would accept them.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace velto::platform
