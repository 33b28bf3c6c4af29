#pragma once
// Audio files and waves: WAVE, AIFF (also REX) and MP3 files become waves of
// a project, waves are written back as WAVE or AIFF files. A file that has
// moved is looked for in the folders where moved files were found before,
// then the user is asked where it is.
#include <cstdint>
#include <optional>
#include <string>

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

// A wave is saved in two steps. PlanAudioSave asks what a save asks (the
// format, the file, whether a file there is replaced) and settles what is
// written where; WriteAudioSave writes from that plan and asks nothing, so
// a save no one may be asked about makes its own plan and calls only it.
struct AudioSavePlan {
  FileTypeCode type = 0;  // kAiffType or kWaveType
  char path[256] = {};    // the file written, under its type's extension
};

// Step one: for a wave with a source path that is a WAVE or AIFF file, that
// file in its own format (a file outside the project's folder only after
// "Save %s to %s ?"); else the given type (0: "Save %s in ...") beside its
// source, or where the user says. An existing file other than the wave's
// own is replaced only after "%s already exists => Overwrite ?". Nothing
// when the user cancels any of it.
std::optional<AudioSavePlan> PlanAudioSave(const Wave& wave, FileTypeCode type);

// Why a write failed: the file could not be begun, or not written whole;
// the system's reason as a message adds it (" (No space left on device)").
struct AudioWriteFailure {
  bool begun = true;
  std::string reason;
};

// Step two: writes the wave as the plan says, without a question or a
// message. Done: the file is the wave's source and the wave is marked
// saved. Failed: the wave and any file at the path stay as they were, and
// `why` (when given) says why.
Outcome WriteAudioSave(Wave& wave, const AudioSavePlan& plan, AudioWriteFailure* why = nullptr);

// The samples of an audio file: 16-bit, host order, interleaved.
struct AudioSamples {
  std::int32_t rate = 0;
  std::int32_t channels = 0;
  std::int32_t bits = 16;  // written as 8 or 16 bits per sample
  const std::int16_t* samples = nullptr;
  std::int32_t bytes = 0;
};

// Writes samples as the plan says, without a question or a message; a
// failure leaves any file at the path as it was.
Outcome WriteAudioSamples(const AudioSavePlan& plan, const AudioSamples& samples, AudioWriteFailure* why = nullptr);

// Tells the user a write of `path` failed: "Couldn't create %s" or "Save
// audio file not ok", with the reason.
void TellAudioSaveFailed(const char* path, const AudioWriteFailure& why);

// Step two for a save the user watches: Done when written, else Failed
// after telling the user.
Outcome WriteAudioSaveOrTell(Wave& wave, const AudioSavePlan& plan);

// Both steps: Done when written; Failed when the user cancelled (nothing
// written) or the write failed (told).
Outcome SaveAudioFile(Wave* wave, FileTypeCode type);

// The folders where moved files were found are kept for the whole run;
// tests start without any.
void ForgetLocatedFolders();

// What a project file's linked wave is loaded with: the wave of the file,
// named after it, or null when it cannot be had. A null path starts a new
// round of questions about missing files (a project load begins with it).
Wave* LoadLinkedAudioFile(Project* project, const char* path);
// SaveAudioFile with the type asked for when the wave has no path of its own.
Outcome SaveWaveFile(Wave* wave);

}  // namespace velto
