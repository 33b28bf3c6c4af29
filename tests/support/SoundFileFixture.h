// Sound files for tests and benchmarks to read: 16-bit samples written as a
// WAVE or AIFF file by the program's own writer, without a question.
#pragma once

#include <cstdint>
#include <cstdio>

#include "files/audio/AudioFiles.h"

namespace velto::test {

// A save of `path` as `type`, as the save's questions would have planned it.
inline AudioSavePlan SavePlanFor(const char* path, FileTypeCode type) {
  AudioSavePlan plan;
  plan.type = type;
  std::snprintf(plan.path, sizeof plan.path, "%s", path);
  return plan;
}

// Done when written; Failed for another type of file or a write that failed.
inline Outcome WriteSoundFixture(const char* path, FileTypeCode type, std::int32_t rate, std::int32_t channels,
                                 const std::int16_t* samples, std::int32_t bytes) {
  return WriteAudioSamples(SavePlanFor(path, type), AudioSamples{rate, channels, 16, samples, bytes});
}

}  // namespace velto::test
