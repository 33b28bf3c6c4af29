#pragma once
// MP3 import: a whole MPEG audio file decoded into a new wave of a project,
// 16-bit PCM at the file's own rate and channel count.
#include <cstdint>

namespace velto {

struct Project;
struct Wave;

// The new wave, or null when the file is not MPEG audio, memory is short or
// decoding failed (the wave made for it is freed again). The kernel's status
// box shows "Importing %s ..." meanwhile; Esc offers to stop early. A file
// longer than memory holds comes in as far as it fits, and the user is told
// where it stopped.
Wave* ImportMp3(Project* project, const char* path);

// What ImportMp3 hands Mp3Decode with each block of PCM.
struct Mp3ImportContext {
  Wave* wave;
  std::int32_t copied;  // bytes already in the wave
  bool full = false;    // decoded samples were left out for want of room
};
// True to go on, false to stop (the wave is full, or the user aborted with
// Esc).
bool ImportMp3Block(void* context, const std::uint8_t* buffer, std::int32_t bytes);

}  // namespace velto
