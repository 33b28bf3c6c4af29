/*
 * Walks a folder through one directory stream held in the state: Begin opens it and prepares the
 * pattern, Next reads on to a matching name and looks up its kind and size, End closes it. The
 * open stream alone marks a search as active, so Next yields nothing before a successful Begin.
 */
#include "platform/files/HostFolderSearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

namespace velto::platform {

namespace {

// Only '*' and '?' are wildcards in the program's patterns; brackets and
// backslashes match themselves.
std::string GlobOf(const std::string& pattern) {
  std::string glob;
  for (const char c : pattern) {
    // "a[1]*" becomes "a\[1\]*", so fnmatch sees no bracket set.
    if (c == '[' || c == ']' || c == '\\') glob += '\\';
    glob += c;
  }
  return glob;
}

}  // namespace

struct HostFolderSearch::State {
  DIR* folder = nullptr;
  std::string pattern;  // empty: every name
};

HostFolderSearch::HostFolderSearch() : state_(std::make_unique<State>()) {}

HostFolderSearch::~HostFolderSearch() { End(); }

bool HostFolderSearch::Begin(const std::string& folder, const std::string& pattern) {
  End();
  state_->folder = ::opendir(folder.empty() ? "." : folder.c_str());
  // As a glob "*.*" would need a dot and miss "README"; an empty pattern skips the matching.
  state_->pattern = (pattern == "*" || pattern == "*.*") ? std::string() : GlobOf(pattern);
  return state_->folder != nullptr;
}

std::optional<HostEntry> HostFolderSearch::Next() {
  if (state_->folder == nullptr) return std::nullopt;
  while (const dirent* found = ::readdir(state_->folder)) {
    const char* name = found->d_name;
    if (!state_->pattern.empty() && ::fnmatch(state_->pattern.c_str(), name, FNM_CASEFOLD) != 0) {
      continue;
    }
    HostEntry entry;
    entry.name = name;
    struct stat info {};
    // The descriptor belongs to the stream, so it is not closed here.
    const int folderFd = ::dirfd(state_->folder);
    // Follow links; a dangling link still shows as an entry of size 0.
    if (::fstatat(folderFd, name, &info, 0) == 0 || ::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
      entry.folder = S_ISDIR(info.st_mode);
      entry.size = entry.folder ? 0 : static_cast<std::uint64_t>(info.st_size);
    }
    return entry;
  }
  // The stream stays open, so Active answers true until End or another Begin.
  return std::nullopt;
}

void HostFolderSearch::End() {
  if (state_->folder != nullptr) ::closedir(state_->folder);
  // Cleared so that a repeated End does not close the stream twice.
  state_->folder = nullptr;
}

bool HostFolderSearch::Active() const { return state_->folder != nullptr; }

}  // namespace velto::platform
