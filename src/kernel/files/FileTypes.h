#pragma once
#include <cstdint>

#include "kernel/bytes/FourCC.h"

namespace velto {

// A file's kind as a three-character code ("VLT", "WAV"), bound to the
// extension the program writes; other extensions become codes of their own
// characters.
using FileTypeCode = FourCC;

// The code of an extension (without the dot). The first three characters are
// compared without regard to case, so "Vltb" is a project backup of code VLT.
// Unknown extensions give the code of their characters as given (at most four,
// the last in the lowest byte); an empty extension gives 0.
FileTypeCode TypeOfExtension(const char* extension);

// The extension written for a code: "Vlt" for VLT, "Exe" for PRG; any other
// code spells its own characters ("VFT"). `out` takes at least 5 bytes.
void ExtensionOfType(FileTypeCode code, char* out);

// The code of a path's extension: up to four characters after the last dot of
// its name part, upper-cased; 0 when the name has no dot.
FileTypeCode FileTypeOfPath(const char* path);

// The path a file of `type` is created under: at most 255 characters of
// `path`, with the type's extension put in place of its own when the type is
// set and the path is not empty. `destination` takes 256 bytes.
void PathOfType(const char* path, FileTypeCode type, char* destination);

}  // namespace velto
