/*
 * Moves the FastKeys table between memory and its file image. Loading goes from LoadFastKeys,
 * which checks the size and reads the bytes, to TakeFastKeysImage, which judges the image and
 * fills both the slots and the commands' states; saving builds the whole image in memory and then
 * hands it to SaveFile. The table, the states and the FastKeysChanged flag are shared with the
 * rest of the shell, and slots and states have to be changed together.
 */
#include "shell/commands/FastKeysFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "controls/filechooser/FileChooser.h"
#include "kernel/messages/Message.h"
#include "kernel/files/OsFind.h"
#include "kernel/files/PathHost.h"
#include "kernel/files/WholeFile.h"
#include "model/objects/CommonMessage.h"
#include "shell/commands/FastKeyEvents.h"
#include "shell/MainWindowParts.h"
#include "shell/UserFunctions.h"

namespace velto {
namespace {

constexpr char kMagic[] = "VLT!FKEY";
constexpr std::size_t kMagicBytes = 8;
constexpr std::size_t kCodesOffset = 10;
constexpr int kOverwrite = 'O';
constexpr int kAskFirst = '?';  // "%s already exists => Overwrite ?"
constexpr FileTypeCode kFastKeysType = MakeCode("FKY");

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void PutBigEndian32(std::uint32_t value, std::uint8_t* p) {
  p[0] = static_cast<std::uint8_t>(value >> 24);
  p[1] = static_cast<std::uint8_t>(value >> 16);
  p[2] = static_cast<std::uint8_t>(value >> 8);
  p[3] = static_cast<std::uint8_t>(value);
}

enum class ImageKind { Current, Old, Unknown };

// The size is tested before any byte is looked at, so an image of 2058 bytes counts as old
// whatever it holds, and the magic and version are read only when all 20490 bytes are there.
ImageKind KindOf(std::span<const std::uint8_t> bytes) {
  if (bytes.size() == kOldFastKeysFileBytes) return ImageKind::Old;
  if (bytes.size() != kFastKeysFileBytes || std::memcmp(bytes.data(), kMagic, kMagicBytes) != 0) {
    return ImageKind::Unknown;
  }
  const unsigned version = (unsigned{bytes[8]} << 8) | bytes[9];
  if (version == kFastKeysFileVersion) return ImageKind::Current;
  // Version 0 or 1 with the right magic and size is old; 3 or more is unknown.
  return version < kFastKeysFileVersion ? ImageKind::Old : ImageKind::Unknown;
}

// Names the file when there is one, so the user knows which to mend or remove.
void RefuseFastKeysFile(const char* path) {
  if (path == nullptr) {
    BriefMessage("Couldn't load FastKeys");
  } else {
    BriefMessage("Couldn't load FastKeys from %s", ShownPlace(path).c_str());
  }
}

}  // namespace

std::int32_t TakeFastKeysImage(std::span<const std::uint8_t> bytes, const char* path) {
  switch (KindOf(bytes)) {
    case ImageKind::Old:
      Message("Cannot load old FastKeys (sorry)");
      return 0;
    case ImageKind::Unknown:
      RefuseFastKeysFile(path);
      return 0;
    case ImageKind::Current:
      break;
  }
  FourCC* slots = FastKeyCodes();
  if (slots == nullptr) return 0;
  // Cleared only once the image is accepted and a table exists, so a refusal changes nothing.
  // Without this, commands that the image does not mention would keep their former shortcut.
  ClearFastKeyStates();
  bool dropped = false;
  for (int i = 0; i < kFastKeyCount; ++i) {
    // The last slot, 5119, starts at 10 + 4 x 5119 = 20486 and ends with byte 20489, the last of
    // the image.
    const FourCC code = BigEndian32(bytes.data() + kCodesOffset + 4 * static_cast<std::size_t>(i));
    UserFunc* row = code != 0 ? FindUserFuncRow(code) : nullptr;
    slots[i] = row != nullptr ? code : 0;
    // With one code in slots 65 and 2625 both slots keep it, but the state ends as 0x8041, Shift
    // with key 65.
    if (row != nullptr) row->fastKeyState = FastKeyState(CombinationOfSlot(i));  // the highest slot of a code wins
    if (code == 0 || row != nullptr) continue;
    // Marks the cleaned table for saving, so that SaveChangedFastKeys writes it without the
    // dropped codes.
    FastKeysChanged = true;
    if (!dropped) Message("Some FastKeys have to be redefined");
    dropped = true;
  }
  return -1;
}

void MakeFastKeysImage(std::span<std::uint8_t, kFastKeysFileBytes> bytes) {
  std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
  std::memcpy(bytes.data(), kMagic, kMagicBytes);
  bytes[8] = 0;
  bytes[9] = kFastKeysFileVersion;
  const FourCC* slots = FastKeyCodes();
  if (slots == nullptr) return;
  for (int i = 0; i < kFastKeyCount; ++i) {
    PutBigEndian32(slots[i], bytes.data() + kCodesOffset + 4 * static_cast<std::size_t>(i));
  }
}

std::int32_t LoadFastKeys(const char* path) {
  char chosen[256] = {};
  if (path == nullptr) {
    if (ChooseFileToLoad(nullptr, "Load FastKeys", chosen, {kFastKeysType}) == 0) return 0;
    path = chosen;
  }
  if (!FileExists(path)) return 0;
  // Only the two sizes a FastKeys file can have are read at all.
  const std::uint64_t size = (std::uint64_t{FoundFile.sizeHigh} << 32) | FoundFile.sizeLow;
  if (FoundFile.folder != 0 || (size != kFastKeysFileBytes && size != kOldFastKeysFileBytes)) {
    RefuseFastKeysFile(path);
    return 0;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::int32_t read = 0;
  if (Failed(LoadFile(path, bytes.data(), bytes.data() + bytes.size(), read, -1))) {
    CommonMessage(kOutOfMemoryMessage);  // after the file layer's own reason
    return 0;
  }
  // After a short read the image is judged by the bytes that arrived, not by the zeros left at the
  // end of the buffer.
  bytes.resize(static_cast<std::size_t>(read));
  return TakeFastKeysImage(bytes, path);
}

std::int32_t SaveFastKeys(const char* path) {
  char chosen[256] = {};
  int overwrite = kOverwrite;
  FileTypeCode type = 0;
  if (path == nullptr) {
    if (ChooseFileToSave(nullptr, "Save FastKeys", chosen, {kFastKeysType}) == 0) return 0;
    path = chosen;
    // A name picked in the dialog may belong to another file, so this path asks first, while a
    // path given by the caller is overwritten.
    overwrite = kAskFirst;
    type = kFastKeysType;
  }
  std::array<std::uint8_t, kFastKeysFileBytes> bytes{};
  MakeFastKeysImage(bytes);
  return Succeeded(SaveFile(path, type, bytes.data(), bytes.data() + bytes.size(), overwrite, -1)) ? -1 : 0;
}

// The table is cleared first, so it stays empty when neither file exists or the chosen one is
// refused. The shipped file is tried only when no start-up file exists, not when that file fails
// to load.
void ResetFastKeys() {
  ClearFastKeys();
  if (FileExists(kStartUpFastKeysPath)) {
    LoadFastKeys(kStartUpFastKeysPath);
  } else if (FileExists(kShippedFastKeysPath)) {
    LoadFastKeys(kShippedFastKeysPath);
  }
}

void SaveChangedFastKeys() {
  if (!FastKeysChanged) return;
  // A failed save leaves the flag set, so a later call tries again.
  if (SaveFastKeys(kStartUpFastKeysPath) == -1) FastKeysChanged = false;
}

}  // namespace velto
