#include "kernel/files/PathHost.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "kernel/files/Path.h"
#include "platform/files/HostCaseLookup.h"
#include "platform/system/HostEnvironment.h"
#include "platform/system/HostNames.h"
#include "platform/files/UserFolders.h"

namespace velto {

namespace {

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

namespace {

// A program-notation piece (Windows-1252, backslashes) as host text.
std::string HostText(std::string_view programText) {
  std::string text(programText);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return platform::Cp1252ToUtf8(text.c_str());
}

// The program folder as the system names it. It is never squeezed through
// program notation, so any folder the system allows works: longer than 255
// characters, or with characters Windows-1252 lacks.
std::string HostProgramFolder() {
  const std::optional<std::string> home = platform::EnvironmentValue("VELTO_HOME");
  std::string folder = home && !home->empty() ? *home : std::string(ExecutableFolder());
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// The user's settings folder; the program folder for a user without a home.
std::string HostUserFolder() {
  const std::string folder = platform::UserConfigFolder();
  return folder.empty() ? HostProgramFolder() : folder;
}

// The host folder of an "@A", "@G" or "@U" prefix; nothing for any other
// letter.
std::optional<std::string> HostPrefixFolder(char letter) {
  if (letter == 'U') return HostUserFolder();
  if (letter != 'A' && letter != 'G') return std::nullopt;
  std::string folder = HostProgramFolder();
  const std::string skin = letter == 'G' ? ChosenSkinFolder() : std::string();
  if (!skin.empty()) {
    folder += '/';
    folder += HostText(skin);
  }
  return folder;
}

}  // namespace

std::string ToOsPathAsWritten(const char* path) {
  const std::string_view text(path, ::strnlen(path, 255));
  if (text.empty() || text.front() != '@') return HostText(text);
  const std::optional<std::string> folder = text.size() > 1 ? HostPrefixFolder(text[1]) : std::nullopt;
  if (!folder) return {};
  return *folder + "/" + (text.size() > 4 ? HostText(text.substr(4)) : std::string());
}

std::string ToOsPath(const char* path) { return platform::ResolveCaseInsensitive(ToOsPathAsWritten(path)); }

std::string ShownPlace(const char* path) {
  char shown[256];
  HostToProgramPath(ToOsPath(path).c_str(), shown);
  return shown;
}

void HostToProgramPath(const char* hostPath, char* destination) {
  Utf8ToCp1252(hostPath, destination, 256);
  for (char* c = destination; *c != '\0'; ++c) {
    if (*c == '/') *c = '\\';
  }
}

const char* ExecutableFolder() {
  static const std::string folder = platform::ExecutableFolderPath();
  return folder.c_str();
}

}  // namespace velto
