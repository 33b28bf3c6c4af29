#pragma once
// Whole-file operations: a file loaded into memory or a memory range saved
// as a file in one step, and the folder search by name pattern and file type.
// Paths are program paths (Path.h).
#include <cstdint>
#include <initializer_list>

#include "kernel/files/FileTypes.h"
#include "kernel/memory/ObjectMemory.h"
#include "kernel/base/Outcome.h"

namespace velto {

// Loads the whole file into [start, end) and gives its size. Failed when the
// file is missing, does not fit or cannot be read ("Couldn't find %s", "%s
// is too big ...", "Load error for %s" when `messages` is set); `size` is 0
// then.
Outcome LoadFile(const char* path, void* start, void* end, std::int32_t& size, std::int32_t messages);

// Loads the whole file into a new handle of the object memory of exactly the
// file size and gives the size. Failed with the handle set to null and
// `size` 0.
Outcome LoadFileToHandle(const char* path, Handle* handle, std::int32_t& size, std::int32_t messages);

// Saves [start, end) as the whole file. A non-zero `type` replaces
// the path's extension. `overwrite`: 0 refuses an existing file, '?' asks,
// anything else overwrites. The data goes to a new file beside the old one,
// which replaces the old file only when everything was written ("Save error
// for %s" otherwise), so a failed save leaves the old file whole.
Outcome SaveFile(const char* path, FileTypeCode type, const void* start, const void* end,
             int overwrite, std::int32_t messages);

// The one folder search of the program, filtered by name and type. Mode '1'
// starts it on the folder of `path` with the name part of `path` as the
// pattern ("*.*" = any name) and up to 8 file-type codes (none: any); mode
// 'N' continues; any other mode ends it (0). -1 with the entry in FoundFile
// (OsFind.h), 0 when there is none (more). Folders are always delivered,
// "." and ".." included.
int FindFiles(char mode, const char* path = nullptr, std::initializer_list<FileTypeCode> codes = {});

}  // namespace velto
