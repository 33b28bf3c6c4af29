#pragma once
// The entry points between MP3 import and the decoder: the format of a file
// and the decoding of a whole file into a callback. Both answer 1 or 0.
#include <cstdint>

namespace velto {

// Gets the PCM blocks in order; answers non-zero to go on, 0 to stop.
using Mp3BlockCallback = std::int32_t (*)(void* user, const std::uint8_t* buffer, std::int32_t bytes);

inline constexpr std::int32_t kMp3BlockBytes = 4608;  // one stereo 16-bit unit

std::int32_t Mp3GetInfo(const char* path, std::int32_t* sampleRate, std::int32_t* channels,
                        std::int32_t* bitsPerSample);
std::int32_t Mp3Decode(const char* path, Mp3BlockCallback callback, void* user);

}  // namespace velto
