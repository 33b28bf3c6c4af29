#pragma once
// The entry points between MP3 import and the decoder: the format of a file
// and the decoding of a whole file into a callback.
#include <cstdint>

#include "kernel/base/Outcome.h"

namespace velto {

// Gets the PCM blocks in order; answers true to go on, false to stop.
using Mp3BlockCallback = bool (*)(void* user, const std::uint8_t* buffer, std::int32_t bytes);

inline constexpr std::int32_t kMp3BlockBytes = 4608;  // one stereo 16-bit unit

// Failed when the file cannot be opened or does not start with usable MPEG
// audio.
Outcome Mp3GetInfo(const char* path, std::int32_t* sampleRate, std::int32_t* channels,
                   std::int32_t* bitsPerSample);
// What a decoding met that the file's sound lacks for it.
struct Mp3DecodeNotes {
  std::int32_t passedOver = 0;  // frames found that could not be decoded: left out
  std::int32_t silenced = 0;    // frames that break the standard: decoded as silence
};

// Done when decoding ran, to the end or until the callback stopped it;
// Failed when the file could not be opened or decoded. `notes` (when given)
// get what was left out or silenced.
Outcome Mp3Decode(const char* path, Mp3BlockCallback callback, void* user, Mp3DecodeNotes* notes = nullptr);

}  // namespace velto
