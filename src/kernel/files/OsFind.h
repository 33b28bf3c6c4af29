#pragma once
#include <cstdint>

#include "kernel/files/FileTypes.h"

namespace velto {

namespace platform {
struct HostEntry;
}

// The last file or folder found by FileExists or OsFindFiles.
struct FoundFileRecord {
  char name[256];         // Windows-1252, no folder part
  FileTypeCode type;      // of the name's extension, upper-cased; 0 for a folder
  std::int32_t folder;    // -1 folder, 0 file
  std::uint32_t sizeHigh;
  std::uint32_t sizeLow;
};

extern FoundFileRecord FoundFile;

// Whether a file or folder of that program path exists; FoundFile is filled when it does.
bool FileExists(const char* path);

// One search at a time over the entries of a folder ("." and ".." included):
// mode '1' starts it on `folder`, 'N' continues, any other mode ends it (0).
// -1 with FoundFile filled per entry, 0 when there is none (more).
// `pattern` ('*', '?', case-folded; "*.*" = all) narrows the names delivered.
std::int32_t OsFindFiles(char mode, const char* folder = nullptr, const char* pattern = "*.*");

// Fills FoundFile from a directory entry.
void RecordFoundFile(const platform::HostEntry& entry);

}  // namespace velto
