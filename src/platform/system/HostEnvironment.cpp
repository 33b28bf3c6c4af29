/*
 * Answers questions about the process's surroundings: environment values, the current folder, the
 * executable's folder and absolute paths, with the current folder standing in when the
 * executable's cannot be found.
 */
#include "platform/system/HostEnvironment.h"

#include <limits.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

namespace velto::platform {

std::optional<std::string> EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string CurrentFolderPath() {
  std::array<char, PATH_MAX> buffer{};
  return ::getcwd(buffer.data(), buffer.size()) != nullptr ? std::string(buffer.data()) : std::string();
}

std::string ExecutableFolderPath() {
  std::array<char, PATH_MAX> buffer{};
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return CurrentFolderPath();
  // readlink writes no terminating zero, so the returned length marks the end of the text.
  const std::string executable(buffer.data(), static_cast<std::size_t>(length));
  const std::size_t slash = executable.rfind('/');
  if (slash == std::string::npos) return CurrentFolderPath();
  // An executable directly in the root has its last slash at 0, where substr would give an empty
  // text.
  return slash == 0 ? std::string("/") : executable.substr(0, slash);
}

std::string AbsoluteHostPath(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  std::string folder = CurrentFolderPath();
  if (path.empty()) return folder;
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + path;
}

}  // namespace velto::platform
