/*
 * Builds the list of drives from the root, the user's home and the mounted media found in the
 * system's mount table. HostDrives reads that table whole as text and hands it to
 * MediaInMountTable, which splits each line into fields, decodes the folder and keeps those below
 * the media folders. No state is kept between calls, so each call sees the mounts of that moment.
 */
#include "platform/files/HostDrives.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <unistd.h>

namespace velto::platform {
namespace {

bool IsOctalEscape(const std::string& field, std::size_t at) {
  // Three more characters must follow the backslash: at 0 in "\040" the last digit is at 3, just
  // inside the size of 4.
  if (field[at] != '\\' || at + 3 >= field.size()) return false;
  for (std::size_t i = at + 1; i <= at + 3; ++i) {
    if (field[i] < '0' || field[i] > '7') return false;
  }
  return true;
}

// Mount tables write blanks, tabs, newlines and backslashes as \ooo.
std::string DecodeMountField(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (IsOctalEscape(field, i)) {
      // "\040" is octal 40, so 32, a blank; the skip of 3 and the loop's own step pass all four
      // characters.
      out += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

bool IsMediaFolder(const std::string& path) {
  for (const char* top : {"/media/", "/run/media/", "/mnt/"}) {
    // Something must follow the prefix, so "/mnt/" itself is no medium but "/mnt/disk" is.
    if (path.rfind(top, 0) == 0 && path.size() > std::string(top).size()) return true;
  }
  return false;
}

std::string LastName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string HomeFolder() {
  // A relative or empty HOME is passed over for the user database's entry.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) return user->pw_dir;
  return {};
}

}  // namespace

std::vector<HostDrive> MediaInMountTable(const std::string& mounts) {
  std::vector<HostDrive> media;
  std::istringstream lines(mounts);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, folder, type;
    // Lines with fewer than three fields are skipped.
    if (!(fields >> device >> folder >> type)) continue;
    // Decoded only after the split, because a decoded blank would have cut the folder in two.
    folder = DecodeMountField(folder);
    if (!IsMediaFolder(folder)) continue;
    const bool optical = type == "iso9660" || type == "udf";
    media.push_back({folder, optical ? DriveKind::kOptical : DriveKind::kRemovable, LastName(folder)});
  }
  return media;
}

std::vector<HostDrive> HostDrives() {
  std::vector<HostDrive> drives{{"/", DriveKind::kFixed, {}}};
  // A home of "/" would list the root twice.
  if (const std::string home = HomeFolder(); !home.empty() && home != "/") {
    drives.push_back({home, DriveKind::kFixed, "Home"});
  }
  std::ifstream table("/proc/self/mounts");
  // A table that cannot be opened leaves this text empty, so only the fixed drives are returned.
  std::stringstream mounts;
  mounts << table.rdbuf();
  for (HostDrive& drive : MediaInMountTable(mounts.str())) drives.push_back(std::move(drive));
  return drives;
}

}  // namespace velto::platform
