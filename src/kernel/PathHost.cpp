#include "kernel/PathHost.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "kernel/Path.h"
#include "platform/HostNames.h"

namespace velto {

namespace {

namespace fs = std::filesystem;

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

// The entry of `folder` whose name equals `name` without regard to case.
bool FindEntryIgnoringCase(const fs::path& folder, const std::string& name, fs::path& found) {
  std::error_code error;
  fs::directory_iterator entries(folder.empty() ? fs::path(".") : folder, error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const std::string entryName = entries->path().filename().string();
    if (SameNameIgnoringCase(entryName, name)) {
      found = folder / entryName;
      return true;
    }
  }
  return false;
}

// The path as given when it exists; otherwise every missing step is replaced
// by an entry of its folder that differs only in case, as far as one exists.
std::string ResolveCase(const std::string& hostPath) {
  if (hostPath.empty() || Exists(hostPath)) return hostPath;
  const fs::path path(hostPath);
  fs::path resolved = path.root_path();
  bool matching = true;
  for (const fs::path& step : path.relative_path()) {
    fs::path candidate = resolved / step;
    if (matching && !step.empty() && !Exists(candidate)) {
      matching = FindEntryIgnoringCase(resolved, step.string(), candidate);
    }
    resolved = std::move(candidate);
  }
  return resolved.string();
}

// Copies as much of `text` as fits in `capacity` bytes with its terminator,
// never cutting a UTF-8 sequence in two when `utf8` is set.
std::size_t CopyCut(const std::string& text, char* destination, std::size_t capacity, bool utf8) {
  if (capacity == 0) return 0;
  std::size_t length = text.size() < capacity ? text.size() : capacity - 1;
  if (utf8 && length < text.size()) {
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(destination, text.data(), length);
  destination[length] = '\0';
  return length;
}

}  // namespace

std::size_t Cp1252ToUtf8(const char* text, char* destination, std::size_t capacity) {
  return CopyCut(platform::Cp1252ToUtf8(text), destination, capacity, true);
}

std::size_t Utf8ToCp1252(const char* text, char* destination, std::size_t capacity) {
  return CopyCut(platform::Utf8ToCp1252(text), destination, capacity, false);
}

std::size_t ToOsPath(const char* path, char* destination) {
  char expanded[256];
  ExpandPath(path, expanded);
  for (char* c = expanded; *c != '\0'; ++c) {
    if (*c == '\\') *c = '/';
  }
  char host[kOsPathSize];
  Cp1252ToUtf8(expanded, host, sizeof host);
  const std::string resolved = ResolveCase(host);
  const std::size_t length = resolved.size() < kOsPathSize ? resolved.size() : kOsPathSize - 1;
  std::memcpy(destination, resolved.data(), length);
  destination[length] = '\0';
  return length;
}

std::string ToOsPath(const char* path) {
  char host[kOsPathSize];
  const std::size_t length = ToOsPath(path, host);
  return std::string(host, length);
}

void HostToProgramPath(const char* hostPath, char* destination) {
  Utf8ToCp1252(hostPath, destination, 256);
  for (char* c = destination; *c != '\0'; ++c) {
    if (*c == '/') *c = '\\';
  }
}

const char* ExecutableFolder() {
  static const std::string folder = [] {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path(error).string() : executable.parent_path().string();
  }();
  return folder.c_str();
}

}  // namespace velto
