#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace velto::platform {

// Raw file calls on host paths (UTF-8, slashes). Failures come back as a
// result and the system's error number; nothing here shows or logs anything.

using HostFile = int;  // the system's file descriptor
inline constexpr HostFile kNoHostFile = -1;

// Creates the file anew (truncating one that exists) for reading and writing.
HostFile HostCreateFile(const std::string& path, int& error);

// Opens an existing regular file with the open flags given (O_RDONLY and the
// like). Anything else (a folder, a FIFO, a device) is refused without
// blocking (EISDIR or EINVAL), so no file name can make the program wait for
// ever or read without end.
HostFile HostOpenRegularFile(const std::string& path, int flags, int& error);

// Opens an existing regular file for reading and writing; when that is
// refused (read-only file or medium) it opens it for reading only.
HostFile HostOpenFile(const std::string& path, int& error);

// What an existing file is opened for: reading and writing (reading only
// when writing is refused, as HostOpenFile), or reading only, which a file
// the program only reads needs no second try for.
enum class HostAccess { kReadWrite, kRead };

// An opened regular file and its size at the opening, which the opening
// learns anyway: asking for it again would cost another call.
struct HostOpenedFile {
  HostFile file = kNoHostFile;
  std::uint64_t size = 0;
};

// Opens an existing regular file as HostOpenRegularFile does, for `access`.
HostOpenedFile HostOpenExisting(const std::string& path, HostAccess access, int& error);

// The whole text of a regular file of at most `limit` bytes; nothing when it
// is missing, not a regular file or larger.
std::optional<std::string> HostReadSmallFile(const std::string& path, std::size_t limit);

// The system's own words for an error code the calls here hand out.
std::string HostErrorText(int error);
// True when an opening's error says that nothing is there by that name: the
// name, or a folder on its way, is missing.
bool HostErrorMeansMissing(int error);

bool HostCloseFile(HostFile file, int& error);
// Waits until the file's data has reached the disk.
bool HostSyncFile(HostFile file, int& error);

// One read or write call; the count of bytes moved, or -1 with `error` set.
std::int64_t HostRead(HostFile file, void* buffer, std::size_t count, int& error);
std::int64_t HostWrite(HostFile file, const void* data, std::size_t count, int& error);

enum class SeekFrom { kStart, kCurrent, kEnd };
// The new position, or -1 with `error` set. Positions are 64-bit here.
std::int64_t HostSeek(HostFile file, std::int64_t distance, SeekFrom from, int& error);
std::int64_t HostTell(HostFile file);
std::int64_t HostFileSize(HostFile file);

// Renames or moves a file or folder. Refuses (EEXIST) when the new path is
// taken: an existing file is never replaced by a rename.
bool HostRename(const std::string& from, const std::string& to, int& error);
// Puts `from` in place of `to` in one step: a file at `to` is replaced, and
// a reader sees either the old file or the new one, never neither.
bool HostReplace(const std::string& from, const std::string& to, int& error);

// Makes `to` a second name of the file at `from` (a hard link; a link at
// `from` is followed, so `to` keeps the file's data as it is now). Where the
// file system has no hard links, `to` becomes a copy written to the disk.
// Refuses (EEXIST) when `to` is taken; on failure `to` is left absent.
bool HostKeepCopy(const std::string& from, const std::string& to, int& error);

// For a file a list inside `folder` names: `relative` ("a/b/name") is walked
// from the folder without following a symbolic link at any step ("." and
// ".." refused too), so nothing outside the folder is reached. True when it
// names a regular file there.
bool HostIsPlainFileInside(const std::string& folder, const std::string& relative);
// Removes such a file, walking the same way down to it; EACCES when the walk
// leaves the folder or the file is no regular file.
bool HostRemoveFileInside(const std::string& folder, const std::string& relative, int& error);

// Removes a file (never a folder).
bool HostRemove(const std::string& path, int& error);

// Creates one folder level; true also when the folder already exists.
bool HostCreateFolder(const std::string& path, int& error);

// A directory entry as a search or a look-up sees it.
struct HostEntry {
  std::string name;  // UTF-8, no folder part
  bool folder = false;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;  // last change, ns since the epoch; a look-up's only
};

// Looks a path up (following symbolic links).
std::optional<HostEntry> HostLookUp(const std::string& path);

// True when the path names an existing regular file (after links): not a
// folder, device, fifo or socket.
bool HostIsRegularFile(const std::string& path);

// True when the path names an existing regular file the user may execute.
bool HostIsExecutableFile(const std::string& path);

// True when the path names an existing folder the user may create files in.
bool HostIsWritableFolder(const std::string& path);

}  // namespace velto::platform
