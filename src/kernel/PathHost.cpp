#include "kernel/PathHost.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "kernel/Path.h"

namespace velto {

namespace {

namespace fs = std::filesystem;

// Unicode code points of the Windows-1252 bytes 0x80 to 0x9F. The five bytes
// the code page leaves undefined keep their C1 control code point.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t CodePointOf(unsigned char c) { return c >= 0x80 && c < 0xA0 ? kHighControls[c - 0x80] : c; }

char ByteOf(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return char(codePoint);
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == codePoint) return char(0x80 + i);
  }
  return '?';
}

// Decodes one UTF-8 sequence and steps over it; a malformed byte decodes as
// "?" and is stepped over alone.
char32_t DecodeUtf8(const unsigned char*& text) {
  const unsigned char lead = *text++;
  int extra = 0;
  char32_t codePoint = lead;
  if (lead < 0x80) return codePoint;
  if (lead >= 0xF0 && lead < 0xF8) {
    extra = 3;
    codePoint = lead & 0x07;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    extra = 2;
    codePoint = lead & 0x0F;
  } else if (lead >= 0xC0 && lead < 0xE0) {
    extra = 1;
    codePoint = lead & 0x1F;
  } else {
    return U'?';
  }
  for (int i = 0; i < extra; ++i) {
    if ((text[i] & 0xC0) != 0x80) return U'?';
  }
  for (int i = 0; i < extra; ++i) codePoint = (codePoint << 6) | (*text++ & 0x3F);
  return codePoint;
}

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

}  // namespace

std::size_t Cp1252ToUtf8(const char* text, char* destination, std::size_t capacity) {
  if (capacity == 0) return 0;
  std::size_t length = 0;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0; ++c) {
    const char32_t codePoint = CodePointOf(*c);
    char encoded[3];
    std::size_t count = 0;
    if (codePoint < 0x80) {
      encoded[count++] = char(codePoint);
    } else if (codePoint < 0x800) {
      encoded[count++] = char(0xC0 | (codePoint >> 6));
      encoded[count++] = char(0x80 | (codePoint & 0x3F));
    } else {
      encoded[count++] = char(0xE0 | (codePoint >> 12));
      encoded[count++] = char(0x80 | ((codePoint >> 6) & 0x3F));
      encoded[count++] = char(0x80 | (codePoint & 0x3F));
    }
    if (length + count + 1 > capacity) break;
    std::memcpy(destination + length, encoded, count);
    length += count;
  }
  destination[length] = '\0';
  return length;
}

std::size_t Utf8ToCp1252(const char* text, char* destination, std::size_t capacity) {
  if (capacity == 0) return 0;
  std::size_t length = 0;
  const unsigned char* c = reinterpret_cast<const unsigned char*>(text);
  while (*c != 0 && length + 1 < capacity) destination[length++] = ByteOf(DecodeUtf8(c));
  destination[length] = '\0';
  return length;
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
