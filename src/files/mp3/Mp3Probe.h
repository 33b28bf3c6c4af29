#pragma once
// The header probe shared by MP3 import and the decoder.
#include <cstdint>

namespace velto {

class Stream;

// The bytes an ID3v2 tag takes that starts with these ten bytes (header,
// body and footer), or 0 where they are not a tag's header.
std::int32_t Id3v2TagBytes(const std::uint8_t (&header)[10]);

// True when the source holds a usable first frame: the first frame header
// that the next frame confirms (bytes before it that are not a stream are
// passed over). A sequential source is looked at as far as it lets be
// peeked, after an ID3v2 tag at its start, which is read past. Layer index 0..2 = I..III, version index 0..2 = MPEG-1, 2, 2.5;
// the bit rate in bit/s is, for layer III on a random-access source, the
// mean of the first eight frames.
bool ProbeMpegAudio(Stream* source, std::int32_t* layer, std::int32_t* version, std::int32_t* sampleRate,
                    std::int32_t* stereo, std::int32_t* bitRate);

}  // namespace velto
