#include "platform/files/UserFolders.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include <sys/stat.h>

#include "platform/files/HostFiles.h"

namespace velto::platform {
namespace {

std::string Home() {
  const char* home = std::getenv("HOME");
  return (home != nullptr && home[0] == '/') ? home : "";
}

// $XDG_CONFIG_HOME, else ~/.config; empty when neither is known.
std::filesystem::path ConfigHome(const std::string& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return config;
  if (home.empty()) return {};
  return std::filesystem::path(home) / ".config";
}

// One line of user-dirs.dirs, such as XDG_DESKTOP_DIR="$HOME/Desktop": the
// folder `key` names.
std::string FromUserDirs(const std::string& home, const std::string& key) {
  const std::filesystem::path folder = ConfigHome(home);
  // A sane user-dirs.dirs is a few hundred bytes; anything that is not a
  // small regular file is ignored rather than read (a FIFO would block).
  constexpr std::size_t kLimit = 64 * 1024;
  const std::optional<std::string> text = HostReadSmallFile((folder / "user-dirs.dirs").string(), kLimit);
  std::istringstream file(text.value_or(std::string()));
  std::string line;
  const std::string assigned = key + "=";
  while (std::getline(file, line)) {
    if (line.rfind(assigned, 0) != 0) continue;
    std::string value = line.substr(assigned.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    return value;
  }
  return "";
}

// The user folder the user-dirs key names, else `usual` in the home
// folder; empty unless it is a folder.
std::string UserFolder(const std::string& key, const char* usual) {
  const std::string home = Home();
  if (home.empty()) return "";
  std::string folder = FromUserDirs(home, key);
  if (folder.empty()) folder = home + "/" + usual;
  std::error_code error;
  return std::filesystem::is_directory(folder, error) ? folder : "";
}

}  // namespace

std::string HomeFolder() {
  const std::string home = Home();
  std::error_code error;
  return !home.empty() && std::filesystem::is_directory(home, error) ? home : "";
}

std::string DesktopFolder() { return UserFolder("XDG_DESKTOP_DIR", "Desktop"); }

std::string MusicFolder() { return UserFolder("XDG_MUSIC_DIR", "Music"); }

namespace {

// $XDG_DATA_HOME, else ~/.local/share; empty when neither is known.
std::filesystem::path DataHome() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return data;
  const std::string home = Home();
  if (home.empty()) return {};
  return std::filesystem::path(home) / ".local" / "share";
}

std::string MadeFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return std::filesystem::is_directory(folder, error) ? folder.string() : "";
}

// The folder below the data home, made when missing; empty when unknown.
std::string MadeDataFolder(const std::filesystem::path& below) {
  const std::filesystem::path base = DataHome();
  return base.empty() ? "" : MadeFolder(base / below);
}

}  // namespace

namespace {

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// Every "@U" path asks for this folder, dozens of times in a start: once it
// is made, one look that it is still there is enough. The folder is made
// again when it was removed, and the environment may name another one
// (each test has its own), so the remembered folder is checked against it.
std::string UserConfigFolder() {
  const std::filesystem::path base = ConfigHome(Home());
  if (base.empty()) return "";
  const std::string wanted = (base / "Velto").string();
  thread_local std::string made;
  if (made == wanted && IsFolder(made)) return made;
  made = MadeFolder(wanted);
  return made;
}

std::string UserProjectsFolder() { return MadeDataFolder(std::filesystem::path("Velto") / "Projects"); }

std::string UserApplicationsFolder() { return MadeDataFolder("applications"); }

}  // namespace velto::platform
