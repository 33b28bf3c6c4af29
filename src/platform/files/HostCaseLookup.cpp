#include "platform/files/HostCaseLookup.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <mutex>
#include <string_view>
#include <vector>

namespace velto::platform {
namespace {

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// A dangling symbolic link counts as existing: it is a name in its folder.
bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

std::string Joined(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  return folder.back() == '/' ? folder + std::string(name) : folder + '/' + std::string(name);
}

// The names of a folder as last read, kept while the folder stays as it
// was: the start looks in the skin folder for dozens of pictures that a skin
// may leave out, and reading a folder of hundreds of names each time costs
// more than the rest of those look-ups together.
struct FolderNames {
  std::string folder;
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};
  std::vector<std::string> names;
};

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool Matches(const FolderNames& kept, const std::string& folder, const struct stat& info) {
  return kept.folder == folder && kept.device == info.st_dev && kept.inode == info.st_ino &&
         SameTime(kept.changed, info.st_mtim);
}

// A folder changed in the last seconds may change again within the same
// tick of the file system's clock, unseen: its names are read anew each time.
bool Settled(const struct stat& info) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  constexpr time_t kSettledSeconds = 2;
  return info.st_mtim.tv_sec + kSettledSeconds < now.tv_sec;
}

bool ReadNames(const std::string& folder, std::vector<std::string>& names) {
  DIR* const entries = ::opendir(folder.empty() ? "." : folder.c_str());
  if (entries == nullptr) return false;
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view entryName(entry->d_name);
    if (entryName != "." && entryName != "..") names.emplace_back(entryName);
  }
  ::closedir(entries);
  return true;
}

// Look-ups may come from more than one thread (the engine's file readers).
std::mutex& KeptFoldersLock() {
  static std::mutex lock;
  return lock;
}

// The few folders looked in last, the newest at the back.
std::vector<FolderNames>& KeptFolders() {
  static std::vector<FolderNames> kept;
  return kept;
}

bool FindIn(const std::vector<std::string>& names, const std::string& folder, std::string_view name,
            std::string& found) {
  // A name there as written (a link to nothing) is the one meant, as a look
  // at the path itself would say.
  if (std::find(names.begin(), names.end(), name) != names.end()) {
    found = Joined(folder, name);
    return true;
  }
  for (const std::string& entry : names) {
    if (!SameNameIgnoringCase(entry, name)) continue;
    found = Joined(folder, entry);
    return true;
  }
  return false;
}

// The entry of `folder` (whose status is `info`) whose name equals `name`
// without regard to case. Only the names are read: a name asked for that is
// not there (a numbered file probed for the next free number) reads the
// folder once, not the details of every file in it.
bool FindEntryIn(const std::string& folder, const struct stat& info, std::string_view name, std::string& found) {
  const std::lock_guard<std::mutex> guard(KeptFoldersLock());
  std::vector<FolderNames>& kept = KeptFolders();
  for (const FolderNames& names : kept) {
    if (Matches(names, folder, info)) return FindIn(names.names, folder, name, found);
  }
  FolderNames read{folder, info.st_dev, info.st_ino, info.st_mtim, {}};
  if (!ReadNames(folder, read.names)) return false;
  const bool matched = FindIn(read.names, folder, name, found);
  if (Settled(info)) {
    constexpr std::size_t kKeptFolders = 4;
    std::erase_if(kept, [&folder](const FolderNames& names) { return names.folder == folder; });
    if (kept.size() == kKeptFolders) kept.erase(kept.begin());
    kept.push_back(std::move(read));
  }
  return matched;
}

bool FindEntryIgnoringCase(const std::string& folder, std::string_view name, std::string& found) {
  struct stat info {};
  const std::string opened = folder.empty() ? std::string(".") : folder;
  return ::stat(opened.c_str(), &info) == 0 && FindEntryIn(folder, info, name, found);
}

std::vector<std::string_view> Steps(std::string_view path) {
  std::vector<std::string_view> steps;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) steps.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return steps;
}

// A missing file in a folder that exists as named: only the last step can
// differ in case. A folder that resolves has every step before it.
bool OnlyLastStepMissing(const std::string& hostPath, std::string& resolved) {
  const std::size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 == hostPath.size()) return false;
  // The step by step walk writes doubled slashes once; so does this.
  if (hostPath.find("//") != std::string::npos) return false;
  const std::string folder = hostPath.substr(0, slash);
  // One look at the folder both says it is there and whether its kept names
  // still hold; a folder that is not there as written (or a link to
  // nothing) is left to the walk step by step.
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return false;
  const std::string_view name = std::string_view(hostPath).substr(slash + 1);
  if (!FindEntryIn(folder, info, name, resolved)) resolved = hostPath;
  return true;
}

// Each step of the path as written, or else a name of its folder that
// differs only in case; from the first step with neither on, as written.
std::string ResolvedStepByStep(const std::string& hostPath) {
  std::string resolved = hostPath.front() == '/' ? std::string("/") : std::string();
  bool matching = true;
  for (const std::string_view step : Steps(hostPath)) {
    std::string candidate = Joined(resolved, step);
    if (matching && !Exists(candidate)) matching = FindEntryIgnoringCase(resolved, step, candidate);
    resolved = std::move(candidate);
  }
  if (hostPath.back() == '/' && !resolved.empty() && resolved.back() != '/') resolved += '/';
  return resolved;
}

}  // namespace

std::string ResolveCaseInsensitiveAfterMiss(const std::string& hostPath) {
  if (hostPath.empty()) return hostPath;
  if (std::string resolved; OnlyLastStepMissing(hostPath, resolved)) return resolved;
  return ResolvedStepByStep(hostPath);
}

std::string ResolveCaseInsensitive(const std::string& hostPath) {
  if (hostPath.empty() || Exists(hostPath)) return hostPath;
  return ResolveCaseInsensitiveAfterMiss(hostPath);
}

}  // namespace velto::platform
