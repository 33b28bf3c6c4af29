#pragma once
// The FastKeys file: the whole table of key combinations and the commands
// they run, kept in the user's "@UF\Startup.Fky" from one run to the next;
// the program folder's "@AF\Data\Startup.Fky" is read until the user has one.
//
//   offset 0   "VLT!FKEY" (8 ASCII characters)
//   offset 8   version, unsigned 16-bit big-endian: 2
//   offset 10  5120 command codes, unsigned 32-bit big-endian, slot 0 first
//
// The file is exactly 20490 bytes. Files of 2058 bytes and versions 0 and 1
// are older formats that are not converted.
#include <cstddef>
#include <cstdint>
#include <span>

namespace velto {

inline constexpr const char* kStartUpFastKeysPath = "@UF\\Startup.Fky";
inline constexpr const char* kShippedFastKeysPath = "@AF\\Data\\Startup.Fky";
inline constexpr std::size_t kFastKeysFileBytes = 20490;
inline constexpr std::size_t kOldFastKeysFileBytes = 2058;
inline constexpr std::uint16_t kFastKeysFileVersion = 2;

// Takes a file's bytes into the table and the commands' FastKey states.
// Older formats: "Cannot load old FastKeys (sorry)"; any other size, magic
// or version: "Couldn't load FastKeys from <path>" (the path as the user
// knows it; without a path the sentence ends at FastKeys). Both leave the table and the states
// as they were. Codes of no command are dropped: their slots become 0, the
// table counts as changed, and "Some FastKeys have to be redefined" is shown
// once. -1 when the bytes were taken, else 0.
std::int32_t TakeFastKeysImage(std::span<const std::uint8_t> bytes, const char* path = nullptr);
// The table as a file's bytes (all zero codes without a table).
void MakeFastKeysImage(std::span<std::uint8_t, kFastKeysFileBytes> bytes);

// Reads the file at `path` as TakeFastKeysImage says; without a path the
// file dialog asks for one first (cancelled: nothing). -1 when taken.
std::int32_t LoadFastKeys(const char* path);
// Writes the table to `path`, overwriting without a question; without a
// path the file dialog asks for a name and an existing file is only
// replaced after "%s already exists => Overwrite ?". The bytes go to a new
// file that replaces the old one only when all were written, so a failed
// save keeps the previous file. -1 when saved, else 0.
std::int32_t SaveFastKeys(const char* path);
// Clears every slot, then loads the start-up file when it exists.
void ResetFastKeys();
// At the end of the run: saves the start-up file when the table changed and
// clears the change flag once it is saved.
void SaveChangedFastKeys();

}  // namespace velto
