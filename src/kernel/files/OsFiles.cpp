/*
 * Opens, reads, writes, seeks, renames and deletes files by turning program paths into host paths
 * and passing the work to the platform layer. Creating or opening yields a handle, which FileOf
 * turns back into the platform's file in the later calls; an invalid handle is refused there
 * before the system is asked. Positions are computed in 64 bits and narrowed for the 32-bit
 * results, so what lies past 0x7FFFFFFF comes back as -1. Where a message gives the reason,
 * FailureNote or TellCouldNotOpen makes it from the system's error number.
 */
#include "kernel/files/OsFiles.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "kernel/files/FileTypes.h"
#include "kernel/bytes/FourCC.h"
#include "kernel/messages/Message.h"
#include "kernel/files/OsFilePieces.h"
#include "kernel/files/Path.h"
#include "kernel/messages/Question.h"
#include "kernel/base/Watchdog.h"
#include "platform/files/HostAnyCase.h"
#include "platform/files/HostFiles.h"
#include "platform/files/UserFolders.h"

namespace velto {
namespace {

// Longer paths are shown by their last characters when asking to overwrite.
constexpr std::size_t kShownPathLength = 48;

// The name part with its extension, for messages.
struct NamePart {
  explicit NamePart(const char* path) { NameOf(path, text, 255, -1); }
  char text[256];
};

// Shifted by one so that platform file 0 becomes handle 1 and stays distinct from kNoFileHandle,
// which is 0.
OsFileHandle HandleOf(platform::HostFile file) { return static_cast<OsFileHandle>(file) + 1; }

// Undoes HandleOf. Zero, negative and oversized handles give kNoHostFile, which the callers test
// before they use the file.
platform::HostFile FileOf(OsFileHandle handle) {
  return handle > 0 && handle - 1 <= 0x7FFFFFFF ? static_cast<platform::HostFile>(handle - 1) : platform::kNoHostFile;
}

// -1 stands for a failed call as well as for a position out of range, since a negative result from
// the platform is caught by the same test.
std::int32_t Fits(std::int64_t position) {
  return position >= 0 && position <= kLargestFilePosition ? static_cast<std::int32_t>(position) : -1;
}

}  // namespace

std::string ShownPath(const char* path) {
  // The user knows the path as the system writes it: "/home/..." rather than
  // the program's "@AF\..." or "\home\...".
  const std::string host = ToOsPath(path);
  char shown[512];
  if (host.empty()) {
    std::snprintf(shown, sizeof shown, "%s", path);
  } else {
    Utf8ToCp1252(host.c_str(), shown, sizeof shown);
  }
  const std::size_t length = std::strlen(shown);
  // A path of 60 characters becomes three dots and its last 48, so the end, where the file name
  // stands, is what remains.
  return length > kShownPathLength ? "..." + std::string(shown + length - kShownPathLength) : std::string(shown);
}

bool UserAllowsOverwrite(const char* path) {
  char shown[256];
  ExpandPath(path, shown);
  Question_yn("%s already exists => Overwrite ?", ShownPath(shown));
  return AnswerKey() == kYesKey;
}

std::string FailureNote(int error) { return error == 0 ? std::string() : " (" + platform::HostErrorText(error) + ")"; }

Outcome OsCreateFile(const char* path, FileTypeCode type, OsFileHandle& handle, int overwrite,
                          bool messages) {
  // Cleared first, so that each failing return leaves the caller with no handle.
  handle = kNoFileHandle;
  // The prefix stays: the folder it names is put in only where the path
  // meets the system.
  char expanded[256];
  PathOfType(path, type, expanded);
  int error = 2;  // an empty path names no file
  bool refused = expanded[0] == '\0';
  if (!refused) {
    const std::string host = ToOsPath(expanded);
    if (platform::HostLookUp(host)) {
      // After a Yes, '?' passes the next test, which stops only 0; so '?' and the other non-zero
      // values reach the creation below.
      if (overwrite == '?' && !UserAllowsOverwrite(expanded)) return Outcome::Failed;  // No: no further message
      refused = overwrite == 0;
      if (refused) error = static_cast<int>(std::errc::file_exists);
    }
    if (!refused) {
      const platform::HostFile file = platform::HostCreateFile(host, error);
      if (file != platform::kNoHostFile) {
        handle = HandleOf(file);
        return Outcome::Done;
      }
    }
  }
  if (messages) Message("Couldn't create %s%s", NamePart(expanded).text, FailureNote(error));
  return Outcome::Failed;
}

// The handle refers to the temporary file inside `replacement`: the caller writes through the
// handle but must keep `replacement` too, because finishing the save needs it.
Outcome OsBeginReplacement(const char* path, FileTypeCode type, platform::HostReplacement& replacement,
                                OsFileHandle& handle, bool messages, int& error) {
  handle = kNoFileHandle;
  char named[256];
  PathOfType(path, type, named);
  error = 2;  // an empty path names no file
  const std::string host = named[0] == '\0' ? std::string() : ToOsPath(named);
  if (!host.empty() && platform::HostBeginReplacement(host, replacement, error)) {
    handle = HandleOf(replacement.file);
    return Outcome::Done;
  }
  if (messages) Message("Couldn't create %s%s", NamePart(named).text, FailureNote(error));
  return Outcome::Failed;
}

Outcome OsOpenFile(const char* path, OsFileHandle& handle, bool messages) {
  int error = 0;
  if (OsOpenExisting(path, platform::HostAccess::kReadWrite, handle, error)) return Outcome::Done;
  if (messages) TellCouldNotOpen(path, error);
  return Outcome::Failed;
}

// The returned size is the platform's 64-bit value, so it can exceed what OsFileSize is able to
// report. An empty file gives a value of 0, not nullopt, so test the optional and not the number.
std::optional<std::uint64_t> OsOpenExisting(const char* path, platform::HostAccess access, OsFileHandle& handle,
                                            int& error) {
  handle = kNoFileHandle;
  const platform::HostOpenedFile opened = platform::HostOpenFileAnyCase(ToOsPathAsWritten(path), access, error);
  if (opened.file == platform::kNoHostFile) return std::nullopt;
  handle = HandleOf(opened.file);
  return opened.size;
}

void TellCouldNotOpen(const char* path, int error) {
  // The system's reason tells a missing file from a locked or broken one.
  Message("Couldn't open %s (%s)", NamePart(path).text, platform::HostErrorText(error).c_str());
}

std::int32_t OsReadFile(OsFileHandle handle, std::int32_t count, void* buffer) {
  const platform::HostFile file = FileOf(handle);
  if (file == platform::kNoHostFile) return -1;
  return OsReadFileAt(handle, platform::HostTell(file), count, buffer);
}

// `position` only limits the count and is not sought: the read starts wherever the system's
// position stands, so the two must agree. A wrong value would shift the limit and, in the failure
// case below, the place the file is set back to.
std::int32_t OsReadFileAt(OsFileHandle handle, std::int64_t position, std::int32_t count, void* buffer) {
  const platform::HostFile file = FileOf(handle);
  if (file == platform::kNoHostFile || count < 0) return -1;
  if (position < 0 || position > kLargestFilePosition) return -1;
  // Never read past the largest position the results can express.
  const std::int64_t allowed = std::min<std::int64_t>(count, kLargestFilePosition - position);
  int error = 0;
  std::int64_t done = 0;
  {
    const WatchdogBracket bracket;
    done = platform::HostRead(file, buffer, static_cast<std::size_t>(allowed), error);
  }
  if (done < 0) return -1;
  // At position 0x7FFFFFF0 a request for 100 bytes is cut to 15. Filling those 15 is a failure
  // only when the file goes on past the limit; a file that ends exactly there gives a normal short
  // count. The seek puts the position back where the failed read began.
  if (done == allowed && allowed < count && platform::HostFileSize(file) > kLargestFilePosition) {
    platform::HostSeek(file, position, platform::SeekFrom::kStart, error);
    return -1;  // the rest of the file lies beyond reach
  }
  return static_cast<std::int32_t>(done);
}

std::int32_t OsWriteFile(OsFileHandle handle, std::int32_t count, const void* data, int& error) {
  // `error` is set ahead of each test, so that an early -1 already carries its reason.
  error = static_cast<int>(std::errc::bad_file_descriptor);
  const platform::HostFile file = FileOf(handle);
  if (file == platform::kNoHostFile || count < 0) return -1;
  const std::int64_t position = platform::HostTell(file);
  error = static_cast<int>(std::errc::file_too_large);
  if (position < 0 || position + count > kLargestFilePosition) return -1;
  error = 0;
  const WatchdogBracket bracket;
  // A failure in a later piece leaves the earlier pieces in the file, so -1 does not mean that
  // nothing was written. A count of 0 returns 0 without calling HostWrite.
  return WriteInPieces(static_cast<const std::byte*>(data), count,
                       [file, &error](const std::byte* piece, std::int32_t bytes) {
                         // A write that falls short (the disk filled up) is
                         // continued: the next one fails with the reason.
                         std::int32_t done = 0;
                         while (done < bytes) {
                           const std::int64_t n = platform::HostWrite(file, piece + done,
                                                                      static_cast<std::size_t>(bytes - done), error);
                           if (n <= 0) break;
                           done += static_cast<std::int32_t>(n);
                         }
                         return done;
                       });
}

Outcome OsCloseFile(OsFileHandle handle, bool messages) {
  const platform::HostFile file = FileOf(handle);
  int error = 0;
  if (file != platform::kNoHostFile && platform::HostCloseFile(file, error)) return Outcome::Done;
  if (messages) Message("Couldn't close file");
  return Outcome::Failed;
}

// Read `error` only after Failed: it is preset for an invalid handle, where HostCloseFile is not
// called.
Outcome OsCloseFile(OsFileHandle handle, int& error) {
  const platform::HostFile file = FileOf(handle);
  error = static_cast<int>(std::errc::bad_file_descriptor);
  return OutcomeOf(file != platform::kNoHostFile && platform::HostCloseFile(file, error));
}

Outcome OsSyncFile(OsFileHandle handle, int& error) {
  const platform::HostFile file = FileOf(handle);
  error = static_cast<int>(std::errc::bad_file_descriptor);
  return OutcomeOf(file != platform::kNoHostFile && platform::HostSyncFile(file, error));
}

// The target is worked out and checked before the system is asked, so a refused move leaves the
// position alone: at position 100 a distance of -150 gives -50 and returns -1. Nothing here
// compares the target with the file's size.
std::int32_t OsSeek(OsFileHandle handle, char mode, std::int32_t distance) {
  const platform::HostFile file = FileOf(handle);
  if (file == platform::kNoHostFile) return -1;
  const std::int64_t from = mode == 'A' ? 0 : platform::HostTell(file);
  if (from < 0) return -1;
  const std::int64_t target = from + distance;
  if (Fits(target) < 0) return -1;
  int error = 0;
  return Fits(platform::HostSeek(file, target, platform::SeekFrom::kStart, error));
}

std::int32_t OsTell(OsFileHandle handle) {
  const platform::HostFile file = FileOf(handle);
  return file == platform::kNoHostFile ? -1 : Fits(platform::HostTell(file));
}

std::int32_t OsFileSize(OsFileHandle handle) {
  const platform::HostFile file = FileOf(handle);
  return file == platform::kNoHostFile ? -1 : Fits(platform::HostFileSize(file));
}

Outcome RenameFile(const char* oldPath, const char* newPath, bool messages) {
  int error = 0;
  if (platform::HostRename(ToOsPath(oldPath), ToOsPath(newPath), error)) return Outcome::Done;
  if (messages) Message("Couldn't rename %s%s", NamePart(oldPath).text, FailureNote(error));
  return Outcome::Failed;
}

Outcome KeepCopyOfFile(const char* path, const char* copyPath, bool messages) {
  int error = 0;
  if (platform::HostKeepCopy(ToOsPath(path), ToOsPath(copyPath), error)) return Outcome::Done;
  if (messages) Message("Couldn't copy %s%s", NamePart(path).text, FailureNote(error));
  return Outcome::Failed;
}

void RemoveKilledSaves(const char* folder) {
  const std::string host = ToOsPath(folder);
  if (!host.empty()) platform::HostRemoveDeadReplacements(host);
}

namespace {

// The notes lie beside the settings: the one folder every run knows.
std::string SaveNotesFolder() {
  // This is a host path with '/', so it goes to the platform directly and not through ToOsPath.
  const std::string settings = platform::UserConfigFolder();
  return settings.empty() ? std::string() : settings + "/Saving";
}

}  // namespace

void NoteSavesWhileTheyRun(bool on) { platform::HostNoteReplacementsIn(on ? SaveNotesFolder() : std::string()); }

void RemoveNotedKilledSaves() {
  const std::string folder = SaveNotesFolder();
  if (!folder.empty()) platform::HostRemoveNotedDeadReplacements(folder);
}

Outcome RemoveFile(const char* path, bool messages) {
  int error = 0;
  if (platform::HostRemove(ToOsPath(path), error)) return Outcome::Done;
  if (messages) Message("Couldn't delete %s%s", NamePart(path).text, FailureNote(error));
  return Outcome::Failed;
}

Outcome CreateFolder(const char* path, bool messages) {
  char expanded[256];
  PathOfType(path, 0, expanded);
  std::size_t length = std::strlen(expanded);
  // With a closing backslash the loop below would meet the last level twice, once without it and
  // once with it.
  if (length > 0 && expanded[length - 1] == '\\') expanded[--length] = '\0';
  bool created = length > 0;
  // Every level from the left: up to each backslash after the first
  // character, then the whole path. An "@A"/"@G" prefix is one level: the
  // folder it names.
  const std::size_t first = expanded[0] == '@' ? 3 : 1;
  // For "@AF\Songs\New" the levels are "@AF", "@AF\Songs" and the whole path; for "\a\b" they are
  // "\a" and "\a\b". An empty path gives no level and stays Failed.
  for (std::size_t end = first; end <= length; ++end) {
    if (end < length && expanded[end] != '\\') continue;
    char level[256];
    std::memcpy(level, expanded, end);
    level[end] = '\0';
    const std::string host = ToOsPath(level);
    const auto existing = platform::HostLookUp(host);
    if (existing && existing->folder) continue;
    int error = 0;
    // A level that exists as a file is no folder and falls through to the failure; levels made
    // before it stay on the disk.
    if (!existing && platform::HostCreateFolder(host, error)) continue;
    created = false;
    break;
  }
  if (created) return Outcome::Done;
  if (messages) Message("Couldn't create folder %s", path);
  return Outcome::Failed;
}

}  // namespace velto
