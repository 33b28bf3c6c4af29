/*
 * Translates paths and texts between the program's notation, Windows-1252 with backslashes, and
 * the host's, UTF-8 with forward slashes. ToOsPath expands the path, turns the slashes, converts
 * to UTF-8 and only then resolves the name's case, since that lookup takes the host's form.
 * HostToProgramPath goes the other way without expanding or looking anything up.
 */
#include "kernel/PathHost.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "kernel/Path.h"
#include "platform/HostCaseLookup.h"
#include "platform/HostEnvironment.h"
#include "platform/HostNames.h"

namespace velto {

namespace {

// Copies as much of `text` as fits in `capacity` bytes with its terminator,
// never cutting a UTF-8 sequence in two when `utf8` is set.
std::size_t CopyCut(const std::string& text, char* destination, std::size_t capacity, bool utf8) {
  if (capacity == 0) return 0;
  std::size_t length = text.size() < capacity ? text.size() : capacity - 1;
  // With capacity 3, "aé" (3 bytes) is first cut to 2; the first dropped byte, 0xA9, continues a
  // sequence, so the cut moves back to 1 and leaves "a".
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
  const std::string resolved = platform::ResolveCaseInsensitive(host);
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
  // The destination must hold 256 bytes; a longer name is cut to 255 characters.
  Utf8ToCp1252(hostPath, destination, 256);
  for (char* c = destination; *c != '\0'; ++c) {
    if (*c == '/') *c = '\\';
  }
}

const char* ExecutableFolder() {
  // Built on the first call and kept, so the returned pointer stays valid for later callers.
  static const std::string folder = platform::ExecutableFolderPath();
  return folder.c_str();
}

}  // namespace velto
