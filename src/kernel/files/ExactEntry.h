#pragma once
// Entries named exactly as stored. The program's usual look-up forgives the
// case of a name that is missing; a file dialog acting on what it listed
// must not: "Take.wav" must never reach "take.wav".
#include <cstdint>

namespace velto {

enum class ExactEntry { kMissing, kFile, kFolder, kLink, kOther };

// What the program path names exactly; a symbolic link at its end is
// reported as a link, not followed. Paths with "@" prefixes are expanded.
ExactEntry ExactEntryOf(const char* path);

// A name the user typed for a file or folder inside a folder: not empty, not
// "." or "..", no separator ('\' or '/'), no control character, no drive
// colon, and no trailing blank. True when it is such a plain name.
bool IsPlainFileName(const char* name);

}  // namespace velto
