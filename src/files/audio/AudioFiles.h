#pragma once
// Audio files and waves: WAVE, AIFF (also REX) and MP3 files become waves of
// a project, waves are written back as WAVE or AIFF files. A file that has
// moved is looked for in the folders where moved files were found before,
// then the user is asked where it is.
#include <cstdint>

#include "kernel/base/Outcome.h"
#include "kernel/files/FileTypes.h"
#include "kernel/bytes/FourCC.h"

namespace velto {

struct Project;
struct Wave;

inline constexpr FileTypeCode kAiffType = MakeCode("AIF");
inline constexpr FileTypeCode kWaveType = MakeCode("WAV");

// The wave of the file at `path`: a wave of the project already loaded from
// it (unless alwaysNew), else a new linked wave named `name` (null: the user
// is asked, preset with the file's name). Null when the file is missing and
// not located, unreadable, or of a format a wave cannot hold. A null path
// only clears "Ignore All" of the locating questions.
Wave* LoadAudioFile(Project* project, const char* path, const char* name, bool alwaysNew);

// Writes the wave to its source path when that is a WAVE or AIFF file, else
// in the given type (0: the user chooses) beside its source or where the
// user says. The wave, or null when nothing was written.
Wave* SaveAudioFile(Wave* wave, FileTypeCode type);

// Writes 16-bit samples (`bytes` bytes) as a WAVE or AIFF file of `bits`
// (8 or 16) per sample. `overwrite` as FileObject::Create ('?' asks). Done when
// written, else Failed ("Save audio file not ok").
Outcome WriteAudioFile(const char* path, FileTypeCode type, std::int32_t rate, std::int32_t channels, std::int32_t bits,
                       const std::int16_t* samples, std::int32_t bytes, int overwrite = '?');

// The folders where moved files were found are kept for the whole run;
// tests start without any.
void ForgetLocatedFolders();

// What a project file's linked wave is loaded with: the wave of the file,
// named after it, or null when it cannot be had. A null path starts a new
// round of questions about missing files (a project load begins with it).
Wave* LoadLinkedAudioFile(Project* project, const char* path);
// Saves a wave to its source path, or asks for a format and name when the
// path is empty (the chosen name becomes its path); Done when saved.
Outcome SaveWaveFile(Wave* wave);

}  // namespace velto
