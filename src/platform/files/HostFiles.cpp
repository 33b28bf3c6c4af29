/*
 * Wraps the system's file calls so that failures come back as a return value and, where the caller
 * passes `error`, as an errno number that is 0 on success. Opening of existing files goes through
 * OpenRegular, which refuses everything but regular files. Reads and writes share one retry loop
 * for signals, used by the file copy as well. The functions that work inside a folder walk to it
 * step by step through open descriptors, so that no link below the starting folder is followed.
 */
#include "platform/files/HostFiles.h"
#include "platform/files/HostPathParts.h"

#include <cerrno>
#include <system_error>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::platform {
namespace {

constexpr mode_t kNewFileMode = 0666;   // narrowed by the user's umask
constexpr mode_t kNewFolderMode = 0777;

HostFile Opened(int fd, int& error) {
  // errno is taken at once, before another call can overwrite it.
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
  // A short count is passed on as it is; only WriteAll goes on until everything is written.
  error = done < 0 ? errno : 0;
  return done;
}

// Writes all of `count` bytes, or fails.
bool WriteAll(int fd, const char* data, std::size_t count, int& error) {
  while (count > 0) {
    const std::int64_t done = RetriedOnSignal([&] { return ::write(fd, data, count); }, error);
    if (done <= 0) {
      // A write that moves nothing sets no errno and would loop for ever, so it is turned into an
      // I/O error.
      if (done == 0) error = EIO;
      return false;
    }
    // If 60 of 100 bytes were taken, the next round starts at byte 60 with 40 left.
    data += done;
    count -= static_cast<std::size_t>(done);
  }
  return true;
}

bool CopyData(int from, int to, int& error) {
  char buffer[64 * 1024];
  for (;;) {
    const std::int64_t got = RetriedOnSignal([&] { return ::read(from, buffer, sizeof buffer); }, error);
    if (got < 0) return false;
    // At the end of the source the copy is forced to the disk before it counts as done.
    if (got == 0) return Succeeded(::fsync(to), error);
    if (!WriteAll(to, buffer, static_cast<std::size_t>(got), error)) return false;
  }
}

bool CopyFileTo(const std::string& from, const std::string& to, int& error) {
  const int source = HostOpenRegularFile(from, O_RDONLY, error);
  if (source == kNoHostFile) return false;
  struct stat info {};
  (void)::fstat(source, &info);
  // O_EXCL makes an existing target a failure instead of overwriting it; the new file gets the
  // source's permission bits, less the umask.
  const int target = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, info.st_mode & 07777);
  bool copied = target >= 0;
  if (!copied) error = errno;
  if (copied) copied = CopyData(source, target, error);
  if (target >= 0) {
    const int closed = ::close(target);
    // Closing can report a late write error, but it must not replace the reason of an earlier
    // failure.
    if (copied) copied = Succeeded(closed, error);
  }
  ::close(source);
  // Only a target created here is removed: when the open failed, the name may belong to someone
  // else's file.
  if (!copied && target >= 0) ::unlink(to.c_str());
  return copied;
}

// The folder that holds the last step of `relative`, opened step by step
// from `folder` without following links, and the last step's name; -1 when
// a step is missing, a link, "." or "..".
int OpenHoldingFolder(const std::string& folder, const std::string& relative, std::string& name) {
  // The starting folder may itself be reached through links; the rule against them begins with the
  // steps of `relative`.
  int at = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::size_t begin = 0;
  for (;;) {
    const std::size_t slash = relative.find('/', begin);
    const std::string step = relative.substr(begin, slash == std::string::npos ? std::string::npos : slash - begin);
    // An empty step comes from a leading, doubled or trailing slash, or an empty `relative`, and
    // is refused too.
    if (at < 0 || step.empty() || step == "." || step == "..") break;
    if (slash == std::string::npos) {
      name = step;
      // The caller owns this descriptor and must close it. For "a/b/c.txt" it is folder b, with
      // "c.txt" as the name.
      return at;
    }
    // Opened relative to the folder already held, so renaming a folder higher up cannot divert the
    // walk.
    const int next = ::openat(at, step.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(at);
    at = next;
    begin = slash + 1;
  }
  if (at >= 0) ::close(at);
  return -1;
}

// True when `name` in the open folder is a regular file (a link is none).
bool IsRegularIn(int folder, const std::string& name) {
  struct stat info {};
  return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

int Whence(SeekFrom from) {
  switch (from) {
    case SeekFrom::kStart: return SEEK_SET;
    case SeekFrom::kEnd: return SEEK_END;
    case SeekFrom::kCurrent: break;
  }
  return SEEK_CUR;
}

HostOpenedFile OpenRegular(const std::string& path, int flags, int& error) {
  // Without O_NONBLOCK the open itself would wait for ever on a FIFO.
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {Opened(fd, error), 0};
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    // If fstat failed, `info` is still all zero and the answer is EINVAL.
    error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return {};
  }
  // O_NONBLOCK stays: on a regular file reads and writes never wait whatever
  // it says (it only changes FIFOs, sockets and devices, refused above), and
  // taking it off would cost a call for each of the hundreds of files the
  // start opens.
  error = 0;
  return {fd, static_cast<std::uint64_t>(info.st_size)};
}

}  // namespace

HostFile HostCreateFile(const std::string& path, int& error) {
  // An existing file is emptied, not refused.
  return Opened(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode), error);
}

HostFile HostOpenRegularFile(const std::string& path, int flags, int& error) {
  return OpenRegular(path, flags, error).file;
}

std::optional<std::string> HostReadSmallFile(const std::string& path, std::size_t limit) {
  int error = 0;
  const HostFile fd = HostOpenRegularFile(path, O_RDONLY, error);
  if (fd == kNoHostFile) return std::nullopt;
  std::string text;
  char chunk[4096];
  std::int64_t got = 0;
  // The limit is tested after each chunk, so memory stays within the limit plus one chunk. With a
  // limit of 5000, a 9000-byte file stops growing at 8192 and is refused below.
  while ((got = HostRead(fd, chunk, sizeof chunk, error)) > 0 && text.size() <= limit) {
    text.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (got < 0 || text.size() > limit) return std::nullopt;
  return text;
}

HostFile HostOpenFile(const std::string& path, int& error) {
  return HostOpenExisting(path, HostAccess::kReadWrite, error).file;
}

HostOpenedFile HostOpenExisting(const std::string& path, HostAccess access, int& error) {
  if (access == HostAccess::kRead) return OpenRegular(path, O_RDONLY, error);
  const HostOpenedFile opened = OpenRegular(path, O_RDWR, error);
  // Only a refusal of write access is worth a second try for reading; a missing file would just
  // fail again.
  if (opened.file != kNoHostFile || (error != EACCES && error != EROFS && error != EPERM)) return opened;
  return OpenRegular(path, O_RDONLY, error);
}

std::string HostErrorText(int error) { return std::system_category().message(error); }

// ENOTDIR means that a step on the way is there but is no folder, so the path cannot exist as
// written.
bool HostErrorMeansMissing(int error) { return error == ENOENT || error == ENOTDIR; }

bool HostCloseFile(HostFile file, int& error) { return Succeeded(::close(file), error); }

bool HostSyncFile(HostFile file, int& error) { return Succeeded(::fsync(file), error); }

std::int64_t HostRead(HostFile file, void* buffer, std::size_t count, int& error) {
  // May return fewer bytes than asked for; 0 is the end of the file and a negative result a
  // failure.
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

std::int64_t HostTell(HostFile file) { return ::lseek(file, 0, SEEK_CUR); }

std::int64_t HostFileSize(HostFile file) {
  struct stat info {};
  return ::fstat(file, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
}

bool HostRename(const std::string& from, const std::string& to, int& error) {
  // The system checks and renames in one step, failing with EEXIST when `to` is taken.
  int result = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  if (result < 0 && (errno == EINVAL || errno == ENOSYS)) {
    // The file system cannot refuse a replacement itself: check first.
    struct stat info {};
    // lstat also finds a link to nothing, which rename would replace.
    if (::lstat(to.c_str(), &info) == 0) {
      error = EEXIST;
      return false;
    }
    result = ::rename(from.c_str(), to.c_str());
  }
  return Succeeded(result, error);
}

bool HostReplace(const std::string& from, const std::string& to, int& error) {
  // Unlike HostRename this takes the place of an existing `to`, which holds either the old file or
  // the new one at every moment.
  return Succeeded(::rename(from.c_str(), to.c_str()), error);
}

bool HostKeepCopy(const std::string& from, const std::string& to, int& error) {
  // A hard link shares its data with `from`: the kept name holds the old content only if `from` is
  // later replaced, not written in place. An existing `to` is refused here, as in the copy.
  if (Succeeded(::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW), error)) return true;
  // Only a file system without hard links gets a copy; any other refusal stands.
  if (error != EPERM && error != EXDEV && error != ENOTSUP && error != EMLINK) return false;
  return CopyFileTo(from, to, error);
}

bool HostIsPlainFileInside(const std::string& folder, const std::string& relative) {
  std::string name;
  const int holder = OpenHoldingFolder(folder, relative, name);
  if (holder < 0) return false;
  const bool plain = IsRegularIn(holder, name);
  ::close(holder);
  return plain;
}

bool HostRemoveFileInside(const std::string& folder, const std::string& relative, int& error) {
  std::string name;
  const int holder = OpenHoldingFolder(folder, relative, name);
  // The check and the removal use the same open folder, so both concern the same place even if the
  // path changes meanwhile.
  if (holder < 0 || !IsRegularIn(holder, name)) {
    if (holder >= 0) ::close(holder);
    // One reason stands for every refusal, a missing file included.
    error = EACCES;
    return false;
  }
  const bool removed = Succeeded(::unlinkat(holder, name.c_str(), 0), error);
  ::close(holder);
  return removed;
}

bool HostRemove(const std::string& path, int& error) { return Succeeded(::unlink(path.c_str()), error); }

bool HostCreateFolder(const std::string& path, int& error) {
  if (::mkdir(path.c_str(), kNewFolderMode) == 0) {
    error = 0;
    return true;
  }
  error = errno;
  struct stat info {};
  // A folder already there is a success, also through a link; a file of that name keeps EEXIST.
  if (error == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    error = 0;
    return true;
  }
  return false;
}

std::optional<HostEntry> HostLookUp(const std::string& path) {
  struct stat info {};
  // stat follows links, so the entry describes the target, and a link to nothing gives no entry.
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
  HostEntry entry;
  entry.name = HostNamePart(path);
  entry.folder = S_ISDIR(info.st_mode);
  entry.size = entry.folder ? 0 : static_cast<std::uint64_t>(info.st_size);
  // 2 seconds and 5 nanoseconds become 2000000005.
  entry.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return entry;
}

bool HostIsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool HostIsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool HostIsWritableFolder(const std::string& path) {
  struct stat info {};
  // Creating a name in a folder needs the right to enter it as well as to write.
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

}  // namespace velto::platform
