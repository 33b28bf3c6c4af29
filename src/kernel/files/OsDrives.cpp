/*
 * Fills two parallel tables with the drives the platform layer reports, one row of `width` bytes
 * per drive. ListDrives turns the drive's folder into a program path, drops the drive when that
 * path is too long, and otherwise writes path and kind text to the same row. KindEntry cuts its
 * own text to the row, and StoreEntry copies without a check, so both texts must be measured
 * before they reach it.
 */
#include "kernel/files/OsDrives.h"

#include <cstring>
#include <string>
#include <vector>

#include "kernel/bytes/FourCC.h"
#include "kernel/messages/Log.h"
#include "platform/files/HostDrives.h"
#include "platform/system/HostNames.h"

namespace velto {
namespace {

const char* KindText(platform::DriveKind kind) {
  switch (kind) {
    case platform::DriveKind::kRemovable: return "Removable";
    case platform::DriveKind::kFixed: return "Fixed Disk";
    case platform::DriveKind::kOptical: return "CD-ROM";
  }
  return "Some Drive";
}

// The kind, then the volume name in double quotes, shortened so that the
// whole text keeps within `room` characters.
std::string KindEntry(const platform::HostDrive& drive, std::size_t room) {
  std::string text = KindText(drive.kind);
  const std::string volume = platform::Utf8ToCp1252(drive.volume);
  const std::size_t frame = text.size() + 3;  // blank and two quotes
  // With room for 15 characters, "Fixed Disk" has a frame of 10 + 3 = 13, which leaves two
  // characters of the volume name; with 13 or fewer the name is dropped whole.
  if (!volume.empty() && frame < room) text += " \"" + volume.substr(0, room - frame) + "\"";
  return text.substr(0, room);
}

void StoreEntry(char* entry, const std::string& text) {
  std::memcpy(entry, text.data(), text.size());
  entry[text.size()] = '\0';
}

}  // namespace

std::int32_t ListDrives(char* names, char* kinds, std::int32_t maximum, std::int32_t width) {
  if (maximum <= 0 || width < 2) return 0;
  const std::size_t room = static_cast<std::size_t>(width) - 1;
  const std::vector<platform::HostDrive> drives = platform::HostDrives();

  std::uint32_t mask = 0;
  for (std::size_t bit = 0; bit < drives.size() && bit < 32; ++bit) mask |= 1u << bit;
  std::uint8_t maskBytes[4];
  std::memcpy(maskBytes, &mask, sizeof maskBytes);
  Log(MakeCode("KRNL"), 1533, "%4x", maskBytes);

  std::int32_t listed = 0;
  for (std::size_t bit = 0; bit < drives.size() && bit < 32 && listed < maximum; ++bit) {
    const platform::HostDrive& drive = drives[bit];
    const std::string name = platform::ProgramPathFromHost(drive.path);
    // A drive skipped here does not advance `listed`, so the rows stay without gaps and may differ
    // from `bit`.
    if (name.size() > room) continue;
    Log(MakeCode("KRNL"), 1543, "%i=%i", static_cast<std::int32_t>(bit), static_cast<std::int32_t>(drive.kind));
    const std::size_t at = static_cast<std::size_t>(listed) * static_cast<std::size_t>(width);
    StoreEntry(names + at, name);
    StoreEntry(kinds + at, KindEntry(drive, room));
    ++listed;
  }
  return listed;
}

}  // namespace velto
