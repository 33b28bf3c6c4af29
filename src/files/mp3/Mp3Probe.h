#pragma once
// The header probe shared by MP3 import and the decoder.
#include <cstdint>

namespace velto {

class Stream;

// True when the source holds a usable first frame: on a random-access
// source the first frame header that the next frame confirms (bytes before
// it that are not a stream are passed over), on a sequential one a header at
// its start. Layer index 0..2 = I..III, version index 0..2 = MPEG-1, 2, 2.5;
// the bit rate in bit/s is, for layer III on a random-access source, the
// mean of the first eight frames.
bool ProbeMpegAudio(Stream* source, std::int32_t* layer, std::int32_t* version, std::int32_t* sampleRate,
                    std::int32_t* stereo, std::int32_t* bitRate);

}  // namespace velto
