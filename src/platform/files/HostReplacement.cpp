#include "platform/files/HostReplacement.h"
#include "platform/files/HostPathParts.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <mutex>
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

// The process id the digits spell; 0 when they are none or spell none.
pid_t ProcessNumber(std::string_view digits) {
  pid_t pid = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9' || pid > 99'999'999) return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

// The process id in a temporary file's name; 0 when the name is no such file.
pid_t WriterOf(std::string_view name) {
  if (name.size() <= kTemporaryEnd.size() || name.front() != '.' || !name.ends_with(kTemporaryEnd)) return 0;
  name.remove_suffix(kTemporaryEnd.size());
  const auto dot = name.find_last_of('.');
  const auto dash = name.find_last_of('-');
  if (dot == std::string_view::npos || dot == 0 || dash == std::string_view::npos || dash < dot + 2) return 0;
  return ProcessNumber(name.substr(dot + 1, dash - dot - 1));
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

// The folder of the notes; replacements begin on any thread.
struct NotesFolder {
  std::mutex mutex;
  std::string path;
};
NotesFolder& Notes() {
  static NotesFolder notes;
  return notes;
}
std::string NotesFolderPath() {
  NotesFolder& notes = Notes();
  const std::lock_guard<std::mutex> lock(notes.mutex);
  return notes.path;
}

// "<pid>-<letters>": the process that writes the noted file is its name.
pid_t NoterOf(std::string_view name) {
  const auto dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size()) return 0;
  return ProcessNumber(name.substr(0, dash));
}

// A note naming `temporary`, or empty when none could be made.
std::string NoteOf(const std::string& temporary) {
  const std::string folder = NotesFolderPath();
  if (folder.empty()) return {};
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string note = folder + "/" + std::to_string(::getpid()) + "-" + FreshSuffix();
    if (::symlink(temporary.c_str(), note.c_str()) == 0) return note;
    if (errno != EEXIST) return {};
  }
  return {};
}

void DropNote(const HostReplacement& replacement) {
  if (!replacement.notePath.empty()) ::unlink(replacement.notePath.c_str());
}

// Removes a regular file (never a link or anything else at the path).
bool RemoveRegularFile(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::unlink(path.c_str()) == 0;
}

// The temporary file a dead process's note names, when it is one.
bool RemoveNotedFile(const std::string& note, pid_t writer) {
  char target[PATH_MAX];
  const ssize_t length = ::readlink(note.c_str(), target, sizeof target - 1);
  if (length <= 0) return false;
  const std::string path(target, static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  return slash != std::string::npos && WriterOf(std::string_view(path).substr(slash + 1)) == writer &&
         RemoveRegularFile(path);
}

// Calls `remove(path, process)` for each entry of the folder whose name
// `processOf` reads a process from that no longer runs; the count of
// entries it answered true for.
template <class Remove>
int RemoveEntriesOfDeadProcesses(const std::string& folder, pid_t (*processOf)(std::string_view), Remove remove) {
  DIR* const entries = ::opendir(folder.c_str());
  if (entries == nullptr) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(entries)) {
    const pid_t process = processOf(entry->d_name);
    if (process <= 0 || ProcessRuns(process)) continue;
    if (remove(folder + "/" + entry->d_name, process)) ++removed;
  }
  ::closedir(entries);
  return removed;
}

}  // namespace

void HostNoteReplacementsIn(const std::string& folder) {
  NotesFolder& notes = Notes();
  const std::lock_guard<std::mutex> lock(notes.mutex);
  notes.path = folder;
}

int HostRemoveNotedDeadReplacements(const std::string& folder) {
  return RemoveEntriesOfDeadProcesses(folder, NoterOf, [](const std::string& note, pid_t noter) {
    const bool removed = RemoveNotedFile(note, noter);
    ::unlink(note.c_str());
    return removed;
  });
}

int HostRemoveDeadReplacements(const std::string& folder) {
  return RemoveEntriesOfDeadProcesses(folder, WriterOf,
                                      [](const std::string& path, pid_t) { return RemoveRegularFile(path); });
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
    // Noted before it exists: a kill in between leaves a note of nothing.
    replacement.notePath = NoteOf(candidate);
    const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kReplacementFileMode);
    if (fd < 0) {
      const int failure = errno;
      DropNote(replacement);
      replacement.notePath.clear();
      if (failure == EEXIST) continue;
      error = failure;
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
    DropNote(replacement);
    SyncFolderOf(replacement.finalPath);
    return true;
  }
  error = errno;
  HostAbandonReplacement(replacement);
  return false;
}

void HostAbandonReplacement(const HostReplacement& replacement) {
  if (!replacement.temporaryPath.empty()) ::unlink(replacement.temporaryPath.c_str());
  DropNote(replacement);
}

}  // namespace velto::platform
