#pragma once
#include <string>
#include <vector>

namespace velto::platform {

// The places the program offers as "drives": the file-system root, the
// user's home folder and mounted media.
enum class DriveKind { kRemovable = 2, kFixed = 3, kOptical = 5 };

struct HostDrive {
  std::string path;    // host path of the drive's top folder
  DriveKind kind;
  std::string volume;  // a name to show next to the kind; may be empty
};

// The root first, then the home folder, then media mounted under /media,
// /run/media or /mnt, in mount order.
std::vector<HostDrive> HostDrives();

// The media mount points listed in a mounts table (the format of
// /proc/self/mounts); split out so it can be tested with any text.
std::vector<HostDrive> MediaInMountTable(const std::string& mounts);

}  // namespace velto::platform
