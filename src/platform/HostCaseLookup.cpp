#include "platform/HostCaseLookup.h"

#include <dirent.h>
#include <sys/stat.h>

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

// The entry of `folder` whose name equals `name` without regard to case.
// Only the names are read: a name asked for that is not there (a numbered
// file probed for the next free number) reads the folder once, not the
// details of every file in it.
bool FindEntryIgnoringCase(const std::string& folder, std::string_view name, std::string& found) {
  DIR* const entries = ::opendir(folder.empty() ? "." : folder.c_str());
  if (entries == nullptr) return false;
  bool matched = false;
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view entryName(entry->d_name);
    if (entryName == "." || entryName == ".." || !SameNameIgnoringCase(entryName, name)) continue;
    found = Joined(folder, entryName);
    matched = true;
    break;
  }
  ::closedir(entries);
  return matched;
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

}  // namespace

std::string ResolveCaseInsensitive(const std::string& hostPath) {
  if (hostPath.empty() || Exists(hostPath)) return hostPath;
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

}  // namespace velto::platform
